// The fixture of the two-engine suites: SDK engines A and B on the real whiteboard engine, joined
// to "room1" through the fake signalling server, with a late joiner C when a test makes one. No
// windows: the tests reach a session's engine through the public object's session accessor.
// Barriers (the engines' work loops, the server's drain) replace any waiting.
#pragma once

#include "FakeSignalServer.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"
#include "shapes/IOvShapeObj.h"
#include "twoengines/ContentWatchHost.h"
#include "twoengines/RefreshWatchChannel.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvo::testing {

using fakeserver::FakeSignalServer;

// One participant: its SDK engine, endpoint, whiteboard and the engine behind the session.
struct Participant {
  Participant(FakeSignalServer& server, const std::string& user, const std::filesystem::path& cache)
      : userId(user) {
    sdk = createKelvoEngine();
    endpoint = server.endpoint(user, "app");
    watch = std::make_unique<RefreshWatchChannel>(endpoint);
    sdk->setSignalChannel(watch.get());
    std::filesystem::create_directories(cache);
    sdk->setCachePath(cache.c_str());
    board = sdk->createWhiteboard({"wb", 1280, 720});
    board->setUserInfo({"app", userId.c_str(), ("Name_" + userId).c_str()});
    board->setCallback(&host);
  }

  KelvoSessionWhiteboard& session() { return *static_cast<KelvoWhiteboardImpl*>(board)->session(); }
  COrvaneWbEngineImpl& engine() { return *dynamic_cast<COrvaneWbEngineImpl*>(session().engine()); }
  // Every operation posted to the session's sequence loop and every task queued on the engine's
  // work thread so far has run.
  void drain() {
    ASSERT_EQ(session().runOnSequenceWaiting([] { return 0; }), 0);
    ASSERT_EQ(engine().loop().sync([] {}), 0);
  }
  std::shared_ptr<IOrvaneWbCanvas> canvas() {
    auto* controller = dynamic_cast<COrvaneWbControllerImpl*>(engine().controller().get());
    return controller != nullptr ? controller->getCurrentCanvas() : nullptr;
  }
  std::shared_ptr<IOvShapeObj> shape(const OvShapeID& id) {
    auto current = canvas();
    return current ? current->getShapeObj(id) : nullptr;
  }
  // Every shape of the current page.
  std::vector<std::shared_ptr<IOvShapeObj>> shapes() {
    std::vector<std::shared_ptr<IOvShapeObj>> found;
    if (auto current = canvas()) {
      current->getShapeObjList(orvane::UserID{"admin", "admin"}, kOrvaneClearShapes, found);
    }
    return found;
  }
  // Every shape of the current page as id, creator and points, sorted by id.
  std::string boardDigest() {
    std::vector<std::string> lines;
    for (const auto& shape : shapes()) {
      std::ostringstream line;
      const OvShapeID id = shape->getShapeId();
      line << id.id << " " << id.user.userId << "/" << id.user.appId;
      std::vector<float> points;
      shape->getPointData(points);
      for (float value : points) {
        line << " " << static_cast<int>(value * 100);
      }
      lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string digest;
    for (const std::string& line : lines) {
      digest += line + "\n";
    }
    return digest;
  }

  std::string userId;
  IKelvoEngine* sdk = nullptr;
  IKelvoSignalChannel* endpoint = nullptr;
  std::unique_ptr<RefreshWatchChannel> watch;
  IKelvoWhiteboard* board = nullptr;
  ContentWatchHost host;
};

// The participants' sends reach the server, the server's deliveries reach them all, and every
// engine has applied them.
inline void settle(FakeSignalServer& server, const std::vector<Participant*>& participants) {
  for (int round = 0; round < 3; ++round) {
    for (Participant* p : participants) {
      p->drain();
    }
    ASSERT_TRUE(server.drain());
  }
  for (Participant* p : participants) {
    p->drain();
  }
}

// How long a test waits for a host notification before it fails (a bound, not a timing).
constexpr auto kNotificationBound = std::chrono::seconds(60);

class TwoSdkEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read when a session is made: a gap is found within a fifth of a second.
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "200");
    root = std::filesystem::temp_directory_path() / ("two_sdk_engines_" + std::to_string(::getpid()));
    configure();
    a = std::make_unique<Participant>(server, "user_a", root / "a");
    b = std::make_unique<Participant>(server, "user_b", root / "b");
    for (Participant* p : {a.get(), b.get()}) {
      ASSERT_EQ(p->engine().controller()->setWhiteboardViewSize({1280, 720}), 0);
      ASSERT_EQ(p->board->join("room1"), 0);
    }
    settle();
    ASSERT_EQ(a->session().sessionState(), kSessionJoined);
    ASSERT_EQ(b->session().sessionState(), kSessionJoined);
  }

  void TearDown() override {
    std::vector<Participant*> all{a.get(), b.get()};
    if (c) {
      all.push_back(c.get());
    }
    for (Participant* p : all) {
      p->board->leave(0);
    }
    server.drain();
    for (Participant* p : all) {
      server.detach(p->endpoint);
      destroyKelvoEngine(&p->sdk);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // A's sends reach the server, the server's deliveries reach both, both engines apply them.
  void settle() { kelvo::testing::settle(server, {a.get(), b.get()}); }

  // Gray values and server switches a suite sets before the participants are made.
  virtual void configure() {}

  std::shared_ptr<IOvShapeObj> drawStroke(int points) { return drawStroke(*a, points); }
  static std::shared_ptr<IOvShapeObj> drawStroke(Participant& by, int points) {
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = by.engine().inputController();
    auto shape = input->onShapeDrawStart(kOvDrawPen, {40, 60});
    for (int i = 1; i < points; ++i) {
      EXPECT_EQ(input->onShapeDrawInProgress({40.0f + 10.0f * i, 60.0f + 5.0f * i}, false), 0);
    }
    EXPECT_EQ(input->onShapeDrawEnd({40.0f + 10.0f * points, 60.0f + 5.0f * points}), 0);
    return shape;
  }

  // The first image shape on the participant's current page.
  static std::shared_ptr<IOvShapeObj> imageOf(Participant& p) {
    for (const auto& shape : p.shapes()) {
      OvWbDrawType type{};
      shape->getType(type);
      if (type == kOvDrawImage) return shape;
    }
    return nullptr;
  }

  FakeSignalServer server;
  std::filesystem::path root;
  std::unique_ptr<Participant> a;
  std::unique_ptr<Participant> b;
  std::unique_ptr<Participant> c;  // a late joiner, when a test makes one
};

}  // namespace kelvo::testing
