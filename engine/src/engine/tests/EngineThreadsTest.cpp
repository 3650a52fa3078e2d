// The work thread: the hand-off rule, the download helper's post function, the tick and the
// domain-switch function.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "downloads/OrvaneWbControllerHelper.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "input/tests/RecordingWbController.h"

namespace {

// A tick period so long that no timed tick fires during a test; tests that need ticks call onTick
// themselves.
constexpr uint32_t kNoTick = 1'000'000;
// The kernel keeps 15 bytes of a thread name.
const std::string kWorkThreadName = std::string("OrvaneWbEngine Work Thread").substr(0, 15);

// The controller factory ignores its arguments and returns the given controller, or a fresh one.
// EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions that
// return void.
std::unique_ptr<COrvaneWbEngineImpl> makeEngine(IOrvaneWbEngineSink* sink, uint32_t tickMs = kNoTick,
                                                std::shared_ptr<RecordingWbController> controller = nullptr) {
    if (!controller) controller = std::make_shared<RecordingWbController>();
    auto engine = std::make_unique<COrvaneWbEngineImpl>(
        tickMs, [controller](const OrvaneWbCtrlConfig&, orvane::OrvaneCacheMgr*, IOrvaneWbController::Callback*) {
            return controller;
        });
    OrvaneWbEngineConfig config;
    EXPECT_EQ(engine->initialize(config, nullptr, nullptr, sink), 0);
    return engine;
}

// Blocks until every task queued on the work loop before it has run.
void drain(COrvaneWbEngineImpl& engine) { ASSERT_EQ(engine.loop().sync([] {}), 0); }

// What a task saw when it ran: the thread's name and the value handOffOrRun returned.
struct RanOn {
    std::string thread;
    int result = 0;
};

// After initialize on a test thread, the task is queued rather than run. handOffOrRun therefore
// returns 0 instead of the task's 7, and drain waits for the task to finish.
TEST(EngineHandOff, ACallFromAnotherThreadRunsOnTheWorkThread) {
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    ASSERT_TRUE(engine->needSwitchThread());
    std::string ranOn;
    EXPECT_EQ(engine->handOffOrRun([&] {
        ranOn = currentThreadName();
        return 7;
    }),
              0);
    drain(*engine);
    EXPECT_EQ(ranOn, kWorkThreadName);
}

// In each of three cases the task runs on the caller and its own result is returned: before
// initialize, with the worker thread option off, and after the worker thread has stopped.
TEST(EngineHandOff, CallsStayOnTheCallerWhenTheyMayNotMove) {
    RecordingEngineSink sink;
    const std::string caller = currentThreadName();
    const auto runHere = [&](COrvaneWbEngineImpl& engine) {
        RanOn ran;
        ran.result = engine.handOffOrRun([&] {
            ran.thread = currentThreadName();
            return 7;
        });
        return ran;
    };
    {
        COrvaneWbEngineImpl notInitialised(kNoTick);
        const RanOn ran = runHere(notInitialised);
        EXPECT_EQ(ran.result, 7) << "before initialize";
        EXPECT_EQ(ran.thread, caller);
    }
    {
        auto engine = makeEngine(&sink);
        engine->setWorkerThreadEnabled(false);
        const RanOn ran = runHere(*engine);
        EXPECT_EQ(ran.result, 7) << "worker thread option off";
        EXPECT_EQ(ran.thread, caller);
    }
    {
        auto engine = makeEngine(&sink);
        engine->stopWorkerThread();
        const RanOn ran = runHere(*engine);
        EXPECT_EQ(ran.result, 7) << "after the loop ended";
        EXPECT_EQ(ran.thread, caller);
    }
}

// Inside a task that is already on the work loop, handOffOrRun runs its task inline and returns
// that task's value. A queued task would give 0 here instead of 9.
TEST(EngineHandOff, OnTheWorkThreadACallRunsAtOnce) {
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    int inner = 0;
    bool innerRanFirst = false;
    ASSERT_EQ(engine->loop().sync([&] {
        inner = engine->handOffOrRun([&] { return 9; });
        innerRanFirst = inner == 9;
    }),
              0);
    EXPECT_TRUE(innerRanFirst);
}

// A callback posted from the work thread is queued, not run inline. It therefore sees returned as
// true, even though returned is set after the post. get blocks the test until the callback has
// run.
TEST(EnginePostFunction, AHelperTaskPostedOnTheWorkThreadRunsAfterThePostingCallReturned) {
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    OrvaneWbControllerHelper* helper = engine->helper();
    std::promise<bool> ranAfterReturn;
    bool returned = false;  // written and read on the work thread only
    engine->handOffOrRun([&] {
        helper->onFileCallback([&] { ranAfterReturn.set_value(returned); });
        returned = true;
        return 0;
    });
    EXPECT_TRUE(ranAfterReturn.get_future().get());
}

// The outer callback posts a second one from inside its own run; the second must still run on the
// work thread.
TEST(EnginePostFunction, AStepThatPostsAgainFromInsideAHelperTaskDoesNotDeadlock) {
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    OrvaneWbControllerHelper* helper = engine->helper();
    std::promise<std::string> second;
    engine->handOffOrRun([&] {
        helper->onFileCallback([&] { helper->onFileCallback([&] { second.set_value(currentThreadName()); }); });
        return 0;
    });
    EXPECT_EQ(second.get_future().get(), kWorkThreadName);
}

TEST(EngineDomainSwitch, TheFunctionLogsItsLineAndReachesTheSink) {
    EngineLogLines log;
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    // The logged url drops everything from '?' on, while the sink receives the url unchanged,
    // query included.
    engine->onDomainSwitch("https://files.example/doc.pdf?token=secret", "files.example", "backup.example", true);
    engine->onDomainSwitch("https://a.example/x", "a.example", "", false);
    const auto lines = log.containing("domainSwitchFunc");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lineTextIs(lines[0].text, "[Orvane] COrvaneWbEngineImpl domainSwitchFunc url=https://files.example/doc.pdf,"
                                          "host=files.example,backHost=backup.example,success=1"))
        << lines[0].text;
    EXPECT_TRUE(lineTextIs(lines[1].text,
                           "[Orvane] COrvaneWbEngineImpl domainSwitchFunc url=https://a.example/x,host=a.example,"
                           "backHost=,success=0"))
        << lines[1].text;
    // The lists are read directly, so the sink's mutex is taken first.
    std::lock_guard<std::mutex> lock(sink.mutex);
    ASSERT_EQ(sink.domainSwitches.size(), 2u);
    EXPECT_EQ(sink.domainSwitches[0].url, "https://files.example/doc.pdf?token=secret");
    EXPECT_EQ(sink.domainSwitches[0].host, "files.example");
    EXPECT_EQ(sink.domainSwitches[0].backHost, "backup.example");
    EXPECT_TRUE(sink.domainSwitches[0].success);
    EXPECT_FALSE(sink.domainSwitches[1].success);
}

TEST(EngineTick, TicksRunOnTheWorkThreadAndStopWithTheEngine) {
    EngineLogLines log;
    RecordingEngineSink sink;
    std::promise<void> statsWritten;
    // exchange ensures set_value is called only once; a second set_value on a std::promise throws.
    std::atomic<bool> signalled{false};
    log.onLine = [&](const std::string& line) {
        if (line.find("WbStats: ") != std::string::npos && !signalled.exchange(true)) statsWritten.set_value();
    };
    std::promise<void> regionDelivered;
    std::atomic<bool> delivered{false};
    sink.onViewUpdated = [&] {
        if (!delivered.exchange(true)) regionDelivered.set_value();
    };
    // A 2 ms tick period with offline mode on makes ticks count, so statistics lines and region
    // delivery come from timed ticks alone.
    auto engine = makeEngine(&sink, 2);
    engine->setOfflineMode(true);
    engine->onDrawRgnUpdate({1, 2}, {300, 200}, {600, 400});
    statsWritten.get_future().wait();
    regionDelivered.get_future().wait();
    // Destroying the engine ends the work thread; every statistics line must be logged before the
    // exit line and on the work thread.
    engine.reset();
    const int exitLine = log.indexOf("work thread exit...");
    ASSERT_GE(exitLine, 0) << "the work thread has ended when the engine is gone";
    const auto lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.find("WbStats: ") == std::string::npos) continue;
        EXPECT_EQ(lines[i].thread, kWorkThreadName);
        EXPECT_LT(static_cast<int>(i), exitLine) << "no tick after the work thread ended";
    }
    std::lock_guard<std::mutex> lock(sink.mutex);
    ASSERT_EQ(sink.viewUpdates.size(), 1u) << "one region change is delivered once";
    EXPECT_EQ(sink.viewUpdates[0].thread, kWorkThreadName);
    const float expected[6] = {1, 2, 300, 200, 600, 400};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sink.viewUpdates[0].values[i], expected[i]);
}

// Idle ticks count toward nothing. After offline mode is switched on, the fifth tick logs one
// statistics line and five more ticks log a second. The controller's stats 11 to 15 fill
// curLocalCnt through objMsgRecvCnt in that order.
TEST(EngineTick, StatisticsComeEveryFifthTickOnlyWhileJoinedOrOffline) {
    EngineLogLines log;
    RecordingEngineSink sink;
    auto controller = std::make_shared<RecordingWbController>();
    controller->stats = {11, 12, 13, 14, 15};
    auto engine = makeEngine(&sink, kNoTick, controller);
    for (int i = 0; i < 12; ++i) engine->onTick();
    EXPECT_TRUE(log.containing("WbStats: ").empty()) << "idle ticks are not counted";
    engine->setOfflineMode(true);
    for (int i = 0; i < 4; ++i) engine->onTick();
    EXPECT_TRUE(log.containing("WbStats: ").empty());
    engine->onTick();
    const auto stats = log.containing("WbStats: ");
    ASSERT_EQ(stats.size(), 1u);
    const std::string text = stats[0].text;
    const std::string tail =
        "] WbStats: sendBytes=0,recvBytes=0,recvMsgCnt=0,maxRecvMsgLen=0,curLocalCnt=11,curTotalCnt=12,"
        "curVisibleCnt=13,objMsgSendCnt=14,objMsgRecvCnt=15,actionCnt=0\n";
    EXPECT_NE(text.find("): [Orvane] [0x"), std::string::npos) << text;
    EXPECT_TRUE(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        << stats[0].text;
    for (int i = 0; i < 5; ++i) engine->onTick();
    EXPECT_EQ(log.containing("WbStats: ").size(), 2u);
}

// Three region changes before one tick are merged into one delivery that carries the last values.
// The second tick delivers nothing, because nothing is pending.
TEST(EngineTick, RegionChangesWithinOneTickAreDeliveredOnceWithTheLatestValues) {
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    engine->onDrawRgnUpdate({1, 1}, {10, 10}, {20, 20});
    engine->onDrawRgnUpdate({2, 2}, {10, 10}, {20, 20});
    engine->onDrawRgnUpdate({3, 3}, {30, 40}, {50, 60});
    engine->onTick();
    engine->onTick();
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        ASSERT_EQ(sink.viewUpdates.size(), 1u);
        const float expected[6] = {3, 3, 30, 40, 50, 60};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(sink.viewUpdates[0].values[i], expected[i]);
    }
    // The same region again marks nothing pending.
    engine->onDrawRgnUpdate({3, 3}, {30, 40}, {50, 60});
    engine->onTick();
    std::lock_guard<std::mutex> lock(sink.mutex);
    EXPECT_EQ(sink.viewUpdates.size(), 1u);
}

// The first delivery reports a new region from inside the hook. The second tick delivers that
// region, which brings the count to 2.
TEST(EngineTick, ASinkMayCallBackIntoTheEngineFromItsReport) {
    RecordingEngineSink sink;
    auto engine = makeEngine(&sink);
    COrvaneWbEngineImpl* raw = engine.get();
    int reports = 0;
    sink.onViewUpdated = [&] {
        // Reporting a new region from inside the delivery must not wait on the engine.
        if (++reports == 1) raw->onDrawRgnUpdate({9, 9}, {9, 9}, {9, 9});
    };
    engine->onDrawRgnUpdate({1, 1}, {1, 1}, {1, 1});
    engine->onTick();
    engine->onTick();
    EXPECT_EQ(reports, 2);
}

}  // namespace
