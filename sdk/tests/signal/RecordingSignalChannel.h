// A host channel for tests: records every call with its texts (null written as "<null>"), answers
// each request with a settable result and each base builder with a settable text.
#pragma once

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kelvo::testing {

// One recorded call: the method's name and its arguments as text in argument order. The defaulted
// equality lets a test compare whole call lists with EXPECT_EQ.
struct ChannelCall {
  std::string kind;
  std::vector<std::string> fields;
  bool operator==(const ChannelCall&) const = default;
};

// googletest finds this overload by argument-dependent lookup and uses it to print a call in a
// failed comparison, for example join(t, c, <null>, x), instead of raw bytes.
inline void PrintTo(const ChannelCall& call, std::ostream* out) {
  *out << call.kind << "(";
  for (size_t i = 0; i < call.fields.size(); ++i) {
    *out << (i > 0 ? ", " : "") << call.fields[i];
  }
  *out << ")";
}

// Writes a null pointer as "<null>" so that a null field and an empty one stay distinguishable in
// the record. Building a std::string from a null pointer would be undefined behaviour.
inline std::string textOf(const char* text) { return text != nullptr ? text : "<null>"; }

class RecordingSignalChannel : public IKelvoSignalChannel {
 public:
  // The text every base builder returns; nullopt builds a KLString from a null pointer.
  void setBaseText(std::optional<std::string> text) { baseText_ = std::move(text); }
  // record returns this value from every int-returning override, so one setting makes all requests
  // answer with that code. It starts at 0.
  void setResult(int result) { result_ = result; }

  // Returns a copy taken under the mutex, so the caller can inspect it while other threads keep
  // recording.
  std::vector<ChannelCall> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  void clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
  }

  // Only stores the pointer, which is not owned. sink() hands it back so a test can make
  // deliveries through it.
  void setSink(IKelvoSignalChannelSink* sink) override { sink_ = sink; }
  IKelvoSignalChannelSink* sink() const { return sink_; }

  // Each request pointer is dereferenced without a check, so callers must pass a non-null request.
  int join(const SignalJoinReq* r) override {
    return record("join", {textOf(r->tag), textOf(r->channel), textOf(r->customizationParticipantId),
                           textOf(r->types)});
  }
  int leave(const SignalBasicReq* r) override {
    return record("leave", {textOf(r->tag), textOf(r->channel), textOf(r->pid)});
  }
  int clear(const SignalClearReq* r) override {
    return record("clear", {textOf(r->tag), textOf(r->channel), textOf(r->clearType), textOf(r->messageType),
                            textOf(r->messages), textOf(r->clearSubType), textOf(r->id)});
  }
  int sync(const SignalSyncReq* r) override {
    // finalState is written as "true" or "false" so that every field in the record is a string.
    return record("sync", {textOf(r->tag), textOf(r->channel), textOf(r->pid), textOf(r->message),
                           r->finalState ? "true" : "false"});
  }
  // The three subscription calls record the same four fields and differ only in their kind.
  int subscribe(const SignalSubscribeReq* r) override { return subscription("subscribe", r); }
  int unsubscribe(const SignalSubscribeReq* r) override { return subscription("unsubscribe", r); }
  int refreshSubscription(const SignalSubscribeReq* r) override { return subscription("refreshSubscription", r); }
  int sendEventTracking(const SignalEventTrackingReq* r) override {
    return record("sendEventTracking", {textOf(r->tag), textOf(r->channel), textOf(r->log)});
  }
  KLString buildJoinRequest(const SignalRequestBaseParam* p) override { return base("buildJoinRequest", p); }
  KLString buildSyncRequest(const SignalRequestBaseParam* p) override { return base("buildSyncRequest", p); }
  KLString buildLeaveRequest(const SignalRequestBaseParam* p) override { return base("buildLeaveRequest", p); }
  // request takes its three texts as bare C strings, and any of them may be null.
  int request(const char* api, const char* body, const char* tag) override {
    return record("request", {textOf(api), textOf(body), textOf(tag)});
  }
  int stop(const SignalBasicReq* r) override {
    return record("stop", {textOf(r->tag), textOf(r->channel), textOf(r->pid)});
  }
  // Both command calls record the same seven fields. reserved is written in decimal.
  int sendCmdData(const SignalCmdReq* r) override { return command("sendCmdData", r); }
  int broadcastCmdData(const SignalCmdReq* r) override { return command("broadcastCmdData", r); }

 private:
  // Appends the call and reads result_ under one lock, so each call's record and its answer come
  // from the same moment.
  int record(const char* kind, std::vector<std::string> fields) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({kind, std::move(fields)});
    return result_;
  }
  int subscription(const char* kind, const SignalSubscribeReq* r) {
    return record(kind, {textOf(r->tag), textOf(r->channel), textOf(r->pid), textOf(r->types)});
  }
  int command(const char* kind, const SignalCmdReq* r) {
    return record(kind, {textOf(r->tag), textOf(r->channel), textOf(r->pid), textOf(r->to), textOf(r->cmd),
                         textOf(r->data), std::to_string(r->reserved)});
  }
  // The builders return a text rather than a code, so the result of record is discarded. With
  // baseText_ empty, the KLString is built from a null pointer.
  KLString base(const char* kind, const SignalRequestBaseParam* p) {
    record(kind, {textOf(p->channel), textOf(p->pid)});
    return KLString(baseText_ ? baseText_->c_str() : nullptr);
  }

  std::mutex mutex_;
  std::vector<ChannelCall> calls_;
  // The default base text every builder returns until setBaseText replaces it.
  std::optional<std::string> baseText_ = std::string(R"({"appId":"app","token":"t1"})");
  int result_ = 0;
  // Null until setSink is called.
  IKelvoSignalChannelSink* sink_ = nullptr;
};

}  // namespace kelvo::testing
