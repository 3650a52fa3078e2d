// The sink harness on the real whiteboard engine: an SDK engine holding a whiteboard "wb" that has
// sent its join on channel "room1" and an annotation "anno" on "room2", each with the real engine
// and controller behind its session. What an input hands the sink goes the whole way: a join
// result is applied with its snapshot, pushes and data texts reach the controller. Before the
// engine is destroyed, every task the input queued on the sessions' sequence loops and the
// engines' work threads has run, so the controller has taken what it was given.
#pragma once

#include "RecordingSignalChannel.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoChannelIdSlot.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace kelvo::fuzzing {

class EngineSinkHarness {
 public:
  EngineSinkHarness() {
    engine_ = createKelvoEngine();
    if (engine_ == nullptr || engine_->setSignalChannel(&channel_) != 0 || channel_.sink() == nullptr) std::abort();
    engine_->setCachePath(cacheDir().c_str());
    IKelvoWhiteboard* board = engine_->createWhiteboard({"wb", 800, 600});
    IKelvoAnnotation* anno = engine_->createAnnotation({"anno", false, 0});
    if (board == nullptr || anno == nullptr) std::abort();
    board->setUserInfo({"app", "user_fuzz", "Fuzz"});
    anno->setUserInfo({"app", "user_fuzz", "Fuzz"});
    if (board->join("room1") != 0 || anno->join("room2") != 0) std::abort();
    auto* impl = static_cast<KelvoEngineImpl*>(engine_);
    impl->findWhiteboard("wb")->channelIdSlot().set("room1");
    impl->findAnnotation("anno")->channelIdSlot().set("room2");
    sink_ = channel_.sink();
  }
  ~EngineSinkHarness() {
    settle();
    destroyKelvoEngine(&engine_);
  }
  EngineSinkHarness(const EngineSinkHarness&) = delete;
  EngineSinkHarness& operator=(const EngineSinkHarness&) = delete;

  IKelvoSignalChannelSink& sink() { return *sink_; }

  // Every task queued so far on both sessions' sequence loops and both engines' work threads has
  // run (twice over, since a sequence task may queue engine work and the engine may report back).
  void settle() {
    auto* impl = static_cast<KelvoEngineImpl*>(engine_);
    for (int round = 0; round < 2; ++round) {
      settleSession(*impl->findWhiteboard("wb")->session());
      settleSession(*impl->findAnnotation("anno")->session());
    }
  }

 private:
  template <class Session>
  static void settleSession(Session& session) {
    session.runOnSequenceWaiting([] { return 0; });
    if (auto* engine = dynamic_cast<COrvaneWbEngineImpl*>(session.engine())) engine->loop().sync([] {});
  }

  // One cache directory for the process, made on first use.
  static const std::string& cacheDir() {
    static const std::string dir = [] {
      char path[] = "/tmp/zv_kelvo_engine_fuzz_XXXXXX";
      return std::string(mkdtemp(path) != nullptr ? path : "/tmp");
    }();
    return dir;
  }

  testing::RecordingSignalChannel channel_;
  IKelvoEngine* engine_ = nullptr;
  IKelvoSignalChannelSink* sink_ = nullptr;
};

}  // namespace kelvo::fuzzing
