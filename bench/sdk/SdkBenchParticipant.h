// One participant of the SDK benchmarks: an SDK engine on the real whiteboard engine, its
// endpoint of the fake signalling server and one whiteboard, with access to the session and the
// engine behind it (no windows). The benchmark thread plays the participant's engine work thread
// where it hands messages to the session's sink.
#pragma once

#include "FakeSignalServer.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"
#include "shapes/IOvShapeObj.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kelvo::bench {

class SdkBenchParticipant {
 public:
  // Makes the host's channel in front of the endpoint (it forwards to it); the endpoint itself when
  // not given. The channel must outlive the participant.
  using ChannelInFront = std::function<IKelvoSignalChannel*(IKelvoSignalChannel* endpoint)>;

  SdkBenchParticipant(fakeserver::FakeSignalServer& server, const std::string& user, const std::filesystem::path& cache,
                      const ChannelInFront& inFront = {})
      : server_(server), user_(user) {
    sdk_ = createKelvoEngine();
    endpoint_ = server.endpoint(user, "app");
    sdk_->setSignalChannel(inFront ? inFront(endpoint_) : endpoint_);
    std::filesystem::create_directories(cache);
    sdk_->setCachePath(cache.c_str());
    board_ = sdk_->createWhiteboard({"wb", 1280, 720});
    board_->setUserInfo({"app", user.c_str(), ("Name_" + user).c_str()});
    engine().controller()->setWhiteboardViewSize({1280, 720});
  }
  ~SdkBenchParticipant() {
    board_->leave(0);
    server_.drain();
    server_.detach(endpoint_);
    destroyKelvoEngine(&sdk_);
  }
  SdkBenchParticipant(const SdkBenchParticipant&) = delete;
  SdkBenchParticipant& operator=(const SdkBenchParticipant&) = delete;

  // Joins and waits until the join result has been applied; false when the session is not joined.
  bool join(const std::string& channel) {
    if (board_->join(channel.c_str()) != 0 || !server_.drain()) return false;
    drainEngine();
    return session().sessionState() == kSessionJoined;
  }

  KelvoSessionWhiteboard& session() { return *static_cast<KelvoWhiteboardImpl*>(board_)->session(); }
  COrvaneWbEngineImpl& engine() { return *dynamic_cast<COrvaneWbEngineImpl*>(session().engine()); }
  COrvaneWbControllerImpl& controller() { return *dynamic_cast<COrvaneWbControllerImpl*>(engine().controller().get()); }
  // Every task queued on the engine's work thread so far has run.
  void drainEngine() { engine().loop().sync([] {}); }
  // The shapes of the current page.
  size_t shapeCount() {
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    if (auto canvas = controller().getCurrentCanvas()) {
      canvas->getShapeObjList(orvane::UserID{"admin", "admin"}, kOrvaneClearShapes, shapes);
    }
    return shapes.size();
  }
  // The participant id the server gave this participant's last join ("" before one).
  std::string pid() const {
    std::string found;
    for (const fakeserver::Participant& p : server_.participants()) {
      if (p.user.userId == user_) found = p.pid;
    }
    return found;
  }
  const std::string& user() const { return user_; }

 private:
  fakeserver::FakeSignalServer& server_;
  const std::string user_;
  IKelvoEngine* sdk_ = nullptr;
  IKelvoSignalChannel* endpoint_ = nullptr;
  IKelvoWhiteboard* board_ = nullptr;
};

}  // namespace kelvo::bench
