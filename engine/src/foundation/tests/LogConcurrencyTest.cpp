// Several threads logging at once through two sinks, one of them slow, while another thread
// changes the settings and registers and removes a third sink. Run under ThreadSanitizer too.
#include "LogTestSupport.h"

#include <atomic>
#include <latch>
#include <map>
#include <thread>

namespace {

// Holds each line a while (yielding, not sleeping) so other threads pile up on the log mutex.
class SlowSink : public RecordingSink {
public:
    void WriteLine(const std::string& text, LoggingSeverity severity, const char* tag) override {
        for (int i = 0; i < 20; ++i) {
            std::this_thread::yield();
        }
        RecordingSink::WriteLine(text, severity, tag);
    }
};

// Must never be called once RemoveLogToStream has returned.
class RemovedSink : public LogSink {
public:
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string&, LoggingSeverity, const char*) override {
        if (removed.load()) {
            calledAfterRemoval.store(true);
        }
    }
    std::atomic<bool> removed{false};
    std::atomic<bool> calledAfterRemoval{false};
};

class LogConcurrencyTest : public LoggingFixture {};

TEST_F(LogConcurrencyTest, FourThreadsTwoSinksKeepEveryLineInOneOrder) {
    constexpr int kThreads = 4;
    constexpr int kLinesPerThread = 400;
    RecordingSink fast;
    SlowSink slow;
    addSink(&fast, LS_VERBOSE);
    addSink(&slow, LS_INFO);

    std::latch start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &start] {
            start.arrive_and_wait();
            for (int i = 0; i < kLinesPerThread; ++i) {
                ORVANE_LOG(LS_INFO) << "t" << t << " n" << i << " end";
            }
        });
    }
    RemovedSink transient;
    std::thread changer([&start, &transient] {
        start.arrive_and_wait();
        for (int i = 0; i < 50; ++i) {
            LogMessage::LogTimestamps(i % 2 == 0);
            LogMessage::LogThreads(i % 3 == 0);
            LogMessage::AddLogToStream(&transient, LS_VERBOSE);
            LogMessage::RemoveLogToStream(&transient);
        }
        transient.removed.store(true);
    });
    for (auto& thread : threads) {
        thread.join();
    }
    changer.join();
    // Lines logged after removal must not reach the removed sink.
    ORVANE_LOG(LS_INFO) << "after";
    EXPECT_FALSE(transient.calledAfterRemoval.load());

    const auto fastLines = fast.lines();
    const auto slowLines = slow.lines();
    ASSERT_EQ(fastLines.size(), size_t(kThreads * kLinesPerThread + 1));
    ASSERT_EQ(slowLines.size(), fastLines.size());

    std::map<int, int> nextOfThread;
    for (size_t i = 0; i + 1 < fastLines.size(); ++i) {
        // Both sinks see the same lines in the same order: each line is handed to all sinks
        // before the next one.
        ASSERT_EQ(fastLines[i].text, slowLines[i].text) << i;
        const std::string& text = fastLines[i].text;
        const size_t at = text.find("[Orvane] t");
        ASSERT_NE(at, std::string::npos) << text;
        int thread = -1;
        int number = -1;
        ASSERT_EQ(std::sscanf(text.c_str() + at, "[Orvane] t%d n%d end", &thread, &number), 2) << text;
        EXPECT_EQ(number, nextOfThread[thread]++) << "thread " << thread << " out of order";
        EXPECT_EQ(text.back(), '\n');
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(nextOfThread[t], kLinesPerThread);
    }
}

}  // namespace
