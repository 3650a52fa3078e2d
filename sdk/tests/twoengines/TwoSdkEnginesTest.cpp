// Two SDK engines A and B on the real whiteboard engine, joined to "room1" through the fake
// signalling server: what A draws and clears reaches B's board through A's session, the
// adaptor, the server's push and B's session. No windows: the tests reach a session's engine
// through the public object's session accessor. Barriers (the engines' work loops, the server's
// drain) replace any waiting.
#include "FakeSignalServer.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "shapes/IOvShapeObj.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using fakeserver::FakeSignalServer;

// One participant: its SDK engine, endpoint, whiteboard and the engine behind the session.
struct Participant {
  Participant(FakeSignalServer& server, const std::string& user, const std::filesystem::path& cache)
      : userId(user) {
    sdk = createKelvoEngine();
    endpoint = server.endpoint(user, "app");
    sdk->setSignalChannel(endpoint);
    std::filesystem::create_directories(cache);
    sdk->setCachePath(cache.c_str());
    board = sdk->createWhiteboard({"wb", 1280, 720});
    board->setUserInfo({"app", userId.c_str(), ("Name_" + userId).c_str()});
  }

  KelvoSessionWhiteboard& session() { return *static_cast<KelvoWhiteboardImpl*>(board)->session(); }
  COrvaneWbEngineImpl& engine() { return *dynamic_cast<COrvaneWbEngineImpl*>(session().engine()); }
  // Every task queued on the engine's work thread so far has run.
  void drain() { ASSERT_EQ(engine().loop().sync([] {}), 0); }
  std::shared_ptr<IOvShapeObj> shape(const OvShapeID& id) {
    auto* controller = dynamic_cast<COrvaneWbControllerImpl*>(engine().controller().get());
    auto canvas = controller != nullptr ? controller->getCurrentCanvas() : nullptr;
    return canvas ? canvas->getShapeObj(id) : nullptr;
  }

  std::string userId;
  IKelvoEngine* sdk = nullptr;
  IKelvoSignalChannel* endpoint = nullptr;
  IKelvoWhiteboard* board = nullptr;
};

class TwoSdkEngines : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("two_sdk_engines_" + std::to_string(::getpid()));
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
    for (Participant* p : {a.get(), b.get()}) {
      p->board->leave(0);
    }
    server.drain();
    for (Participant* p : {a.get(), b.get()}) {
      server.detach(p->endpoint);
      destroyKelvoEngine(&p->sdk);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // A's sends reach the server, the server's deliveries reach both, both engines apply them.
  void settle() {
    for (int round = 0; round < 3; ++round) {
      a->drain();
      b->drain();
      ASSERT_TRUE(server.drain());
    }
    a->drain();
    b->drain();
  }

  std::shared_ptr<IOvShapeObj> drawStroke(int points) {
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = a->engine().inputController();
    auto shape = input->onShapeDrawStart(kOvDrawPen, {40, 60});
    for (int i = 1; i < points; ++i) {
      EXPECT_EQ(input->onShapeDrawInProgress({40.0f + 10.0f * i, 60.0f + 5.0f * i}, false), 0);
    }
    EXPECT_EQ(input->onShapeDrawEnd({40.0f + 10.0f * points, 60.0f + 5.0f * points}), 0);
    return shape;
  }

  FakeSignalServer server;
  std::filesystem::path root;
  std::unique_ptr<Participant> a;
  std::unique_ptr<Participant> b;
};

TEST_F(TwoSdkEngines, AStrokeDrawnOnAReachesBWithItsIdCreatorAndPoints) {
  std::shared_ptr<IOvShapeObj> mine = drawStroke(12);
  ASSERT_NE(mine, nullptr);
  settle();
  const OvShapeID id = mine->getShapeId();
  EXPECT_EQ(id.user.userId, "user_a");
  std::shared_ptr<IOvShapeObj> theirs = b->shape(id);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->getUserId(), id.user);
  std::vector<float> sent;
  std::vector<float> received;
  mine->getPointData(sent);
  theirs->getPointData(received);
  ASSERT_EQ(received.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_NEAR(received[i], sent[i], 0.01) << i;
  }
}

TEST_F(TwoSdkEngines, AClearOfAsShapesByIdClearsThemOnB) {
  std::shared_ptr<IOvShapeObj> mine = drawStroke(6);
  ASSERT_NE(mine, nullptr);
  settle();
  const OvShapeID id = mine->getShapeId();
  ASSERT_NE(b->shape(id), nullptr);
  ASSERT_EQ(a->engine().clearUserShapeObj(id.user, true, kOrvaneClearShapes), 0);
  settle();
  EXPECT_EQ(a->shape(id), nullptr);
  EXPECT_EQ(b->shape(id), nullptr);
}

}  // namespace
}  // namespace kelvo::testing
