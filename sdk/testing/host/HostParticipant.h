// One participant as a host sets it up: its own SDK engine, its own fake-server endpoint (pushes
// are routed by channel id, so each participant needs an engine of its own), its user, cache
// directory and callback object. The order is the host's: createKelvoEngine, setSignalChannel,
// setCachePath, then the object with setUserInfo and setCallback; at the end leave (waiting for
// its result), drain and detach the endpoint, destroyKelvoEngine.
#pragma once

#include "FakeSignalServer.h"
#include "HostCallbacks.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <filesystem>
#include <string>

namespace kelvo::host {

class HostParticipant {
 public:
  HostParticipant(fakeserver::FakeSignalServer& server, std::string userId, std::filesystem::path cacheDir);
  // finish() when the host has not called it.
  ~HostParticipant();
  HostParticipant(const HostParticipant&) = delete;
  HostParticipant& operator=(const HostParticipant&) = delete;

  // The engine's whiteboard (or annotation) with this participant's user and callback object.
  IKelvoWhiteboard* makeWhiteboard(const char* id = "wb", uint32_t width = 1280, uint32_t height = 720);
  IKelvoAnnotation* makeAnnotation(const char* id, bool recvMode, int32_t layoutMode = 0);

  // join, then waits for its result; returns it (-100 when it hangs).
  int32_t join(const std::string& channel);
  // leave(0) on the object, waiting for its result (-100 when it hangs).
  int32_t leave();
  // Leaves (when joined), drains the server, detaches the endpoint and destroys the engine.
  void finish();

  // The pid the server gave this participant's join ("" before it).
  std::string pid() const;

  const std::string& userId() const { return userId_; }
  const std::filesystem::path& cacheDir() const { return cacheDir_; }
  IKelvoEngine* engine() const { return engine_; }
  IKelvoSignalChannel* endpoint() const { return endpoint_; }
  IKelvoSessionObject* object() const { return object_; }
  IKelvoWhiteboard* whiteboard() const { return whiteboard_; }
  IKelvoAnnotation* annotation() const { return annotation_; }
  // The record of the object's callbacks (whiteboard or annotation).
  CallbackLog& callbacks();
  WhiteboardCallbacks& whiteboardCallbacks() { return whiteboardCallbacks_; }
  AnnotationCallbacks& annotationCallbacks() { return annotationCallbacks_; }

 private:
  // A request's refusal, or the result it waits for: the (++count)-th entry of `results`.
  int32_t awaitResult(int32_t requested, std::vector<int32_t> CallbackRecord::*results, int& count);

  fakeserver::FakeSignalServer& server_;
  std::string userId_;
  std::string userName_;
  std::filesystem::path cacheDir_;
  IKelvoEngine* engine_ = nullptr;
  IKelvoSignalChannel* endpoint_ = nullptr;
  IKelvoSessionObject* object_ = nullptr;
  IKelvoWhiteboard* whiteboard_ = nullptr;
  IKelvoAnnotation* annotation_ = nullptr;
  WhiteboardCallbacks whiteboardCallbacks_;
  AnnotationCallbacks annotationCallbacks_;
  int joins_ = 0;
  int leaves_ = 0;
};

}  // namespace kelvo::host
