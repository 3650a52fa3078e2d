/*
 * Sets up one participant of a test: its engine, wired to its own fake-server endpoint and cache
 * directory, and one whiteboard or annotation object. join and leave send a request through that
 * object, then block in awaitResult until the matching callback result shows up in the callback
 * log. finish undoes the setup in reverse order and is safe to repeat.
 */
#include "HostParticipant.h"

namespace kelvo::host {

// userName_ is built from userId_ after the move, so userId_ must stay declared before userName_.
HostParticipant::HostParticipant(fakeserver::FakeSignalServer& server, std::string userId,
                                 std::filesystem::path cacheDir)
    : server_(server), userId_(std::move(userId)), userName_("Name_" + userId_), cacheDir_(std::move(cacheDir)) {
  engine_ = createKelvoEngine();
  endpoint_ = server_.endpoint(userId_, "app");
  engine_->setSignalChannel(endpoint_);
  // create_directories does nothing when the directory exists and throws when it cannot be made,
  // so setCachePath always gets an existing path.
  std::filesystem::create_directories(cacheDir_);
  engine_->setCachePath(cacheDir_.c_str());
}

HostParticipant::~HostParticipant() { finish(); }

IKelvoWhiteboard* HostParticipant::makeWhiteboard(const char* id, uint32_t width, uint32_t height) {
  whiteboard_ = engine_->createWhiteboard({id, width, height});
  if (whiteboard_ != nullptr) {
    // object_ holds whichever object was made last, and join and leave act on it.
    object_ = whiteboard_;
    whiteboard_->setUserInfo({"app", userId_.c_str(), userName_.c_str()});
    whiteboard_->setCallback(&whiteboardCallbacks_);
  }
  return whiteboard_;
}

IKelvoAnnotation* HostParticipant::makeAnnotation(const char* id, bool recvMode, int32_t layoutMode) {
  annotation_ = engine_->createAnnotation({id, recvMode, layoutMode});
  if (annotation_ != nullptr) {
    object_ = annotation_;
    annotation_->setUserInfo({"app", userId_.c_str(), userName_.c_str()});
    annotation_->setCallback(&annotationCallbacks_);
  }
  return annotation_;
}

CallbackLog& HostParticipant::callbacks() {
  // Once an annotation exists its log is used, even when a whiteboard was also made.
  return annotation_ != nullptr ? annotationCallbacks_.log() : whiteboardCallbacks_.log();
}

int32_t HostParticipant::join(const std::string& channel) {
  if (object_ == nullptr) {
    return kKelvoMissing;
  }
  return awaitResult(object_->join(channel.c_str()), &CallbackRecord::joinResults, joins_);
}

int32_t HostParticipant::leave() {
  if (object_ == nullptr) {
    return kKelvoMissing;
  }
  return awaitResult(object_->leave(0), &CallbackRecord::leaveResults, leaves_);
}

// A nonzero request result comes back at once and is not counted; on 0, count goes up first, so a
// second accepted join waits for the second joinResults entry.
int32_t HostParticipant::awaitResult(int32_t requested, std::vector<int32_t> CallbackRecord::*results, int& count) {
  if (requested != 0) {
    return requested;
  }
  return callbacks().waitForNth(results, static_cast<size_t>(++count));
}

void HostParticipant::finish() {
  if (engine_ == nullptr) {
    return;
  }
  // joins_ and leaves_ count only accepted requests, so a participant that joined and never left
  // gets one leave here.
  if (joins_ > leaves_) {
    leave();
  }
  server_.drain();
  server_.detach(endpoint_);
  destroyKelvoEngine(&engine_);
  // Cleared so a later join or leave returns kKelvoMissing instead of reaching an object of the
  // destroyed engine.
  object_ = nullptr;
  whiteboard_ = nullptr;
  annotation_ = nullptr;
}

std::string HostParticipant::pid() const {
  for (const fakeserver::Participant& participant : server_.participants()) {
    if (participant.user.userId == userId_) {
      return participant.pid;
    }
  }
  // Also empty when the server lists no participant with this user id.
  return "";
}

}  // namespace kelvo::host
