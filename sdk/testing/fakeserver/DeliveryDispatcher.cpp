/*
 * Delivers queued sink calls on its own thread, in queue order. Callers open a batch, add
 * deliveries under it and then close it. The front entry waits while its batch is open, and
 * everything behind it waits too. Sinks are looked up per endpoint at delivery time;
 * setSink(nullptr) and detach block until no other thread is inside that endpoint's sink. In
 * manual mode the thread stays idle and step or drain deliver instead.
 */
#include "DeliveryDispatcher.h"

#include <algorithm>

#include "SinkCall.h"

namespace kelvo::fakeserver {

DeliveryDispatcher::DeliveryDispatcher(TrafficRecorder& recorder) : recorder_(recorder) {
  thread_ = std::thread([this] { run(); });
}

DeliveryDispatcher::~DeliveryDispatcher() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Deliveries still queued are discarded, not made, when the dispatcher is destroyed.
    queue_.clear();
  }
  workCv_.notify_all();
  idleCv_.notify_all();
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // destroyed from inside a delivery: the thread ends when that call returns
  } else {
    thread_.join();
  }
}

uint64_t DeliveryDispatcher::openBatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Ids only increase, so a closed batch's id is never handed out again.
  const uint64_t batch = nextBatch_++;
  openBatches_.insert(batch);
  return batch;
}

void DeliveryDispatcher::add(uint64_t batch, Delivery delivery) {
  std::lock_guard<std::mutex> lock(mutex_);
  // No notify here; closeBatch is what wakes the delivery thread.
  queue_.push_back(Entry{batch, std::move(delivery)});
}

void DeliveryDispatcher::closeBatch(uint64_t batch) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    openBatches_.erase(batch);
  }
  workCv_.notify_all();
  idleCv_.notify_all();
}

bool DeliveryDispatcher::frontReady() const {
  // Only the front is checked, so a ready entry queued behind an open batch's entry waits, and
  // queue order holds across batches.
  return !queue_.empty() && openBatches_.count(queue_.front().batch) == 0;
}

void DeliveryDispatcher::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    // In manual mode the thread wakes only to stop, leaving the queue to step and drain.
    workCv_.wait(lock, [this] { return stopping_ || (!manual_ && frontReady()); });
    if (stopping_) return;
    deliverFront(lock);
  }
}

void DeliveryDispatcher::deliverFront(std::unique_lock<std::mutex>& lock) {
  Delivery delivery = std::move(queue_.front().delivery);
  queue_.pop_front();
  // Lets drain on another thread see that a queued delivery is still in progress after it has left
  // the queue.
  const auto self = queuedRunning_.insert(std::this_thread::get_id());
  deliverUnlocked(lock, delivery);
  queuedRunning_.erase(self);
  idleCv_.notify_all();
}

void DeliveryDispatcher::deliverUnlocked(std::unique_lock<std::mutex>& lock, const Delivery& delivery) {
  const auto found = sinks_.find(delivery.endpoint);
  // A delivery for an endpoint with no sink, or a null sink, is skipped and not recorded.
  if (found == sinks_.end() || found->second == nullptr) return;
  IKelvoSignalChannelSink* sink = found->second;
  // Registered before unlocking, so setSink(nullptr) and detach can wait for this call to end.
  running_.push_back(Running{delivery.endpoint, std::this_thread::get_id()});
  // The lock is released for the sink call so the sink can call back into the dispatcher (add,
  // setSink, deliverNow) without deadlocking on mutex_.
  lock.unlock();
  recorder_.recordDelivery(delivery);
  try {
    callSink(*sink, delivery);
  } catch (...) {
    // A sink that throws must not end the dispatcher thread; the delivery counts as made.
  }
  lock.lock();
  // Matched by endpoint and thread, because the same endpoint can be running on several threads;
  // erasing one entry keeps nested calls balanced.
  const auto self = std::find_if(running_.begin(), running_.end(), [&](const Running& r) {
    return r.endpoint == delivery.endpoint && r.thread == std::this_thread::get_id();
  });
  if (self != running_.end()) running_.erase(self);
  idleCv_.notify_all();
}

// Runs on the caller's thread, bypassing the queue, batches and manual mode.
void DeliveryDispatcher::deliverNow(const Delivery& delivery) {
  std::unique_lock<std::mutex> lock(mutex_);
  deliverUnlocked(lock, delivery);
}

bool DeliveryDispatcher::runningOnOtherThread(EndpointId endpoint) const {
  const auto self = std::this_thread::get_id();
  return std::any_of(running_.begin(), running_.end(),
                     [&](const Running& r) { return r.endpoint == endpoint && r.thread != self; });
}

bool DeliveryDispatcher::queuedRunningOnOtherThread() const {
  const auto self = std::this_thread::get_id();
  // Ignores the calling thread, so drain called from inside a queued delivery does not wait on
  // itself.
  return std::any_of(queuedRunning_.begin(), queuedRunning_.end(), [&](std::thread::id t) { return t != self; });
}

void DeliveryDispatcher::waitUntilNotRunning(std::unique_lock<std::mutex>& lock, EndpointId endpoint) {
  // Only other threads count; otherwise a sink clearing itself from inside its own callback would
  // wait forever.
  idleCv_.wait(lock, [&] { return !runningOnOtherThread(endpoint); });
}

void DeliveryDispatcher::setSink(EndpointId endpoint, IKelvoSignalChannelSink* sink) {
  std::unique_lock<std::mutex> lock(mutex_);
  sinks_[endpoint] = sink;
  // Only clearing waits; replacing a sink does not wait for a call already running on the old one.
  if (sink == nullptr) waitUntilNotRunning(lock, endpoint);
}

void DeliveryDispatcher::detach(EndpointId endpoint) {
  std::unique_lock<std::mutex> lock(mutex_);
  sinks_.erase(endpoint);
  // The endpoint's queued deliveries are discarded rather than made.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Entry& e) { return e.delivery.endpoint == endpoint; }),
               queue_.end());
  waitUntilNotRunning(lock, endpoint);
  idleCv_.notify_all();
}

void DeliveryDispatcher::setManual(bool manual) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    manual_ = manual;
  }
  workCv_.notify_all();
}

bool DeliveryDispatcher::step() {
  std::unique_lock<std::mutex> lock(mutex_);
  // False when the queue is empty or the front's batch is still open; step works in either mode.
  if (!frontReady()) return false;
  deliverFront(lock);
  return true;
}

size_t DeliveryDispatcher::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

bool DeliveryDispatcher::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // From the delivery thread, waiting for the queue would wait on that thread itself.
  if (std::this_thread::get_id() == thread_.get_id()) return false;
  while (true) {
    // In manual mode drain does the delivering on this thread; otherwise it waits for the delivery
    // thread.
    if (manual_ && frontReady()) {
      deliverFront(lock);
      continue;
    }
    // Finished once nothing is queued and no queued delivery is running elsewhere; deliverNow
    // calls are not waited for. An entry stuck behind an open batch keeps drain waiting until a
    // closeBatch wakes it.
    if (stopping_ || (queue_.empty() && !queuedRunningOnOtherThread())) return true;
    idleCv_.wait(lock);
  }
}

}  // namespace kelvo::fakeserver
