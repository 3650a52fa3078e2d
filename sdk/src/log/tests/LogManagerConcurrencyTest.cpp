// Eight threads log while another thread keeps reconfiguring: level-only calls alternate with
// budget changes. No line may be torn anywhere but at the one place where old parts of the log
// were deleted. Run under ThreadSanitizer too.
//
// The last budget change starts the files afresh, and its configuration line races the workers
// into them: if they fill the kept first chunk before it, the later lines push it out of the kept
// files. A level-only call after the workers end puts one into the newest file for sure.
#include "LogManagerTestSupport.h"

#include <atomic>
#include <latch>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvo {
namespace {

constexpr int kWorkers = 8;
constexpr int kConfigCalls = 200;
constexpr int kLinesAfterConfig = 200;
constexpr size_t kBudgets[] = {64 * 1024, 96 * 1024};

std::string WorkerText(int thread, int n) {
    return "worker t=" + std::to_string(thread) + " n=" + std::to_string(n) + " " + std::string(40, 'x') + " end";
}

bool IsWholeLine(const std::string& line) {
    static const std::regex kLine(
        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]\[\d+\]\[[IW]\]\([^)]*\): )"
        R"((worker t=\d n=\d+ x{40} end|ConfigLogging, level: [23], dir: , max_log_size:\d+))");
    return std::regex_match(line, kLine);
}

// The line across the cut is the head of one line joined to the tail of another whose head went
// with a deleted file. Files are split at their byte budget, not at line ends, so that tail can be
// as short as "d" of a worker line's " end" or the last digits of a configuration line.
bool EndsAsALineEnds(const std::string& line, const std::string& tail) {
    if (line.ends_with(" end") || line.find("max_log_size:") != std::string::npos) return true;
    if (std::string_view(" end").ends_with(tail)) return true;
    const size_t firstDigit = tail.find_first_of("0123456789");
    return firstDigit != std::string::npos && tail.find_first_not_of("0123456789", firstDigit) == std::string::npos &&
           std::string_view("max_log_size:").ends_with(tail.substr(0, firstDigit));
}

class LogManagerConcurrencyTest : public test::LogManagerFixture {};

TEST_F(LogManagerConcurrencyTest, ReconfiguringWhileEightThreadsLogTearsNoLine) {
    manager_->ConfigLogging(2, dir_.dir().c_str(), kBudgets[0]);
    std::atomic<bool> configDone{false};
    std::latch start(kWorkers + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kWorkers; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            int n = 0;
            while (!configDone.load()) test::Log(LS_WARNING, WorkerText(t, n++));
            // Lines after the last reconfiguration are sure to be in the final files.
            for (int i = 0; i < kLinesAfterConfig; ++i) test::Log(LS_WARNING, WorkerText(t, n++));
        });
    }
    threads.emplace_back([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kConfigCalls; ++i) {
            if (i % 2 == 0) {
                manager_->ConfigLogging(2 + (i / 2) % 2, nullptr, 0);
            } else {
                manager_->ConfigLogging(2, nullptr, kBudgets[(i / 2 + 1) % 2]);
            }
        }
        configDone.store(true);
    });
    for (std::thread& thread : threads) thread.join();
    manager_->ConfigLogging(2, nullptr, 0);

    // The last call changed the budget to this one; read the files of its layout, oldest first.
    const size_t budget = kBudgets[((kConfigCalls - 1) / 2 + 1) % 2];
    SessionLogRotatingStream names(dir_.dir(), "kelvo", budget);
    const size_t last = names.FileCount() - 1;
    ASSERT_TRUE(test::Exists(names.FileName(last))) << "the files went round";
    std::string text;
    for (size_t i = names.FileCount(); i > 0; --i) text += test::ReadWholeFile(names.FileName(i - 1));
    ASSERT_TRUE(text.ends_with("\n"));
    // Only the line across the end of the kept first chunk may be torn: the parts after it were deleted.
    // When the chunk ends with a line, the torn line is only the tail that starts the next kept file.
    const size_t cut = names.Layout().firstLimit;
    ASSERT_EQ(test::FileSize(names.FileName(last)), cut);
    const size_t tornBegin = text.rfind('\n', cut - 1) + 1;  // 0 when no line ends before the cut
    size_t whole = 0;
    size_t workerLines = 0;
    std::string lastLine;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find('\n', begin);
        const std::string line = text.substr(begin, end - begin);
        lastLine = line;
        if (begin == tornBegin) {
            // The torn line starts whole and ends whole.
            const std::string head = line.substr(0, cut - begin);
            EXPECT_TRUE(head.empty() || head.starts_with("[")) << line;
            EXPECT_TRUE(EndsAsALineEnds(line, line.substr(cut - begin))) << line;
        } else {
            ASSERT_TRUE(IsWholeLine(line)) << "at " << begin << ": " << line;
            ++whole;
            workerLines += line.find("worker t=") != std::string::npos;
        }
        begin = end + 1;
    }
    EXPECT_GT(workerLines, size_t{kWorkers});
    EXPECT_GT(whole, workerLines);
    EXPECT_TRUE(lastLine.ends_with("ConfigLogging, level: 2, dir: , max_log_size:0")) << lastLine;
}

}  // namespace
}  // namespace kelvo
