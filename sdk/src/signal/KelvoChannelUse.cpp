/*
 * Tracks which threads are inside which channel, so that replace() hands back the old channel only
 * when no other thread still calls into it. Constructing a Lease records an entry through
 * acquire(). Its destructor removes the entry through release(), which wakes replace().
 */
#include "signal/KelvoChannelUse.h"

#include "common/KelvoLog.h"

#include <algorithm>

namespace kelvo {

IKelvoSignalChannel* KelvoChannelUse::replace(IKelvoSignalChannel* channel) {
  std::unique_lock<std::mutex> lock(mutex_);
  IKelvoSignalChannel* previous = std::exchange(channel_, channel);
  // With no channel before, or the same one set again, nothing was replaced, so nothing is waited
  // for.
  if (previous == nullptr || previous == channel) {
    return previous;
  }
  const size_t inside = usesElsewhere(previous);
  if (inside == 0) {
    return previous;
  }
  lock.unlock();
  KELVO_LOG(LS_INFO) << "[SIGNAL] setSignalChannel waits for " << inside << " requests in the replaced channel";
  lock.lock();
  // Set again meanwhile, the channel is in use again and no longer waited for.
  released_.wait(lock, [&] { return channel_ == previous || usesElsewhere(previous) == 0; });
  return previous;
}

IKelvoSignalChannel* KelvoChannelUse::current() {
  std::lock_guard<std::mutex> lock(mutex_);
  return channel_;
}

IKelvoSignalChannel* KelvoChannelUse::acquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (channel_ != nullptr) {
    inUse_.emplace_back(channel_, std::this_thread::get_id());
  }
  return channel_;
}

void KelvoChannelUse::release(IKelvoSignalChannel* channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With two leases of one channel on one thread, each release removes only one entry.
  const auto mine = std::find(inUse_.begin(), inUse_.end(), std::make_pair(channel, std::this_thread::get_id()));
  if (mine != inUse_.end()) {
    inUse_.erase(mine);
  }
  released_.notify_all();
}

size_t KelvoChannelUse::usesElsewhere(IKelvoSignalChannel* channel) const {
  const std::thread::id me = std::this_thread::get_id();
  return static_cast<size_t>(std::count_if(inUse_.begin(), inUse_.end(), [&](const auto& use) {
    return use.first == channel && use.second != me;
  }));
}

}  // namespace kelvo
