// Replays fuzz corpora as an ordinary test: every file in the corpus and regression
// directories goes through the harness's LLVMFuzzerTestOneInput once. A crash, sanitizer
// report or uncaught exception fails the test, and so does an input that runs longer than
// libFuzzer's -timeout (given the same way: -timeout=<seconds>), so a slow input fails CI as it
// fails fuzzing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> gCorpusDirs;  // from the command line, after GoogleTest's own flags
int gTimeoutSeconds = 0;               // 0: no limit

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

// Ends the process, naming the input, when one input runs past the limit (as libFuzzer does on
// -timeout). Inputs are announced with begin and end; the watch waits on a condition, never
// polls.
class InputWatch {
 public:
  explicit InputWatch(int seconds) : seconds_(seconds) {
    if (seconds_ > 0) thread_ = std::thread([this] { watch(); });
  }
  ~InputWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void begin(const std::string& input) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      input_ = input;
      running_ = true;
      ++serial_;
    }
    changed_.notify_all();
  }
  void end() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_ = false;
      ++serial_;
    }
    changed_.notify_all();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      changed_.wait(lock, [this] { return quit_ || running_; });
      if (quit_) return;
      const uint64_t serial = serial_;
      const bool moved = changed_.wait_for(lock, std::chrono::seconds(seconds_),
                                           [&] { return quit_ || serial_ != serial; });
      if (!moved) {
        const std::string input = input_;
        lock.unlock();
        std::fprintf(stderr, "input ran longer than -timeout=%d s: %s\n", seconds_, input.c_str());
        std::abort();
      }
    }
  }

  const int seconds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string input_;
  bool running_ = false;
  bool quit_ = false;
  uint64_t serial_ = 0;
  std::thread thread_;
};

}  // namespace

TEST(FuzzCorpusReplay, EveryInputRunsClean) {
  const auto files = corpusFiles();
  InputWatch watch(gTimeoutSeconds);
  // An empty corpus is allowed (a new harness), but the harness must still accept empty input.
  watch.begin("(empty input)");
  LLVMFuzzerTestOneInput(nullptr, 0);
  watch.end();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    watch.begin(path.string());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    watch.end();
  }
  RecordProperty("inputs", static_cast<int>(files.size()));
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string timeoutFlag = "-timeout=";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(timeoutFlag, 0) == 0) {
      gTimeoutSeconds = std::atoi(arg.c_str() + timeoutFlag.size());
    } else {
      gCorpusDirs.push_back(arg);
    }
  }
  return RUN_ALL_TESTS();
}
