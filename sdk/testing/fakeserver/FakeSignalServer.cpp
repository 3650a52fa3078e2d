/*
 * Handles every endpoint's request under one mutex. It opens a dispatcher batch, lets the controls
 * refuse or fail the request, and lets the processor compute an outcome. It then routes the
 * outcome's deliveries into the batch or into a list of inline results, and records the request.
 * After the lock is released, it makes the inline calls and closes the batch. Options, test
 * controls and reads take the same mutex, so they are ordered against requests.
 */
#include "FakeSignalServer.h"

namespace kelvo::fakeserver {

FakeSignalServer::FakeSignalServer() = default;

FakeSignalServer::~FakeSignalServer() = default;

// Ids follow creation order and start at 1 (first endpoint 1, second 2), leaving 0 for
// endpointId's unknown answer. endpoints_ only grows, so ids are not reused and the returned
// pointers stay valid while the server lives.
IKelvoSignalChannel* FakeSignalServer::endpoint(const std::string& userId, const std::string& appId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto id = static_cast<EndpointId>(endpoints_.size() + 1);
  endpoints_.push_back(std::make_unique<FakeEndpoint>(*this, id, UserRef{userId, appId}));
  return endpoints_.back().get();
}

EndpointId FakeSignalServer::endpointId(IKelvoSignalChannel* endpoint) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& owned : endpoints_) {
    if (owned.get() == endpoint) return owned->id();
  }
  return 0;
}

bool FakeSignalServer::drain() { return dispatcher_.drain(); }

// An endpoint this server did not create maps to 0 and is ignored.
void FakeSignalServer::detach(IKelvoSignalChannel* endpoint) {
  const EndpointId id = endpointId(endpoint);
  if (id != 0) dispatcher_.detach(id);
}

// No server lock is taken; the dispatcher's own lock orders this against deliveries.
void FakeSignalServer::setSink(EndpointId endpoint, IKelvoSignalChannelSink* sink) {
  dispatcher_.setSink(endpoint, sink);
}

void FakeSignalServer::setTavrixMode(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.tavrix = on;
}

void FakeSignalServer::setJoinBoardSize(int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.boardSize = std::make_pair(width, height);
}

void FakeSignalServer::setUserInfoOnJoin(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.userInfoOnJoin = on;
}

void FakeSignalServer::setEchoToSender(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.echoToSender = on;
}

void FakeSignalServer::setManualMode(bool on) { dispatcher_.setManual(on); }

bool FakeSignalServer::step() { return dispatcher_.step(); }

size_t FakeSignalServer::pendingDeliveries() const { return dispatcher_.pending(); }

void FakeSignalServer::refuseNext(RequestKind kind, int code) {
  std::lock_guard<std::mutex> lock(mutex_);
  controls_.refuseNext(kind, code);
}

void FakeSignalServer::failNext(RequestKind kind, std::string code, std::string reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  controls_.failNext(kind, std::move(code), std::move(reason));
}

void FakeSignalServer::delayNext(RequestKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  controls_.delayNext(kind);
}

void FakeSignalServer::addPushRule(PushRule rule) {
  std::lock_guard<std::mutex> lock(mutex_);
  controls_.addPushRule(std::move(rule));
}

void FakeSignalServer::clearPushRules() {
  std::lock_guard<std::mutex> lock(mutex_);
  controls_.clearPushRules();
}

// Callers hold mutex_, so the batch takes its place in the queue in server order. Opening and
// closing it at once makes it deliverable straight away.
size_t FakeSignalServer::queue(std::vector<Delivery> deliveries) {
  const uint64_t batch = dispatcher_.openBatch();
  for (Delivery& d : deliveries) dispatcher_.add(batch, std::move(d));
  dispatcher_.closeBatch(batch);
  // Moving the elements out leaves the vector's size unchanged, so this is still the count queued:
  // three released deliveries give 3.
  return deliveries.size();
}

size_t FakeSignalServer::releaseDelayed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue(controls_.releaseDelayed());
}

size_t FakeSignalServer::releaseHeld() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue(controls_.releaseHeld());
}

void FakeSignalServer::setInlineResults(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  inlineResults_ = on;
}

// endpointId locks mutex_ itself, so it must run before the lock_guard; std::mutex is not
// recursive. An unknown endpoint leaves the delivery addressed to endpoint 0.
void FakeSignalServer::inject(IKelvoSignalChannel* endpoint, Delivery delivery) {
  delivery.endpoint = endpointId(endpoint);
  std::lock_guard<std::mutex> lock(mutex_);
  queue({std::move(delivery)});
}

std::vector<Participant> FakeSignalServer::participants() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return processor_.participants().all();
}

std::vector<TrackedEvent> FakeSignalServer::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return processor_.events();
}

std::vector<std::string> FakeSignalServer::history(const std::string& channel, const std::string& type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return processor_.history().messages(channel, type);
}

int64_t FakeSignalServer::currentSequence(const std::string& channel, const std::string& type) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return processor_.history().currentSequence(channel, type);
}

// The typed-call path: the record starts with only the kind, and its path, tag and body are filled
// in from the request when there is one.
int FakeSignalServer::handle(const FakeEndpoint& from, RequestKind kind, std::optional<ServerRequest> request) {
  RecordedRequest raw;
  raw.kind = kind;
  return handle(from, std::move(raw), std::move(request));
}

// The batch is opened under the lock so that queue order is handling order. Inline results are
// made after the lock is released but before closeBatch. While this batch is open, the dispatcher
// holds back its queued deliveries and everything behind it, so the sender sees its inline results
// first.
int FakeSignalServer::handle(const FakeEndpoint& from, RecordedRequest raw, std::optional<ServerRequest> request) {
  std::vector<Delivery> inlineResults;
  uint64_t batch = 0;
  int code = kMalformedRequest;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch = dispatcher_.openBatch();
    // With no kind nothing is processed and code stays kMalformedRequest, yet the request is still
    // recorded below.
    if (raw.kind) code = handleLocked(from, request, *raw.kind, batch, inlineResults);
    if (request) {
      raw.path = request->path;
      raw.tag = request->tag;
      raw.body = request->recordedBody;
    }
    raw.endpoint = from.id();
    raw.result = code;
    recorder_.recordRequest(std::move(raw));
  }
  // Made on the calling thread with no server lock held, so the sink may call back into the
  // server.
  for (const Delivery& d : inlineResults) dispatcher_.deliverNow(d);
  dispatcher_.closeBatch(batch);
  return code;
}

int FakeSignalServer::handleLocked(const FakeEndpoint& from, const std::optional<ServerRequest>& request,
                                   RequestKind kind, uint64_t batch, std::vector<Delivery>& inlineResults) {
  // A refusal is taken before a failure. If both are armed for Sync, the next sync returns the
  // refusal code, and the failure stays armed for the sync after it. A refused request reaches
  // neither the processor nor the queue.
  if (!request) return kMalformedRequest;
  if (const auto refusal = controls_.takeRefusal(kind)) return *refusal;
  const Sender sender{from.id(), from.user()};
  const auto failure = controls_.takeFailure(kind);
  const Outcome outcome = failure ? processor_.fail(*request, sender, failure->first, failure->second)
                                  : processor_.process(*request, sender);
  // Only a zero code routes deliveries; any other outcome queues nothing.
  if (outcome.code == 0) route(outcome, sender.endpoint, batch, inlineResults);
  return outcome.code;
}

void FakeSignalServer::route(const Outcome& outcome, EndpointId sender, uint64_t batch,
                             std::vector<Delivery>& inlineResults) {
  for (const Delivery& d : outcome.deliveries) {
    // The delay check comes first, so a kept result is never made inline; releaseDelayed queues it
    // later.
    if (d.answers && controls_.delayResult(d)) continue;
    // Only results addressed to the sender go inline; a result for another endpoint is still
    // queued.
    if (d.answers && inlineResults_ && d.endpoint == sender) {
      inlineResults.push_back(d);
    } else if (d.isPush()) {
      // Push rules may turn one push into none or several deliveries, and all of them join this
      // request's batch.
      for (Delivery& routed : controls_.routePush(d)) dispatcher_.add(batch, std::move(routed));
    } else {
      dispatcher_.add(batch, d);
    }
  }
}

}  // namespace kelvo::fakeserver
