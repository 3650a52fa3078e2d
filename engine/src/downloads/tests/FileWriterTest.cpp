/*
 * Tests the file writer end to end: a write replaces an old file byte for byte, a failed write
 * reaches the item's failure callback once, and a write that runs out of space leaves neither a
 * partial file nor a stray file beside it. `WriteOutcome` builds each item and collects its
 * callbacks under a mutex, so the test thread can block on `wait` until the worker thread reports.
 * The fixture gives every run its own temporary directory and a `LogCapture` that checks the
 * writer's log lines.
 */
#include "downloads/FileWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FileSizeLimit.h"
#include "LogCapture.h"

using namespace std::chrono_literals;

namespace {

// The outcome of one write task, as its item's callbacks report it.
struct WriteOutcome {
    // Guards both lists, which the writer's thread fills while the test thread waits on them.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::string> succeeded, failed;

    // The callbacks hold `this`, so the outcome must stay alive until one of them has run.
    WriteFileItem item(const std::string& path, std::vector<uint8_t> data) {
        WriteFileItem it;
        it.path = path;
        it.data = std::move(data);
        it.onSuccess = [this](const std::string& p) { add(succeeded, p); };
        it.onFail = [this](const std::string& p) { add(failed, p); };
        return it;
    }
    // Returns true as soon as either list has an entry, or false after 20 s with neither. The
    // tests then check the exact contents, which also catches a path reported twice.
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, 20s, [&] { return succeeded.size() + failed.size() > 0; });
    }
    // Notifies while still holding the lock, so a waiter cannot miss the entry between its check
    // and its sleep.
    void add(std::vector<std::string>& list, const std::string& p) {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(p);
        cv.notify_all();
    }
};

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() / ("zv-writer-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    LogCapture logs;
};

TEST_F(FileWriterTest, WritesTheBytesReplacingAnOldFile) {
    const std::string path = (dir / "a.bin").string();
    // The old content is 22 characters against 6 new bytes, so any old tail left after the write
    // would show in the byte comparison below.
    std::ofstream(path) << "old and longer content";
    WriteOutcome outcome;
    // The zeros, 0xff and newline would be changed or cut short by any text-mode or C-string
    // handling on the way to disk.
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xff, '\n', 0};
    ASSERT_TRUE(FileWriter::instance().addTask(outcome.item(path, bytes), 30000, 0, 1));
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(outcome.succeeded, std::vector<std::string>{path});
    EXPECT_TRUE(outcome.failed.empty());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
    EXPECT_TRUE(logs.waitFor("FileWriter::onWriteComplete, success"));
}

TEST_F(FileWriterTest, FailuresReachOnFailAndAreNotRetried) {
    struct Case {
        std::string path;
        std::string log;
    };
    const Case cases[] = {
        {(dir / "missing" / "a.bin").string(), "FileWriter::doWrite open file failed "},
        {"/dev/full", "FileWriter::doWrite write file failed /dev/full"},  // opens, but nothing fits
    };
    // A private writer lets this test shorten the retry pause without changing the shared instance
    // used by the other tests.
    FileWriter writer;
    writer.setRetryPause(1ms);
    for (const auto& c : cases) {
        // Skips the `/dev/full` case on systems that lack that device.
        if (c.path == "/dev/full" && !std::filesystem::exists("/dev/full")) continue;
        WriteOutcome outcome;
        // Even with retries the item hears of its failure once.
        ASSERT_TRUE(writer.addTask(outcome.item(c.path, std::vector<uint8_t>(70000, 7)), 30000, 3, 1));
        ASSERT_TRUE(outcome.wait());
        // The second task finishing shows that the writer is free again after the failed one.
        WriteOutcome after;  // a later task runs once the failed one has ended
        ASSERT_TRUE(writer.addTask(after.item((dir / "after.bin").string(), {1}), 30000, 0, 1));
        ASSERT_TRUE(after.wait());
        EXPECT_EQ(outcome.failed, std::vector<std::string>{c.path});
        EXPECT_TRUE(outcome.succeeded.empty());
        EXPECT_TRUE(logs.waitFor(c.log)) << c.path;
    }
}

// A disk that fills up while a file is written: the write fails, and the path holds either
// nothing or the file it held before, never the part that fitted.
TEST_F(FileWriterTest, FullDiskLeavesNoPartOfTheFile) {
    struct Case {
        const char* name;
        std::string before;  // empty: no file there before
    };
    const Case cases[] = {{"new.bin", ""}, {"old.bin", "the complete old file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        // An empty `before` writes nothing, so the "new.bin" case starts with no file at that
        // path.
        if (!c.before.empty()) std::ofstream(path) << c.before;
        WriteOutcome outcome;
        {
            // The limit object lives only for this block, so the checks below and the next case
            // run after it has been destroyed.
            zvtest::FileSizeLimit full(4096);
            ASSERT_TRUE(FileWriter::instance().addTask(outcome.item(path, std::vector<uint8_t>(70000, 7)), 30000, 0, 1));
            ASSERT_TRUE(outcome.wait());
        }
        EXPECT_EQ(outcome.failed, std::vector<std::string>{path});
        EXPECT_TRUE(outcome.succeeded.empty());
        if (c.before.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.before);
        }
        // Nothing else is left beside it either.
        size_t entries = 0;
        // Counts every entry other than the target path. Any leftover from the failed write, such
        // as a temporary file, would make this non-zero.
        for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.path() != path;
        EXPECT_EQ(entries, 0u);
        // Clears the path so the next case starts from an empty directory.
        std::filesystem::remove(path);
    }
}

}  // namespace
