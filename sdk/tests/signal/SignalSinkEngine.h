// An SDK engine on the recording engine stand-in, holding a whiteboard "wb" on channel "room1" and
// an annotation "anno" on channel "room2", with a recording channel whose sink tests and fuzz
// harnesses call as a host's channel would.
#pragma once

#include "RecordingSignalChannel.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoChannelIdSlot.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdlib>

namespace kelvo::testing {

class SignalSinkEngine {
 public:
  SignalSinkEngine() {
    engine_ = createKelvoEngine();
    if (engine_ == nullptr) std::abort();
    auto* impl = static_cast<KelvoEngineImpl*>(engine_);
    if (impl->createWhiteboard({"wb", 800, 600}) == nullptr) std::abort();
    if (impl->createAnnotation({"anno", false, 0}) == nullptr) std::abort();
    impl->findWhiteboard("wb")->channelIdSlot().set("room1");
    impl->findAnnotation("anno")->channelIdSlot().set("room2");
    if (engine_->setSignalChannel(&channel_) != 0 || channel_.sink() == nullptr) std::abort();
    sink_ = channel_.sink();
  }
  ~SignalSinkEngine() { destroy(); }
  SignalSinkEngine(const SignalSinkEngine&) = delete;
  SignalSinkEngine& operator=(const SignalSinkEngine&) = delete;

  // The sink the engine registered; it stays callable after destroy(), as a host may still hold it.
  IKelvoSignalChannelSink& sink() { return *sink_; }
  void destroy() {
    if (engine_ != nullptr) destroyKelvoEngine(&engine_);
  }

 private:
  RecordingSignalChannel channel_;
  IKelvoEngine* engine_ = nullptr;
  IKelvoSignalChannelSink* sink_ = nullptr;
};

}  // namespace kelvo::testing
