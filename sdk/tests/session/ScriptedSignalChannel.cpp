#include "session/ScriptedSignalChannel.h"

namespace kelvo::testing {

namespace {
// Null C strings are recorded as "(null)", so an unset field can still be compared as text.
std::string text(const char* value) { return value != nullptr ? value : "(null)"; }
}  // namespace

std::vector<ChannelRequest> ScriptedSignalChannel::requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Filters a copy that requests() takes under the lock, so no lock is held while filtering.
std::vector<ChannelRequest> ScriptedSignalChannel::requestsOf(const std::string& kind) {
  std::vector<ChannelRequest> found;
  for (const ChannelRequest& request : requests()) {
    if (request.kind == kind) {
      found.push_back(request);
    }
  }
  return found;
}

void ScriptedSignalChannel::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

void ScriptedSignalChannel::scriptResult(const std::string& kind, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  results_[kind] = result;
}

// A later call for the same kind replaces a step that has not run yet.
void ScriptedSignalChannel::duringNext(const std::string& kind, Step step) {
  std::lock_guard<std::mutex> lock(mutex_);
  once_[kind] = std::move(step);
}

void ScriptedSignalChannel::onEach(const std::string& kind, Step step) {
  std::lock_guard<std::mutex> lock(mutex_);
  each_[kind] = std::move(step);
}

int ScriptedSignalChannel::handle(ChannelRequest request) {
  Step once;
  Step each;
  int result = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kind is copied before the request is moved into the record, because request.kind is unusable
    // after the move.
    const std::string kind = request.kind;
    requests_.push_back(std::move(request));
    // The once step is moved out and erased so it serves exactly one request; the each step below
    // is copied and stays.
    if (auto found = once_.find(kind); found != once_.end()) {
      once = std::move(found->second);
      once_.erase(found);
    }
    if (auto found = each_.find(kind); found != each_.end()) {
      each = found->second;
    }
    if (auto found = results_.find(kind); found != results_.end()) {
      result = found->second;
    }
  }
  // Steps run after the lock is released, once before each, so a step may call back into this
  // channel without deadlocking on the non-recursive mutex.
  if (once) {
    once();
  }
  if (each) {
    each();
  }
  return result;
}

int ScriptedSignalChannel::join(const SignalJoinReq* req) {
  return handle({"join", text(req->tag), text(req->channel), text(req->types), text(req->customizationParticipantId)});
}
int ScriptedSignalChannel::leave(const SignalBasicReq* req) {
  return handle({"leave", text(req->tag), text(req->channel), "", text(req->pid)});
}
int ScriptedSignalChannel::clear(const SignalClearReq* req) {
  // Detail example: clearType "2", clearSubType null, messageType "m", id "x" gives
  // "2/(null)/m/x".
  return handle({"clear", text(req->tag), text(req->channel), text(req->messages),
                 text(req->clearType) + "/" + text(req->clearSubType) + "/" + text(req->messageType) + "/" +
                     text(req->id)});
}
int ScriptedSignalChannel::sync(const SignalSyncReq* req) {
  // The boolean finalState is kept in detail as "final" or "interim".
  return handle({"sync", text(req->tag), text(req->channel), text(req->message), req->finalState ? "final" : "interim"});
}
int ScriptedSignalChannel::subscribe(const SignalSubscribeReq* req) {
  return handle({"subscribe", text(req->tag), text(req->channel), text(req->types), ""});
}
int ScriptedSignalChannel::unsubscribe(const SignalSubscribeReq* req) {
  return handle({"unsubscribe", text(req->tag), text(req->channel), text(req->types), ""});
}
int ScriptedSignalChannel::refreshSubscription(const SignalSubscribeReq* req) {
  return handle({"refresh", text(req->tag), text(req->channel), text(req->types), ""});
}
int ScriptedSignalChannel::sendEventTracking(const SignalEventTrackingReq* req) {
  return handle({"eventtracking", text(req->tag), text(req->channel), text(req->log), ""});
}
// Build calls return "{}" and bypass handle, so they never appear in requests().
KLString ScriptedSignalChannel::buildJoinRequest(const SignalRequestBaseParam*) { return KLString("{}"); }
KLString ScriptedSignalChannel::buildSyncRequest(const SignalRequestBaseParam*) { return KLString("{}"); }
KLString ScriptedSignalChannel::buildLeaveRequest(const SignalRequestBaseParam*) { return KLString("{}"); }
int ScriptedSignalChannel::request(const char* api, const char* body, const char* tag) {
  // Generic requests record the api in detail, the body in text and an empty channel.
  return handle({"request", text(tag), "", text(body), text(api)});
}
int ScriptedSignalChannel::stop(const SignalBasicReq* req) {
  return handle({"stop", text(req->tag), text(req->channel), "", text(req->pid)});
}
int ScriptedSignalChannel::sendCmdData(const SignalCmdReq* req) {
  return handle({"cmd", text(req->tag), text(req->channel), text(req->data), text(req->cmd)});
}
int ScriptedSignalChannel::broadcastCmdData(const SignalCmdReq* req) {
  return handle({"broadcast", text(req->tag), text(req->channel), text(req->data), text(req->cmd)});
}

}  // namespace kelvo::testing
