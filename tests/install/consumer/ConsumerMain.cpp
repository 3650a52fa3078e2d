// An outside program built against the installed libraries only: their public headers and their
// shared libraries, found through find_package or pkg-config. Usage: consumer <log directory>.
// Prints the SDK version and exits 0 when every step holds; a failed step is printed.
#include <fennobeauty/beauty_face.h>
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdio>
#include <filesystem>

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "consumer: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return fail("usage: consumer <log directory>");
  }
  const std::filesystem::path logDir = argv[1];
  std::printf("%s\n", getKelvoSdkVersion());

  kelvo::IKelvoEngine* engine = createKelvoEngine();
  if (engine == nullptr) {
    return fail("no SDK engine");
  }
  if (engine->createWhiteboard({"consumer-board", 800, 600}) == nullptr) {
    return fail("no whiteboard");
  }
  if (updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "5000") != 0) {
    return fail("gray value refused");
  }
  configKelvoLog(kelvo::kLogInfo, logDir.c_str(), 0);
  if (!std::filesystem::exists(logDir / "kelvo_0.log")) {
    return fail("no kelvo_0.log in the log directory");
  }
  destroyKelvoEngine(&engine);
  if (engine != nullptr) {
    return fail("engine variable not cleared");
  }

  void* beauty = beauty_face_create();
  if (beauty == nullptr) {
    return fail("no beauty handle");
  }
  beauty_face_destroy(beauty);
  return 0;
}
