// The fake server's outgoing side: one FIFO queue of sink calls and the one thread that makes
// them, plus the sink registered by each endpoint.
//
// Deliveries are queued in batches. A request opens its batch under the server's lock (so the
// queue order is the order in which the server handled the requests) and closes it just before the
// request call returns; the dispatcher never passes an open batch, so no delivery is made while
// the request that caused it is still being handled. No lock is held while a sink runs.
//
// A sink is withdrawn by setSink(endpoint, nullptr) or detach(endpoint): afterwards no new call on
// it starts, and both wait for a call to it still running on another thread (never for one running
// on the calling thread, so a sink may withdraw itself from inside a delivery).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include "Delivery.h"
#include "TrafficRecorder.h"

namespace kelvo::fakeserver {

class DeliveryDispatcher {
 public:
  explicit DeliveryDispatcher(TrafficRecorder& recorder);
  // Stops the thread after the delivery it is making; what is still queued is dropped.
  ~DeliveryDispatcher();
  DeliveryDispatcher(const DeliveryDispatcher&) = delete;
  DeliveryDispatcher& operator=(const DeliveryDispatcher&) = delete;

  uint64_t openBatch();
  void add(uint64_t batch, Delivery delivery);
  void closeBatch(uint64_t batch);

  // Makes the call at once on the calling thread, bypassing the queue.
  void deliverNow(const Delivery& delivery);

  void setSink(EndpointId endpoint, IKelvoSignalChannelSink* sink);
  // Drops what is queued for the endpoint and forgets its sink.
  void detach(EndpointId endpoint);

  // Manual mode: the thread makes no call; step() makes the next one on the caller's thread.
  void setManual(bool manual);
  // False when nothing deliverable is queued.
  bool step();
  size_t pending() const;
  // Waits until the queue is empty and no queued delivery is running (in manual mode it makes the
  // queued calls itself). Returns false at once on the dispatcher thread, where it could not end.
  bool drain();

 private:
  struct Entry {
    uint64_t batch;
    Delivery delivery;
  };
  struct Running {
    EndpointId endpoint;
    std::thread::id thread;
  };

  void run();
  bool frontReady() const;
  // Pops the front entry and makes its call with the lock released; the lock is held again on return.
  void deliverFront(std::unique_lock<std::mutex>& lock);
  void deliverUnlocked(std::unique_lock<std::mutex>& lock, const Delivery& delivery);
  void waitUntilNotRunning(std::unique_lock<std::mutex>& lock, EndpointId endpoint);
  bool runningOnOtherThread(EndpointId endpoint) const;
  bool queuedRunningOnOtherThread() const;

  TrafficRecorder& recorder_;
  mutable std::mutex mutex_;
  std::condition_variable workCv_;
  std::condition_variable idleCv_;
  std::deque<Entry> queue_;
  std::set<uint64_t> openBatches_;
  uint64_t nextBatch_ = 1;
  std::map<EndpointId, IKelvoSignalChannelSink*> sinks_;
  std::vector<Running> running_;
  std::multiset<std::thread::id> queuedRunning_;  // threads making a call taken from the queue
  bool manual_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace kelvo::fakeserver
