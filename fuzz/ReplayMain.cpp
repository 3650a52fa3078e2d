// Replays fuzz corpora as an ordinary test: every file in the corpus and regression
// directories goes through the harness's LLVMFuzzerTestOneInput once. A crash, sanitizer
// report or uncaught exception fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> gCorpusDirs;  // from the command line, after GoogleTest's own flags

std::vector<std::filesystem::path> corpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& dir : gCorpusDirs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  return files;
}

}  // namespace

TEST(FuzzCorpusReplay, EveryInputRunsClean) {
  const auto files = corpusFiles();
  // An empty corpus is allowed (a new harness), but the harness must still accept empty input.
  LLVMFuzzerTestOneInput(nullptr, 0);
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  RecordProperty("inputs", static_cast<int>(files.size()));
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) gCorpusDirs.emplace_back(argv[i]);
  return RUN_ALL_TESTS();
}
