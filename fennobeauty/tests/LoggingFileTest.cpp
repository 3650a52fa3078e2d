/*
 * Tests Logging, FilenameFromPath, StringUtils, FileUtil and UniqueDataPtr. Logging output is
 * captured through a callback into a static vector; LoggingTest's fixture calls Init, sets level 3
 * and installs the callback before each test, then removes it. The logging tests cover what
 * happens before Init, exact formatting and truncation, level filtering, null callbacks,
 * re-entrant callbacks and concurrent threads. FileUtilTest works in a per-process temporary
 * directory and checks path joining, reads of regular files only, and the file size cap.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Logging.h"
#include "common/FileUtil.h"
#include "common/StringUtils.h"

namespace FennoBeauty {
namespace {

// The function-local static is shared by every test in this file; tests clear it before checking
// its contents.
std::vector<std::string>& lines() {
  static std::vector<std::string> captured;
  return captured;
}
void capture(const char* text) { lines().emplace_back(text); }

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Logging::Init();
    ASSERT_EQ(Logging::SetLogLevel(3), 0);
    ASSERT_EQ(Logging::SetLogCallback(capture), 0);
    lines().clear();
  }
  void TearDown() override { Logging::SetLogCallback(nullptr); }
};

// Logging state is process-wide, so this test can only run if nothing in the process has called
// Init yet. Before Init both setters return -1, and a message logged then is not delivered after
// Init.
TEST(LoggingBeforeInit, NothingIsKeptForLater) {
  if (Logging::IsInit()) GTEST_SKIP() << "logging was set up earlier in this process";
  EXPECT_EQ(Logging::SetLogCallback(capture), -1);
  EXPECT_EQ(Logging::SetLogLevel(3), -1);
  FB_LOGI("early %d", 1);
  Logging::Init();
  lines().clear();
  ASSERT_EQ(Logging::SetLogCallback(capture), 0);
  FB_LOGI("late %d", 2);
  EXPECT_EQ(lines(), std::vector<std::string>{"late 2"});
  Logging::SetLogCallback(nullptr);
}

TEST_F(LoggingTest, MessageIsHandedOverExactlyAndCut) {
  // The expected text is built with StringUtils::Format, so the %p spelling matches whatever the
  // platform prints.
  FB_LOGE("[%p] value %d", reinterpret_cast<void*>(0x10), 42);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], StringUtils::Format("[%p] value 42", reinterpret_cast<void*>(0x10)));
  const std::string longText(5000, 'x');
  FB_LOGI("%s", longText.c_str());
  ASSERT_EQ(lines().size(), 2u);
  // Of the 5000 characters, exactly 4095 are delivered.
  EXPECT_EQ(lines()[1], std::string(4095, 'x'));
}

TEST_F(LoggingTest, LevelsFilter) {
  struct Case {
    unsigned threshold;
    int level;
    bool passes;
  } cases[] = {{3, 1, true}, {3, 2, false}, {3, 3, true}, {3, 4, true}, {3, 5, true}, {3, 6, false},
               {5, 3, true}, {5, 4, false}, {5, 5, true}, {0, 2, true}, {5, 0, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(Logging::SetLogLevel(c.threshold), 0);
    lines().clear();
    Logging::Log(c.level, "f", "file", 1, "m");
    EXPECT_EQ(lines().size(), c.passes ? 1u : 0u) << "threshold " << c.threshold << " level " << c.level;
  }
  ASSERT_EQ(Logging::SetLogLevel(4), 0);
  // An out-of-range threshold returns -1 and leaves the previous threshold 4 in effect, as the
  // next two lines check.
  EXPECT_EQ(Logging::SetLogLevel(6), -1);
  lines().clear();
  Logging::Log(3, "f", "file", 1, "three");
  Logging::Log(2, "f", "file", 1, "two");  // still filtered by threshold 4, not 6
  EXPECT_EQ(lines(), std::vector<std::string>{"three"});
}

TEST_F(LoggingTest, NullCallbackStopsDelivery) {
  ASSERT_EQ(Logging::SetLogCallback(nullptr), 0);
  FB_LOGI("dropped");
  EXPECT_TRUE(lines().empty());
}

// Only the first delivery nests, so the recursion stops after one level; "outer" is already stored
// when "nested" arrives, which fixes their order.
void reentrantCallback(const char* text) {
  lines().emplace_back(text);
  if (lines().size() == 1) {
    // Calls back into the library from the callback: must not deadlock.
    Logging::SetLogLevel(3);
    FB_LOGI("nested");
  }
}

TEST_F(LoggingTest, CallbackMayCallBackIntoTheLibrary) {
  ASSERT_EQ(Logging::SetLogCallback(reentrantCallback), 0);
  FB_LOGI("outer");
  EXPECT_EQ(lines(), (std::vector<std::string>{"outer", "nested"}));
}

// Atomic because the callback runs on all four logging threads at once.
std::atomic<int> gDelivered{0};
void countDelivery(const char*) { gDelivered.fetch_add(1, std::memory_order_relaxed); }

TEST_F(LoggingTest, ThreadsLogConcurrently) {
  gDelivered = 0;
  ASSERT_EQ(Logging::SetLogCallback(countDelivery), 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) FB_LOGI("thread %d message %d", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 4 threads x 200 messages = 800 deliveries, with none lost or duplicated.
  EXPECT_EQ(gDelivered.load(), 800);
}

TEST(Logging, FilenameFromPath) {
  // Either separator counts, and the text after the last one is returned.
  EXPECT_STREQ(FilenameFromPath("a/b\\c.cpp"), "c.cpp");
  EXPECT_STREQ(FilenameFromPath("a\\b/c.cpp"), "c.cpp");
  EXPECT_STREQ(FilenameFromPath("plain.cpp"), "plain.cpp");
}

TEST(StringUtils, ReplaceForms) {
  std::string text = "texture2D(x)";
  StringUtils::ReplaceAll(text, "texture2D", "texture");
  EXPECT_EQ(text, "texture(x)");
  std::string nested = "aaab";
  // ReplaceAll rescans after each replacement: "aaab" -> "aab" -> "ab" -> "b".
  StringUtils::ReplaceAll(nested, "ab", "b");  // replacements create new occurrences
  EXPECT_EQ(nested, "b");
  std::string distinct = "aa";
  StringUtils::ReplaceAllDistinct(distinct, "a", "ab");
  // ReplaceAllDistinct does not match inside text it inserted, so "aa" becomes "abab" and not an
  // endless expansion.
  EXPECT_EQ(distinct, "abab");
  EXPECT_EQ(StringUtils::Format("%s-%05d", "k", 42), "k-00042");
  EXPECT_EQ(StringUtils::Format(nullptr), "");
  // Unlike log delivery, Format does not cut long results.
  EXPECT_EQ(StringUtils::Format("%s", std::string(10000, 'y').c_str()).size(), 10000u);
}

class FileUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The PID keeps directories of parallel runs apart. mkdir -p and rm -rf run through the shell,
    // so the path must not contain characters the shell treats specially.
    dir_ = ::testing::TempDir() + "fb_file_" + std::to_string(::getpid());
    std::string cmd = "mkdir -p " + dir_;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  // Writes content in binary mode, so embedded NULs survive, and returns the full path.
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << content;
    return dir_ + "/" + name;
  }
  std::string dir_;
};

TEST_F(FileUtilTest, FullPathUsesRootForRelativePaths) {
  // This fixture does not set up logging, so the test does it itself to count the message logged
  // for a relative path with no root set.
  Logging::Init();
  lines().clear();
  Logging::SetLogCallback(capture);
  FileUtil files;
  // With no root, a relative path comes back unchanged and one log line is written.
  EXPECT_EQ(files.GetFullFilePath("name.png"), "name.png");
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_EQ(files.GetFullFilePath("/abs/name.png"), "/abs/name.png");
  files.SetRoot("/data");
  // After SetRoot, relative paths are joined to the root with '/'; absolute paths are never
  // changed.
  EXPECT_EQ(files.GetFullFilePath("name.png"), "/data/name.png");
  EXPECT_EQ(files.GetFullFilePath("/abs/name.png"), "/abs/name.png");
  Logging::SetLogCallback(nullptr);
}

TEST_F(FileUtilTest, ReadsRegularFilesOnly) {
  FileUtil files;
  const std::string path = write("data.bin", std::string("a\0b", 3));
  UniqueDataPtr<unsigned char> data = files.GetDataFromFile(path);
  ASSERT_EQ(data.Size(), 3u);
  EXPECT_EQ(data.Get()[2], 'b');
  // The text read keeps the embedded NUL, so the string length is 3.
  EXPECT_EQ(files.GetTextFromFile(path), std::string("a\0b", 3));
  EXPECT_TRUE(files.GetDataFromFile(dir_).Empty());          // a directory
  // A directory, an endless device and a missing path all give an empty result rather than an
  // error or a hang.
  EXPECT_TRUE(files.GetDataFromFile("/dev/zero").Empty());   // a device that never ends
  EXPECT_TRUE(files.GetDataFromFile(dir_ + "/missing").Empty());
  EXPECT_EQ(files.GetTextFromFile(dir_ + "/missing"), "");
  UniqueDataPtr<unsigned char> buffer;
  EXPECT_FALSE(files.GetDataFromFile(buffer, dir_));
  // GetiStreamFromFile returns a heap stream owned by the caller, or nullptr for a directory.
  std::unique_ptr<std::istream> stream(files.GetiStreamFromFile(path, std::ios::binary));
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->get(), 'a');
  EXPECT_EQ(files.GetiStreamFromFile(dir_, 0), nullptr);
}

TEST_F(FileUtilTest, RefusesFilesAboveTheCap) {
  const std::string path = dir_ + "/big.bin";
  {
    std::ofstream big(path, std::ios::binary);
    // seekp past the end followed by one put gives a file of length kMaxFileSize + 1 without
    // writing every byte.
    big.seekp(static_cast<std::streamoff>(FileUtil::kMaxFileSize));  // one byte above the cap
    big.put('x');
  }
  FileUtil files;
  EXPECT_TRUE(files.GetDataFromFile(path).Empty());
  std::string exact = dir_ + "/exact.bin";
  {
    std::ofstream file(exact, std::ios::binary);
    // Writing the last byte at offset kMaxFileSize - 1 makes the file exactly kMaxFileSize long,
    // which must still be read.
    file.seekp(static_cast<std::streamoff>(FileUtil::kMaxFileSize - 1));
    file.put('y');
  }
  EXPECT_EQ(files.GetDataFromFile(exact).Size(), FileUtil::kMaxFileSize);
}

TEST(UniqueDataPtr, ResizeResetAndStream) {
  UniqueDataPtr<unsigned char> data;
  EXPECT_TRUE(data.Empty());
  data.Resize(4);
  std::memcpy(data.Get(), "wxyz", 4);
  EXPECT_EQ(*data.GetLast(), 'z');
  // imemstream takes the buffer by move, leaving data empty, and reads from it like any istream.
  imemstream stream(std::move(data));
  std::string word;
  stream >> word;
  EXPECT_EQ(word, "wxyz");
  EXPECT_TRUE(data.Empty());
}

}  // namespace
}  // namespace FennoBeauty
