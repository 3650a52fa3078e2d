// One participant of the two-engine tests: an SDK engine on the real whiteboard engine, its
// fake-server endpoint behind a refresh-watching channel (which keeps the sink the engine
// registered), one whiteboard and a host callback that lets a test wait for the host's
// notifications. No windows: the tests reach the session's engine through the public object's
// session accessor.
#pragma once

#include "FakeSignalServer.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionWhiteboard.h"
#include "shapes/IOvShapeObj.h"
#include "twoengines/ContentWatchHost.h"
#include "twoengines/RefreshWatchChannel.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::testing {

struct SdkParticipant {
  SdkParticipant(fakeserver::FakeSignalServer& server, const std::string& user, const std::filesystem::path& cache)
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

}  // namespace kelvo::testing
