// An in-process signalling service for tests, benchmarks and the demo. Each SDK engine gets its
// own endpoint (an IKelvoSignalChannel); the server keeps the participants of every channel, a
// sequence counter per (channel, message type), the latest version of every message, and answers
// requests the way a signalling service does: results to the sender, sync pushes to every
// participant subscribed to the type, clear pushes to every participant of the channel, the sender
// included in both.
//
// Threads: requests may come from any thread. They take the server's lock briefly and only queue
// what they cause; every result and push is made by one dispatcher thread, in the order the server
// handled the requests, after the request call has returned and with no lock held, so a sink may
// block or call back into the server from inside a delivery.
//
// Teardown: drain() waits until everything queued has been delivered; detach(endpoint) drops what
// is queued for an endpoint and forgets its sink (setSink(nullptr) forgets it too). Endpoints live
// as long as the server.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include "DeliveryControls.h"
#include "DeliveryDispatcher.h"
#include "FakeEndpoint.h"
#include "Participant.h"
#include "RequestProcessor.h"
#include "ServerOptions.h"
#include "ServerRequest.h"
#include "TrafficRecorder.h"

namespace kelvo::fakeserver {

class FakeSignalServer {
 public:
  FakeSignalServer();
  // Stops the dispatcher after the delivery it is making; nothing queued is delivered.
  ~FakeSignalServer();
  FakeSignalServer(const FakeSignalServer&) = delete;
  FakeSignalServer& operator=(const FakeSignalServer&) = delete;

  // A new endpoint for one SDK engine whose session user is (userId, appId).
  IKelvoSignalChannel* endpoint(const std::string& userId, const std::string& appId);

  // --- teardown
  // False at once when called on the dispatcher thread (from inside a delivery).
  bool drain();
  void detach(IKelvoSignalChannel* endpoint);

  // --- what the server answers
  void setTavrixMode(bool on);
  void setJoinBoardSize(int width, int height);
  void setUserInfoOnJoin(bool on);
  void setEchoToSender(bool on);

  // --- test controls
  // Manual mode: nothing is delivered until step() (one delivery, on the calling thread).
  void setManualMode(bool on);
  bool step();
  size_t pendingDeliveries() const;
  // The next request of this kind returns `code` and queues nothing.
  void refuseNext(RequestKind kind, int code = kRefusedByTest);
  // The next request of this kind is accepted and answered with success false and
  // {"code":code,"reason":reason}; nothing else happens.
  void failNext(RequestKind kind, std::string code, std::string reason);
  // The next result of this kind is kept until releaseDelayed (which queues every kept result).
  void delayNext(RequestKind kind);
  size_t releaseDelayed();
  void addPushRule(PushRule rule);
  void clearPushRules();
  // Queues the held pushes and those still waiting to be reordered.
  size_t releaseHeld();
  // A request's own results are delivered inside the request call, on the calling thread (pushes
  // and deliveries to other endpoints still go through the queue).
  void setInlineResults(bool on);
  // Queues any sink call on an endpoint, as given (null texts included).
  void inject(IKelvoSignalChannel* endpoint, Delivery delivery);

  // --- reading
  std::vector<Participant> participants() const;
  std::vector<TrackedEvent> events() const;
  std::vector<std::string> history(const std::string& channel, const std::string& type) const;
  int64_t currentSequence(const std::string& channel, const std::string& type) const;
  TrafficRecorder& traffic() { return recorder_; }
  // The endpoint's id as it appears in deliveries and the traffic record; 0 for an unknown one.
  EndpointId endpointId(IKelvoSignalChannel* endpoint) const;

  // --- called by the endpoints
  int handle(const FakeEndpoint& from, RequestKind kind, std::optional<ServerRequest> request);
  int handle(const FakeEndpoint& from, RecordedRequest raw, std::optional<ServerRequest> request);
  void setSink(EndpointId endpoint, IKelvoSignalChannelSink* sink);

 private:
  int handleLocked(const FakeEndpoint& from, const std::optional<ServerRequest>& request, RequestKind kind,
                   uint64_t batch, std::vector<Delivery>& inlineResults);
  void route(const Outcome& outcome, EndpointId sender, uint64_t batch, std::vector<Delivery>& inlineResults);
  // Queues the deliveries as one batch and returns how many there were.
  size_t queue(std::vector<Delivery> deliveries);

  TrafficRecorder recorder_;
  mutable std::mutex mutex_;
  ServerOptions options_;
  RequestProcessor processor_{options_};
  DeliveryControls controls_;
  bool inlineResults_ = false;
  std::vector<std::unique_ptr<FakeEndpoint>> endpoints_;
  // Last, so that it is destroyed first: its thread stops before anything it reaches goes away.
  DeliveryDispatcher dispatcher_{recorder_};
};

}  // namespace kelvo::fakeserver
