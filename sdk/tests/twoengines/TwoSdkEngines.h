// The fixture of the two-engine suites: SDK engines A and B on the real whiteboard engine, joined
// to "room1" through the fake signalling server, with a late joiner C when a test makes one. What
// the tests do with them: let every queued send, delivery and engine task run (settle), draw a
// stroke through a participant's input controller, find a participant's server id. Barriers (the
// engines' work loops, the server's drain) replace any waiting.
#pragma once

#include "FakeSignalServer.h"
#include "gray/KelvoGrayConfig.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionStates.h"
#include "twoengines/SdkParticipant.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kelvo::testing {

// How long a test waits for a host notification before it fails (a bound, not a timing).
constexpr auto kNotificationBound = std::chrono::seconds(60);

class TwoSdkEngines : public ::testing::Test {
 public:
  void SetUp() override {
    // Read when a session is made: a gap is found within a fifth of a second.
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "200");
    root = std::filesystem::temp_directory_path() / ("two_sdk_engines_" + std::to_string(::getpid()));
    configure();
    a = std::make_unique<SdkParticipant>(server, userIdA, root / "a");
    b = std::make_unique<SdkParticipant>(server, userIdB, root / "b");
    for (SdkParticipant* p : {a.get(), b.get()}) {
      ASSERT_EQ(p->engine().controller()->setWhiteboardViewSize({1280, 720}), 0);
      ASSERT_EQ(p->board->join("room1"), 0);
    }
    settle();
    ASSERT_EQ(a->session().sessionState(), kSessionJoined);
    ASSERT_EQ(b->session().sessionState(), kSessionJoined);
  }

  void TearDown() override {
    std::vector<SdkParticipant*> all;
    for (SdkParticipant* p : {a.get(), b.get(), c.get()}) {
      if (p != nullptr && p->sdk != nullptr) {
        all.push_back(p);
      }
    }
    for (SdkParticipant* p : all) {
      p->board->leave(0);
    }
    server.drain();
    for (SdkParticipant* p : all) {
      server.detach(p->endpoint);
      destroyKelvoEngine(&p->sdk);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // Gray values and server switches a suite sets before the participants are made.
  virtual void configure() {}

  // A's sends reach the server, the server's deliveries reach both, both engines apply them (a
  // participant whose SDK engine a test destroyed is left out).
  void settle() {
    for (int round = 0; round < 3; ++round) {
      drainEngines();
      ASSERT_TRUE(server.drain());
    }
    drainEngines();
  }
  void drainEngines() {
    for (SdkParticipant* p : {a.get(), b.get()}) {
      if (p->sdk != nullptr) {
        p->drain();
      }
    }
  }

  // C joins "room1" after A and B and has applied its join result.
  void joinLateJoiner() {
    c = std::make_unique<SdkParticipant>(server, "user_c", root / "c");
    ASSERT_EQ(c->engine().controller()->setWhiteboardViewSize({1280, 720}), 0);
    ASSERT_EQ(c->board->join("room1"), 0);
    settle();
    c->drain();
    ASSERT_EQ(c->session().sessionState(), kSessionJoined);
  }

  std::shared_ptr<IOvShapeObj> drawStroke(int points) { return drawStroke(*a, points); }
  static std::shared_ptr<IOvShapeObj> drawStroke(SdkParticipant& by, int points) {
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = by.engine().inputController();
    auto shape = input->onShapeDrawStart(kOvDrawPen, {40, 60});
    for (int i = 1; i < points; ++i) {
      EXPECT_EQ(input->onShapeDrawInProgress({40.0f + 10.0f * i, 60.0f + 5.0f * i}, false), 0);
    }
    EXPECT_EQ(input->onShapeDrawEnd({40.0f + 10.0f * points, 60.0f + 5.0f * points}), 0);
    return shape;
  }

  // The first image shape on the participant's current page.
  static std::shared_ptr<IOvShapeObj> imageOf(SdkParticipant& p) {
    for (const auto& shape : p.shapes()) {
      OvWbDrawType type{};
      shape->getType(type);
      if (type == kOvDrawImage) return shape;
    }
    return nullptr;
  }

  // What the server knows of a participant; nothing when it has not joined.
  std::optional<fakeserver::Participant> serverEntryOf(const SdkParticipant& p) const {
    for (const fakeserver::Participant& participant : server.participants()) {
      if (participant.user.userId == p.userId) {
        return participant;
      }
    }
    return std::nullopt;
  }
  // The server's participant id of a participant; empty when it has none.
  std::string pidOf(const SdkParticipant& p) const {
    const std::optional<fakeserver::Participant> entry = serverEntryOf(p);
    return entry ? entry->pid : "";
  }

  // The user ids of A and B; a suite may choose others in its constructor.
  std::string userIdA = "user_a";
  std::string userIdB = "user_b";
  fakeserver::FakeSignalServer server;
  std::filesystem::path root;
  std::unique_ptr<SdkParticipant> a;
  std::unique_ptr<SdkParticipant> b;
  std::unique_ptr<SdkParticipant> c;  // a late joiner, when a test makes one
};

}  // namespace kelvo::testing
