// What the fake server does for each request: participants, sequences, history, the event log,
// and the deliveries that answer the request. Not thread-safe: the server calls it under its lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Delivery.h"
#include "ParticipantRegistry.h"
#include "ServerOptions.h"
#include "ServerRequest.h"
#include "ServerTexts.h"
#include "SignalHistory.h"

namespace kelvo::fakeserver {

// One event-tracking upload.
struct TrackedEvent {
  std::string tag;
  std::string channel;
  std::string log;
};

struct Sender {
  EndpointId endpoint = 0;
  UserRef user;
};

struct Outcome {
  int code = 0;  // what the request call returns; nothing is delivered unless it is 0
  std::vector<Delivery> deliveries;
};

class RequestProcessor {
 public:
  explicit RequestProcessor(const ServerOptions& options) : options_(options) {}

  Outcome process(const ServerRequest& request, const Sender& sender);
  // The failure result a test asked for, in place of handling the request.
  Outcome fail(const ServerRequest& request, const Sender& sender, const std::string& code,
               const std::string& reason) const;

  const ParticipantRegistry& participants() const { return participants_; }
  const SignalHistory& history() const { return history_; }
  const std::vector<TrackedEvent>& events() const { return events_; }

 private:
  Outcome join(const ServerRequest& request, const Sender& sender);
  Outcome leave(const ServerRequest& request, const Sender& sender);
  Outcome sync(const ServerRequest& request, const Sender& sender);
  Outcome clear(const ServerRequest& request, const Sender& sender);
  Outcome subscription(const ServerRequest& request, const Sender& sender);
  Outcome sendCmd(const ServerRequest& request, const Sender& sender);
  Outcome broadcastCmd(const ServerRequest& request, const Sender& sender);
  Outcome track(const ServerRequest& request);

  Snapshot snapshotOf(const std::string& channel, const std::set<std::string>& types) const;
  void addJoinExtras(const Participant& joined, std::vector<Delivery>& out) const;
  // A push to every participant of the channel that `wants`, the sender only when echoed.
  template <typename Wants>
  void pushToChannel(const ServerRequest& request, const Sender& sender, const std::string& text, Wants wants,
                     std::vector<Delivery>& out) const;
  Delivery cmdResult(const ServerRequest& request, const Sender& sender, uint32_t reqId, int result) const;

  const ServerOptions& options_;
  ParticipantRegistry participants_;
  SignalHistory history_;
  std::vector<TrackedEvent> events_;
  uint32_t nextReqId_ = 1;
};

// The slot that answers a request of this kind in its form (onRequestResult for a generic one).
SinkSlot resultSlot(RequestKind kind, bool generic);
// A result of `request` to its sender.
Delivery resultDelivery(const ServerRequest& request, const Sender& sender, bool success, std::string resp);

}  // namespace kelvo::fakeserver
