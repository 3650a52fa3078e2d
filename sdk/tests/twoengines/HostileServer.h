// The two participants of the hostile-server tables: A draws on the real engine, and the test
// hands B's sink texts the way a broken host or server would, on the test's own thread (so an
// exception would reach it). What the tables share: making B miss the pushes of a stroke (the
// genuine message and numbers the hostile texts are made from), injecting, counting B's refresh
// requests, and the recovery (the next good push, then the refresh the sequence check sends).
#pragma once

#include "ServerTexts.h"
#include "twoengines/SequenceCheckWatch.h"
#include "twoengines/TwoSdkEngines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {

// A stroke of A whose pushes B missed: the message as the server keeps it and every number its
// pushes carried, in order.
struct MissedStroke {
  std::string message;
  std::vector<int64_t> numbers;
};

class HostileServer : public TwoSdkEngines {
 public:
  static constexpr const char* kChannel = "room1";
  static constexpr const char* kObject = "object";

  void SetUp() override {
    TwoSdkEngines::SetUp();
    checks = std::make_unique<SequenceCheckWatch>(static_cast<const KelvoSessionBase*>(&b->session()));
  }
  void TearDown() override {
    checks.reset();
    TwoSdkEngines::TearDown();
  }

  IKelvoSignalChannelSink& sinkOfB() { return *b->watch->sink(); }

  // A draws a stroke whose pushes to B are dropped.
  MissedStroke missStroke() {
    const int64_t before = server.currentSequence(kChannel, kObject);
    server.addPushRule(fakeserver::PushRule::matching(fakeserver::PushAction::Drop, pidOf(*b), "pushType"));
    EXPECT_NE(drawStroke(5), nullptr);
    settle();
    server.clearPushRules();
    MissedStroke missed;
    const std::vector<std::string> history = server.history(kChannel, kObject);
    if (!history.empty()) {
      missed.message = history.back();
    }
    for (int64_t n = before + 1; n <= server.currentSequence(kChannel, kObject); ++n) {
      missed.numbers.push_back(n);
    }
    EXPECT_FALSE(missed.numbers.empty());
    return missed;
  }

  // The push a correct server makes of the stroke's last message (its last number).
  static std::string genuinePush(const MissedStroke& missed) {
    return fakeserver::syncPushText(kChannel, kObject, missed.message, missed.numbers.back());
  }

  // Hands B's sink whatever `call` makes of it on this thread, then lets B's engine apply it.
  void inject(const std::function<void(IKelvoSignalChannelSink&)>& call) {
    EXPECT_NO_THROW(call(sinkOfB()));
    b->drain();
  }

  // The tag the server addresses B's whiteboard with where no request is answered.
  std::string joinTagOfB() const {
    const std::optional<fakeserver::Participant> entry = serverEntryOf(*b);
    return entry ? entry->joinTag : "";
  }

  // Refresh requests B has sent so far.
  size_t refreshesOfB() {
    const fakeserver::EndpointId id = server.endpointId(b->endpoint);
    size_t count = 0;
    for (const fakeserver::RecordedRequest& request : server.traffic().requests()) {
      count += request.endpoint == id && request.kind == fakeserver::RequestKind::Refresh ? 1 : 0;
    }
    return count;
  }

  // The next good push reaches B; when B still misses numbers, its check asks for a refresh
  // (`refreshed` was taken before the case) and the snapshot is applied. Afterwards B's board is
  // A's: nothing was lost.
  void recover(std::future<void>& refreshed, bool gapLeft) {
    ASSERT_NE(drawStroke(4), nullptr);
    settle();
    if (gapLeft) {
      ASSERT_EQ(refreshed.wait_for(std::chrono::minutes(1)), std::future_status::ready) << "no refresh";
      settle();
    }
    EXPECT_EQ(b->boardDigest(), a->boardDigest()) << "B lost what the server holds";
  }

  // A late joiner's board is the server's history: B must hold exactly that.
  void expectBHoldsTheHistory() {
    ASSERT_NO_FATAL_FAILURE(joinLateJoiner());
    EXPECT_EQ(b->boardDigest(), c->boardDigest());
  }

  std::unique_ptr<SequenceCheckWatch> checks;
};

}  // namespace kelvo::testing
