// The host's channel of one signalling adaptor and the requests using it. A request holds a Lease
// from reading the channel pointer until its channel call has returned. replace() swaps the
// channel and then waits until no request on another thread still uses the channel it replaced,
// so once it returns nothing is inside that channel and nothing will enter it: the host may free
// it. Requests on the replacing thread itself are not waited for (a replacement made from inside a
// request, or from a callback running on a thread that is inside one, would wait for itself).
#pragma once

#include "common/KelvoCallOut.h"

#include <zorviwhiteboard/IKelvoSignalChannel.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo {

class KelvoChannelUse {
 public:
  class Lease {
   public:
    explicit Lease(KelvoChannelUse& use) : use_(&use), channel_(use.acquire()) {}
    Lease(Lease&& other) noexcept : use_(other.use_), channel_(std::exchange(other.channel_, nullptr)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (channel_ != nullptr) {
        use_->release(channel_);
      }
    }
    // False when no channel is set.
    explicit operator bool() const { return channel_ != nullptr; }
    IKelvoSignalChannel* operator->() const { return channel_; }
    IKelvoSignalChannel& operator*() const { return *channel_; }

   private:
    KelvoChannelUse* use_;
    IKelvoSignalChannel* channel_;
    // The channel call is a call out of the library on this thread.
    KelvoCallOut callOut_;
  };

  // Sets the channel (null allowed) and returns the earlier one once no request on another thread
  // uses it any more.
  IKelvoSignalChannel* replace(IKelvoSignalChannel* channel);
  IKelvoSignalChannel* current();

 private:
  IKelvoSignalChannel* acquire();
  void release(IKelvoSignalChannel* channel);
  // Requests on other threads inside channel; under mutex_.
  size_t usesElsewhere(IKelvoSignalChannel* channel) const;

  std::mutex mutex_;
  std::condition_variable released_;
  IKelvoSignalChannel* channel_ = nullptr;
  // One entry per request in progress: its channel and its thread.
  std::vector<std::pair<IKelvoSignalChannel*, std::thread::id>> inUse_;
};

}  // namespace kelvo
