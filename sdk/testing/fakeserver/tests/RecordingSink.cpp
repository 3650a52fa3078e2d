/*
 * Records every call the server makes on an IKelvoSignalChannelSink as a SinkCallRecord named by
 * its slot, and turns null C strings into "<null>". All callbacks go through record(): it stamps
 * the calling thread, appends under the mutex, copies the hook and runs it after releasing the
 * lock. The readers return copies, so tests can inspect the calls while deliveries continue on
 * other threads.
 */
#include "RecordingSink.h"

namespace kelvo::fakeserver::testing {

namespace {

// Building a std::string from a null pointer is undefined, so null arguments are recorded as the
// text "<null>".
std::string textOf(const char* text) { return text ? text : "<null>"; }

}  // namespace

// Returns a copy taken under the lock, so callers iterate without holding it.
std::vector<SinkCallRecord> RecordingSink::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Filters a snapshot from calls(); a delivery that arrives during the loop is not in the result.
std::vector<SinkCallRecord> RecordingSink::callsTo(const std::string& slot) const {
  std::vector<SinkCallRecord> out;
  for (const SinkCallRecord& call : calls()) {
    if (call.slot == slot) out.push_back(call);
  }
  return out;
}

std::vector<std::string> RecordingSink::pushes() const {
  std::vector<std::string> out;
  for (const SinkCallRecord& call : callsTo("onMessagePushRecv")) out.push_back(call.text);
  return out;
}

void RecordingSink::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

void RecordingSink::setHook(std::function<void(const SinkCallRecord&)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  hook_ = std::move(hook);
}

// The hook is copied under the lock, so a concurrent setHook cannot swap it mid-call. It runs
// after the lock is released, so a hook that reads this sink or triggers another delivery does not
// deadlock on the non-recursive mutex.
void RecordingSink::record(SinkCallRecord call) {
  call.thread = std::this_thread::get_id();
  std::function<void(const SinkCallRecord&)> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
    hook = hook_;
  }
  if (hook) hook(call);
}

// Shared by all nine result slots; `slot` is the literal slot name that callsTo matches on.
void RecordingSink::result(const char* slot, bool success, const char* tag, const char* resp) {
  SinkCallRecord call;
  call.slot = slot;
  call.success = success;
  call.tag = textOf(tag);
  call.text = textOf(resp);
  record(std::move(call));
}

void RecordingSink::onJoinResult(bool s, const char* t, const char* r) { result("onJoinResult", s, t, r); }
void RecordingSink::onLeaveResult(bool s, const char* t, const char* r) { result("onLeaveResult", s, t, r); }
void RecordingSink::onClearResult(bool s, const char* t, const char* r) { result("onClearResult", s, t, r); }
void RecordingSink::onSyncResult(bool s, const char* t, const char* r) { result("onSyncResult", s, t, r); }
void RecordingSink::onSubscribeResult(bool s, const char* t, const char* r) { result("onSubscribeResult", s, t, r); }
void RecordingSink::onUnSubscribeResult(bool s, const char* t, const char* r) {
  result("onUnSubscribeResult", s, t, r);
}
void RecordingSink::onRefreshSubscriptionResult(bool s, const char* t, const char* r) {
  result("onRefreshSubscriptionResult", s, t, r);
}
void RecordingSink::onRequestResult(bool s, const char* t, const char* r) { result("onRequestResult", s, t, r); }
void RecordingSink::onStopResult(bool s, const char* t, const char* r) { result("onStopResult", s, t, r); }

void RecordingSink::onMessagePushRecv(const char* data) {
  SinkCallRecord call;
  call.slot = "onMessagePushRecv";
  call.text = textOf(data);
  record(std::move(call));
}

void RecordingSink::onUserInfoUpdate(const char* tag, const KelvoUserInfo* items, size_t count) {
  SinkCallRecord call;
  call.slot = "onUserInfoUpdate";
  call.tag = textOf(tag);
  // A null `items` records no ids even when `count` is non-zero, and each null userId becomes
  // "<null>".
  for (size_t i = 0; items != nullptr && i < count; ++i) call.userIds.push_back(textOf(items[i].userId));
  record(std::move(call));
}

void RecordingSink::onStatusSync(const char* tag) {
  SinkCallRecord call;
  call.slot = "onStatusSync";
  call.tag = textOf(tag);
  record(std::move(call));
}

void RecordingSink::onDataRecv(const char* tag, const char* data, size_t len) {
  SinkCallRecord call;
  call.slot = "onDataRecv";
  call.tag = textOf(tag);
  // `text` is read up to its first NUL while `length` is kept exactly as passed, so the two need
  // not agree.
  call.text = textOf(data);
  call.length = len;
  record(std::move(call));
}

void RecordingSink::onCmdRecv(const char* tag, const char* from, const char* cmd, size_t cmdLen, const char* data,
                              size_t dataLen) {
  SinkCallRecord call;
  call.slot = "onCmdRecv";
  call.tag = textOf(tag);
  call.from = textOf(from);
  call.cmd = textOf(cmd);
  call.text = textOf(data);
  call.length = dataLen;
  call.cmdLength = cmdLen;
  record(std::move(call));
}

void RecordingSink::onSendCmdResult(const char* tag, const char* data, size_t len, uint32_t reqId, int result) {
  SinkCallRecord call;
  call.slot = "onSendCmdResult";
  call.tag = textOf(tag);
  call.text = textOf(data);
  call.length = len;
  call.reqId = reqId;
  call.result = result;
  record(std::move(call));
}

}  // namespace kelvo::fakeserver::testing
