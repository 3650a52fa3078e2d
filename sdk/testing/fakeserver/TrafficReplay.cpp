/*
 * Rebuilds a recorded request and sends it through an IKelvoSignalChannel. Generic records go back
 * through request(path, body, tag) unchanged, while classic records have their JSON body parsed by
 * Fields and copied into the request struct for their kind. The struct's C-string pointers point
 * into the parsed JSON and the record's tag, so they are used only within the call.
 */
#include "TrafficReplay.h"

#include <nlohmann/json.hpp>

#include "ServerOptions.h"

namespace kelvo::fakeserver {

namespace {

using nlohmann::json;

// The record's fields keep their texts (and nulls) until the call returns.
class Fields {
 public:
  explicit Fields(const std::string& body) : fields_(json::parse(body, nullptr, false)) {
    // A body that fails to parse or is not an object is treated as having no fields, so every text
    // is null and every flag false.
    if (!fields_.is_object()) fields_ = json::object();
  }
  const char* text(const char* key) {
    const auto found = fields_.find(key);
    if (found == fields_.end() || !found->is_string()) return nullptr;
    // Points into fields_ and stays valid while this Fields lives; a missing or non-string field
    // gives nullptr.
    return found->get_ref<const std::string&>().c_str();
  }
  bool flag(const char* key) const {
    const auto found = fields_.find(key);
    // True only for a boolean true; a missing field or a string "true" gives false.
    return found != fields_.end() && found->is_boolean() && found->get<bool>();
  }

 private:
  json fields_;
};

int replayClassic(IKelvoSignalChannel& channel, const RecordedRequest& r) {
  Fields f(r.body);
  const char* tag = r.tag.c_str();
  // replayRequest has already checked that kind is present.
  switch (*r.kind) {
    case RequestKind::Join: {
      const SignalJoinReq req{tag, f.text("channel"), f.text("customizationParticipantId"), f.text("types")};
      return channel.join(&req);
    }
    case RequestKind::Leave:
    case RequestKind::Stop: {
      const SignalBasicReq req{tag, f.text("channel"), f.text("pid")};
      return *r.kind == RequestKind::Leave ? channel.leave(&req) : channel.stop(&req);
    }
    case RequestKind::Clear: {
      const SignalClearReq req{tag, f.text("channel"), f.text("clearType"), f.text("messageType"),
                               f.text("messages"), f.text("clearSubType"), f.text("id")};
      return channel.clear(&req);
    }
    case RequestKind::Sync: {
      const SignalSyncReq req{tag, f.text("channel"), f.text("pid"), f.text("message"), f.flag("finalState")};
      return channel.sync(&req);
    }
    case RequestKind::Subscribe:
    case RequestKind::Unsubscribe:
    case RequestKind::Refresh: {
      const SignalSubscribeReq req{tag, f.text("channel"), f.text("pid"), f.text("types")};
      if (*r.kind == RequestKind::Subscribe) return channel.subscribe(&req);
      return *r.kind == RequestKind::Unsubscribe ? channel.unsubscribe(&req) : channel.refreshSubscription(&req);
    }
    case RequestKind::EventTracking: {
      const SignalEventTrackingReq req{tag, f.text("channel"), f.text("log")};
      return channel.sendEventTracking(&req);
    }
    case RequestKind::SendCmd:
    case RequestKind::BroadcastCmd: {
      const SignalCmdReq req{tag, f.text("channel"), f.text("pid"), f.text("to"), f.text("cmd"), f.text("data"), 0};
      return *r.kind == RequestKind::SendCmd ? channel.sendCmdData(&req) : channel.broadcastCmdData(&req);
    }
  }
  // Kinds outside the cases above cannot be replayed in classic form.
  return kMalformedRequest;
}

}  // namespace

int replayRequest(IKelvoSignalChannel& channel, const RecordedRequest& request) {
  if (request.generic) return channel.request(request.path.c_str(), request.body.c_str(), request.tag.c_str());
  // A classic record with no kind has no request struct to rebuild.
  if (!request.kind) return kMalformedRequest;
  return replayClassic(channel, request);
}

}  // namespace kelvo::fakeserver
