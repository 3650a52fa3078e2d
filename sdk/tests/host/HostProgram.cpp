// A host of libZorviWhiteboard as an application would be: it includes only the public headers
// and links only the shared library. Exit code 0 when every check holds; each failed check is
// printed.
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdio>
#include <cstring>

namespace {

// Count of failed checks; main returns 0 only when it is still zero at the end, so a failed check
// marks the run as failed without stopping the checks that follow it.
int failures = 0;

// Prints the failed check to stderr and goes on, so one run reports every check that fails, not
// just the first.
void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "host check failed: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  // strcmp compares byte for byte, so the version text must match exactly.
  check(std::strcmp(getKelvoSdkVersion(), "1.5.5+886.0") == 0, "version text");
  check(updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "5000") == 0, "gray string");
  check(updateKelvoGrayConfigBoolValue("signal_new_api", false) == 0, "gray bool");
  // An empty key must be refused with -3, the same value the null cache path below must give.
  check(updateKelvoGrayConfigStringValue("", "x") == -3, "empty gray key");

  // Two engines are made so the checks below can show that a board made in one is not found
  // through the other.
  kelvo::IKelvoEngine* first = createKelvoEngine();
  kelvo::IKelvoEngine* second = createKelvoEngine();
  check(first != nullptr && second != nullptr && first != second, "two engines");
  // Every check after this calls through both pointers, so a null engine ends the run with 1 at
  // once instead of dereferencing null.
  if (first == nullptr || second == nullptr) {
    return 1;
  }
  check(first->setCachePath("/tmp/zorvi-host-cache") == 0, "cache path");
  check(first->setCachePath(nullptr) == -3, "null cache path");
  check(first->createWhiteboard({"", 800, 600}) == nullptr, "empty id gives null");
  check(first->createAnnotation({nullptr, false, 0}) == nullptr, "null id gives null");
  kelvo::IKelvoWhiteboard* board = first->createWhiteboard({"board", 800, 600});
  check(board != nullptr, "whiteboard made");
  // Creating again with an id already in use must give back the board made before, even though the
  // sizes differ.
  check(first->createWhiteboard({"board", 1, 1}) == board, "same id, same whiteboard");
  check(first->getWhiteboard("board") == board, "whiteboard found again");
  check(second->getWhiteboard("board") == nullptr, "engines do not share objects");
  kelvo::IKelvoAnnotation* note = second->createAnnotation({"board", true, 0});
  check(note != nullptr && second->getAnnotation("board") == note, "annotation made and found");

  // destroyKelvoEngine takes the pointer's address: it must return 0 and also set the caller's
  // pointer to null.
  check(destroyKelvoEngine(&first) == 0 && first == nullptr, "first engine destroyed");
  check(destroyKelvoEngine(&second) == 0 && second == nullptr, "second engine destroyed");
  return failures == 0 ? 0 : 1;
}
