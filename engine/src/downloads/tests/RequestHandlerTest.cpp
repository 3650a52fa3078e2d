/*
 * Tests the queue and retry rules of `RequestHandler<Job>` through `ScriptedHandler`, whose
 * `executeTask` plays one scripted outcome per attempt: it reports a result, stays silent until
 * the time-out, or refuses to start. The handler records started ids and completions under its own
 * mutex, and the tests block on its condition variable until the worker thread has got far enough.
 * The tests cover priority order, retries and time-outs, late reports from abandoned attempts,
 * tasks that cannot start, the idle worker exiting, and `stop`. `LogCapture` checks the handler's
 * log lines where the observable calls alone cannot show a rule.
 */
#include "downloads/RequestHandler.h"

#include <gtest/gtest.h>

#include <map>

#include "LogCapture.h"

using namespace std::chrono_literals;

namespace {

// Both markers are positive, so they never clash with the reported results 0 and below that the
// scripts use.
constexpr int kNoReport = 1;    // the attempt never reports
constexpr int kNotStarted = 2;  // executeTask returns false

struct Job {
    int id = 0;
    // Must not be empty. Attempt k plays `outcomes[min(k, size) - 1]`, so {-2, -2, 0} gives -2, -2
    // and then 0 for every attempt from the third on.
    std::vector<int> outcomes;  // per attempt; the last one repeats
};

struct Completion {
    int id;
    int result;
    std::string msg;
};

// Plays each job's scripted outcomes and records what the worker does with them.
class ScriptedHandler : public RequestHandler<Job> {
public:
    // The derived members are destroyed before the base destructor runs, so the worker is stopped
    // here while `executeTask` and `onTaskComplete` can still reach them.
    ~ScriptedHandler() override { stop(); }

    std::vector<int> started() {
        std::lock_guard<std::mutex> lock(mutex_);
        return started_;
    }
    std::vector<Completion> completed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return completed_;
    }
    bool waitCompleted(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, 20s, [&] { return completed_.size() >= n; });
    }
    bool waitStarted(size_t n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, 20s, [&] { return started_.size() >= n; });
    }
    uint64_t lastAttempt() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastAttempt_;
    }
    using RequestHandler<Job>::finishAttempt;

protected:
    bool executeTask(const std::shared_ptr<Job>& job) override {
        int attempt = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            started_.push_back(job->id);
            attempt = ++attempts_[job->id];
            // Keeps the id of the attempt being run, so a test can later report against an attempt
            // that has already been abandoned.
            lastAttempt_ = currentAttempt().id;
            cv_.notify_all();
        }
        // The attempt count is one-based. For example, the fourth attempt of {-2} clamps to index
        // 0.
        const int outcome = job->outcomes[std::min<size_t>(attempt, job->outcomes.size()) - 1];
        if (outcome == kNotStarted) return false;
        // Reports from inside `executeTask`, before it returns true, which is one of the orders
        // the handler must accept.
        if (outcome != kNoReport) finishTask(outcome, "attempt " + std::to_string(attempt));
        return true;
    }
    void onTaskComplete(const std::shared_ptr<Job>& job, int result, const std::string& msg) override {
        std::lock_guard<std::mutex> lock(mutex_);
        completed_.push_back({job->id, result, msg});
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int> started_;
    std::vector<Completion> completed_;
    std::map<int, int> attempts_;
    uint64_t lastAttempt_ = 0;
};

class RequestHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 1 ms pause lets retries follow at once, and a 10 s idle limit keeps one worker alive
        // for the length of a test.
        handler.setRetryPause(1ms);
        handler.setIdleTimeout(10s);
    }
    LogCapture logs;
    ScriptedHandler handler;
};

TEST_F(RequestHandlerTest, LargerPriorityRunsFirstAndEqualOnesInArrivalOrder) {
    // Job 0 never reports and has a 20 s time-out, so it holds the worker while the next four jobs
    // queue up.
    ASSERT_TRUE(handler.addTask({0, {kNoReport}}, 20000, 0, 0));  // holds the worker
    ASSERT_TRUE(handler.waitStarted(1));
    handler.addTask({1, {0}}, 20000, 0, 1990);
    handler.addTask({2, {0}}, 20000, 0, 3000);
    handler.addTask({3, {0}}, 20000, 0, 3000);
    handler.addTask({4, {0}}, 20000, 0, -5);
    // Ends job 0 from the test thread, which lets the queued jobs run in priority order.
    handler.finishTask(0, "released");
    ASSERT_TRUE(handler.waitCompleted(5));
    // Priority 3000 runs before 1990, which runs before -5. The two jobs at 3000 keep their
    // arrival order, 2 before 3.
    EXPECT_EQ(handler.started(), (std::vector<int>{0, 2, 3, 1, 4}));
}

TEST_F(RequestHandlerTest, RetriesFollowTheResult) {
    struct Case {
        std::vector<int> outcomes;
        int timeoutMs;
        int retries;
        int attempts;
        int result;
        std::string msg;
    };
    const Case cases[] = {
        {{-2}, 20000, 3, 4, -2, "attempt 4"},          // retryable failures use every retry
        {{-2, -2, 0}, 20000, 3, 3, 0, "attempt 3"},    // until one succeeds
        {{-1}, 20000, 3, 1, -1, "attempt 1"},          // a final failure is not retried
        {{-7}, 20000, 1, 2, -7, "attempt 2"},          // any other failure counts as retryable
        {{kNoReport, 0}, 50, 1, 2, 0, "attempt 2"},    // a time-out is retried
        {{kNoReport}, 50, 0, 1, -2, "Timeout"},        // and ends the task without retries left
    };
    // One handler serves every case, so each job gets its own id, starting at 101, and `done`
    // counts completions across all cases.
    int id = 100;
    size_t done = 0;
    for (const auto& c : cases) {
        ++id;
        ASSERT_TRUE(handler.addTask({id, c.outcomes}, c.timeoutMs, c.retries, 0));
        // Waits for one more completion in total, which is this case's only completion.
        ASSERT_TRUE(handler.waitCompleted(++done));
        const auto started = handler.started();
        EXPECT_EQ(std::count(started.begin(), started.end(), id), c.attempts) << id;
        const Completion last = handler.completed().back();
        EXPECT_EQ(last.id, id);
        EXPECT_EQ(last.result, c.result) << id;
        EXPECT_EQ(last.msg, c.msg) << id;
        if (id == 101) {  // the first case logged its retries counting down
            for (const char* retry : {"retry=3, result=-2, msg=attempt 1", "retry=2, result=-2, msg=attempt 2",
                                      "retry=1, result=-2, msg=attempt 3"})
                EXPECT_EQ(logs.count(std::string("RequestHandler::doTask, retry task, ") + retry), 1u) << retry;
            EXPECT_EQ(logs.count("RequestHandler::doTask, task failed, result=-2, msg=attempt 4"), 1u);
        }
    }
    // Exactly two attempts time out in the table: the first attempt of the fifth case and the only
    // attempt of the sixth, both with a 50 ms limit.
    EXPECT_EQ(logs.count("RequestHandler::doTask, timeout, tov=50"), 2u);
}

TEST_F(RequestHandlerTest, LateReportOfATimedOutAttemptIsIgnored) {
    ASSERT_TRUE(handler.addTask({1, {kNoReport}}, 50, 1, 0));
    ASSERT_TRUE(handler.waitStarted(1));
    const uint64_t first = handler.lastAttempt();
    // The second start can only follow the 50 ms time-out of the first attempt, because one retry
    // was allowed.
    ASSERT_TRUE(handler.waitStarted(2));  // the first attempt timed out
    // A report for the abandoned attempt is refused and does not end the task.
    EXPECT_FALSE(handler.finishAttempt(first, 0, "late"));
    EXPECT_TRUE(handler.finishAttempt(handler.lastAttempt(), 0, "current"));
    ASSERT_TRUE(handler.waitCompleted(1));
    EXPECT_EQ(handler.completed()[0].msg, "current");
    // Once the task has ended, even a report carrying the last attempt's id is refused.
    EXPECT_FALSE(handler.finishAttempt(handler.lastAttempt(), -2, "after the end"));
}

TEST_F(RequestHandlerTest, AttemptThatCannotStartEndsItsTaskSilently) {
    // Although three retries are allowed, the refused start is not retried and gives no
    // completion.
    ASSERT_TRUE(handler.addTask({1, {kNotStarted}}, 20000, 3, 0));
    ASSERT_TRUE(handler.addTask({2, {0}}, 20000, 0, 0));
    ASSERT_TRUE(handler.waitCompleted(1));
    // Job 1 appears once, so its refused start was not retried, and job 2 still ran after it.
    EXPECT_EQ(handler.started(), (std::vector<int>{1, 2}));
    EXPECT_EQ(handler.completed()[0].id, 2);
    EXPECT_EQ(logs.count("RequestHandler::doTask, executeTask failed"), 1u);
}

TEST_F(RequestHandlerTest, IdleWorkerExitsAndTheNextTaskStartsANewOne) {
    // With a 20 ms idle limit, the worker exits soon after its only task, and the log shows the
    // exit.
    handler.setIdleTimeout(20ms);
    ASSERT_TRUE(handler.addTask({1, {0}}, 20000, 0, 0));
    ASSERT_TRUE(logs.waitFor("RequestHandler::run, complete, exit... count=1"));
    EXPECT_EQ(logs.count("RequestHandler::init"), 1u);
    ASSERT_TRUE(handler.addTask({2, {0}}, 20000, 0, 0));
    ASSERT_TRUE(handler.waitCompleted(2));
    ASSERT_TRUE(logs.waitFor("RequestHandler::run, complete, exit... count=1", 2));
    // Two init lines show that the second task started a new worker rather than reusing the first.
    EXPECT_EQ(logs.count("RequestHandler::init"), 2u);
    EXPECT_EQ(logs.count("RequestHandler::run, start"), 2u);
}

TEST_F(RequestHandlerTest, StopDropsQueuedTasksAndAbandonsTheRunningAttempt) {
    // Owning the handler lets the test call `stop` in the middle of an attempt and destroy the
    // handler afterwards.
    auto owned = std::make_unique<ScriptedHandler>();
    ASSERT_TRUE(owned->addTask({1, {kNoReport}}, 600000, 3, 0));
    ASSERT_TRUE(owned->waitStarted(1));
    owned->addTask({2, {0}}, 20000, 0, 0);
    owned->stop();  // returns although the attempt would wait ten minutes
    // A stopped handler refuses new tasks.
    EXPECT_FALSE(owned->addTask({3, {0}}, 20000, 0, 0));
    // Job 2 was queued but never started, and job 1 never completed.
    EXPECT_EQ(owned->started(), (std::vector<int>{1}));
    EXPECT_TRUE(owned->completed().empty());
    owned.reset();
}

}  // namespace
