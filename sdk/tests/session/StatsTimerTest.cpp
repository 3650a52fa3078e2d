// The session's statistics timer against the recording engine stand-in: each tick has the sequence
// loop ask the input controller for its drawing summary (the leave's report), stopping ends the
// ticks, a tick's report may call back into the timer, and the session goes with the timer running.
#include "session/DeliveringSession.h"

#include "RecordingEngine.h"
#include "gray/KelvoGrayConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

// Only bounds a failure.
constexpr auto kHangLimit = 30s;
constexpr uint32_t kTickMs = 1;

class StatsTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
  }
  void TearDown() override { RecordingEngine::instance().clear(); }

  // A future set once the drawing summary has been asked for `ticks` times; the threads it was
  // asked on are kept.
  std::future<void> afterSummaries(int ticks) {
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> done = reached->get_future();
    RecordingEngine::instance().setHook("input.getStats", [this, ticks, reached] {
      std::lock_guard<std::mutex> lock(mutex_);
      threads_.insert(std::this_thread::get_id());
      if (++summaries_ == ticks) {
        reached->set_value();
      }
    });
    return done;
  }

  std::mutex mutex_;
  int summaries_ = 0;
  std::set<std::thread::id> threads_;
};

TEST_F(StatsTimer, EveryTickSendsTheDrawingSummaryFromTheSequenceLoopUntilStopped) {
  DeliveringSession session("wb-1");
  session.allowFastStatsTicks();
  EXPECT_FALSE(session.statsTimerRunning());
  std::future<void> threeTicks = afterSummaries(3);
  session.startStatsTimer(kTickMs);
  EXPECT_TRUE(session.statsTimerRunning());
  session.startStatsTimer(kTickMs);  // running already: nothing more
  ASSERT_EQ(threeTicks.wait_for(kHangLimit), std::future_status::ready) << "no drawing summary was asked for";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(threads_, (std::set<std::thread::id>{session.sequenceThreadId()}));
  }
  session.stopStatsTimer();
  EXPECT_FALSE(session.statsTimerRunning());
  session.runOnSequenceWaiting([] { return 0; });  // reports queued before the stop have run
  // Started again after a stop, it ticks again.
  std::future<void> again = afterSummaries(summaries_ + 1);
  session.startStatsTimer(kTickMs);
  EXPECT_EQ(again.wait_for(kHangLimit), std::future_status::ready);
}

// The report of a tick stops the timer and starts it again (a host's channel called with the
// record may reach the session): no deadlock, and the timer runs on.
TEST_F(StatsTimer, ATicksReportMayStopAndStartTheTimer) {
  DeliveringSession session("wb-1");
  session.allowFastStatsTicks();
  auto restarted = std::make_shared<std::promise<void>>();
  std::future<void> done = restarted->get_future();
  std::atomic<int> ticks{0};
  RecordingEngine::instance().setHook("input.getStats", [&session, &ticks, restarted] {
    const int tick = ++ticks;
    if (tick == 1) {
      session.stopStatsTimer();
      session.startStatsTimer(kTickMs);
    } else if (tick == 2) {
      restarted->set_value();
    }
  });
  session.startStatsTimer(kTickMs);
  EXPECT_EQ(done.wait_for(kHangLimit), std::future_status::ready);
  EXPECT_TRUE(session.statsTimerRunning());
}

// The session is destroyed while the timer ticks every millisecond and its reports are queued on
// the sequence loop; the summary is never asked for after the engine is gone.
TEST_F(StatsTimer, TheSessionGoesWithTheTimerRunning) {
  for (int round = 0; round < 20; ++round) {
    auto session = std::make_unique<DeliveringSession>("wb-1");
    session->allowFastStatsTicks();
    std::future<void> ticking = afterSummaries(2);
    session->startStatsTimer(kTickMs);
    ASSERT_EQ(ticking.wait_for(kHangLimit), std::future_status::ready);
    session.reset();
    const std::vector<EngineCall> calls = RecordingEngine::instance().calls();
    size_t destroyedAt = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name == "destroyOrvaneWbEngine") {
        destroyedAt = i;
      }
    }
    ASSERT_LT(destroyedAt, calls.size());
    for (size_t i = destroyedAt; i < calls.size(); ++i) {
      EXPECT_NE(calls[i].name, "input.getStats") << "a summary after the engine was destroyed";
    }
    RecordingEngine::instance().clear();
    std::lock_guard<std::mutex> lock(mutex_);
    summaries_ = 0;
  }
}

// A period of 0 (or a few milliseconds) would run the report every millisecond: the period has the
// sequence check's floor.
TEST_F(StatsTimer, APeriodBelowTheFloorGetsTheFloor) {
  for (uint32_t period : {0u, 1u, 99u}) {
    DeliveringSession session("wb-1");
    session.startStatsTimer(period);
    EXPECT_EQ(session.statsTimerPeriodMs(), 100u) << period;
  }
  DeliveringSession session("wb-1");
  session.startStatsTimer(250);
  EXPECT_EQ(session.statsTimerPeriodMs(), 250u);
}

}  // namespace
}  // namespace kelvo::testing
