// A host's channel calling an SDK engine's sink from many threads at once, and while the engine is
// being destroyed: every call returns, nothing escapes, and no call made after the destruction
// reaches the engine's objects.
#include "SdkLogLines.h"
#include "SignalSinkEngine.h"
#include "SignalTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace kelvo {
namespace {

using testing::SdkLogLines;
using testing::SignalSinkEngine;
using testing::signalPushText;
using testing::signalTagText;

constexpr int kThreads = 8;
const std::string kWbTag = signalTagText(0, "wb", "room1");
const std::string kAnnoTag = signalTagText(1, "anno", "room2");
const std::string kJoin = R"({"participant":{"participantId":"p2"},"subscriptionSnapshot":{"finalSequences":{"object":1},)"
                          R"("messages":"{\"object\":[\"m\"]}"}})";

// One round of results and deliveries of every kind, half of them malformed.
void oneRound(IKelvoSignalChannelSink& sink, int i) {
  const std::string& tag = i % 2 == 0 ? kWbTag : kAnnoTag;
  sink.onJoinResult(true, tag.c_str(), kJoin.c_str());
  sink.onJoinResult(i % 3 == 0, tag.c_str(), "not json");
  sink.onSyncResult(false, tag.c_str(), R"({"code":7})");
  sink.onLeaveResult(true, tag.c_str(), "{}");
  sink.onRefreshSubscriptionResult(true, tag.c_str(), kJoin.c_str());
  sink.onMessagePushRecv(signalPushText(i % 2 == 0 ? "room1" : "room2", "1",
                                        {{"messageType", "object"}, {"messages", {"m"}}, {"finalSequences", {i}}})
                             .c_str());
  sink.onDataRecv(tag.c_str(), R"({"type":"object"})", 17);
  sink.onCmdRecv(tag.c_str(), "p1", "c", 1, "d", 1);
}

TEST(HostileChannelThreads, ResultsFromEightThreadsAtOnceAllReachTheEngine) {
  SdkLogLines lines;
  SignalSinkEngine engine;
  constexpr int kRounds = 50;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) oneRound(engine.sink(), t + i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Each round's two join results are routed to an object and logged there.
  EXPECT_EQ(lines.count("[SIGNAL] onJoinResult, success"), static_cast<size_t>(2 * kThreads * kRounds));
  EXPECT_EQ(lines.count("[SIGNAL] Join resp, keys"), static_cast<size_t>(kThreads * kRounds));
}

TEST(HostileChannelThreads, ResultsWhileTheEngineIsDestroyedStopAtTheDestruction) {
  SdkLogLines lines;
  SignalSinkEngine engine;
  std::latch inFlight(kThreads);
  std::latch destroyed(1);
  std::atomic<bool> gone{false};
  // A response only sent after the destruction: its length marks its line.
  const std::string late(777, ' ');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      oneRound(engine.sink(), t);
      inFlight.count_down();
      for (int i = 0; !gone.load(); ++i) oneRound(engine.sink(), t + i);
      destroyed.wait();
      engine.sink().onLeaveResult(true, kWbTag.c_str(), late.c_str());
      oneRound(engine.sink(), t);
    });
  }
  inFlight.wait();
  const size_t before = lines.count("[SIGNAL] onJoinResult, success");
  engine.destroy();
  const size_t after = lines.count("[SIGNAL] onJoinResult, success");
  gone = true;
  destroyed.count_down();
  for (std::thread& thread : threads) thread.join();
  EXPECT_GE(before, static_cast<size_t>(2 * kThreads));
  EXPECT_EQ(lines.count("resp : length 777"), 0u);
  EXPECT_EQ(lines.count("[SIGNAL] onJoinResult, success"), after);
}

}  // namespace
}  // namespace kelvo
