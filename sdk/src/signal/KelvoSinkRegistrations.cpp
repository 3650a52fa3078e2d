/*
 * Keeps the process-wide note of which sink each channel was last given, and changes it together
 * with the channel's own setSink call. A ChannelTurn claims a channel for the current thread and
 * waits while another thread holds that channel. The same thread may claim it again, counted by
 * depth, so a setSink that calls back in does not block itself. The registry mutex guards only the
 * bookkeeping and is released before setSink.
 */
#include "signal/KelvoSinkRegistrations.h"

#include "common/KelvoLog.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace kelvo {

namespace {

// Never destroyed: an engine may be destroyed while the process exits.
struct Registry {
  std::mutex mutex;
  std::condition_variable turnEnded;
  std::map<IKelvoSignalChannel*, IKelvoSignalChannelSink*> sinks;
  // The channels being handed over or withdrawn now, by the thread doing it (with its depth).
  struct Turn {
    std::thread::id thread;
    int depth = 0;
  };
  std::map<IKelvoSignalChannel*, Turn> turns;
};

Registry& registry() {
  static auto* instance = new Registry();
  return *instance;
}

// One thread's turn at a channel: the note and the channel's setSink change within it.
class ChannelTurn {
 public:
  explicit ChannelTurn(IKelvoSignalChannel* channel) : channel_(channel) {
    Registry& r = registry();
    const std::thread::id self = std::this_thread::get_id();
    const auto taken = [&] {
      const auto found = r.turns.find(channel_);
      return found != r.turns.end() && found->second.thread != self;
    };
    std::unique_lock<std::mutex> lock(r.mutex);
    if (taken()) {
      lock.unlock();
      // The mutex is released around the log line, then taken back before waiting.
      KELVO_LOG(LS_INFO) << "[SIGNAL] the hand-over of a channel waits for the one in progress";
      lock.lock();
      // The predicate is re-checked on every wake, because notify_all wakes waiters on every
      // channel and another waiting thread may claim this one first.
      r.turnEnded.wait(lock, [&] { return !taken(); });
    }
    Registry::Turn& turn = r.turns[channel_];
    turn.thread = self;
    // A nested turn on the same thread raises the depth to 2. The turn is erased only when the
    // depth falls back to 0.
    ++turn.depth;
  }
  ~ChannelTurn() {
    Registry& r = registry();
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      const auto found = r.turns.find(channel_);
      if (found != r.turns.end() && --found->second.depth == 0) {
        r.turns.erase(found);
      }
    }
    // Every waiter is woken because waiters on different channels share one condition variable.
    r.turnEnded.notify_all();
  }
  ChannelTurn(const ChannelTurn&) = delete;
  ChannelTurn& operator=(const ChannelTurn&) = delete;

 private:
  IKelvoSignalChannel* channel_;
};

}  // namespace

void KelvoSinkRegistrations::handOver(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink) {
  ChannelTurn turn(channel);
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The note is written inside the turn, before setSink, so no other thread's hand-over or
    // withdrawal of this channel can interleave between the note and the sink it names.
    r.sinks[channel] = sink;
  }
  channel->setSink(sink);
}

bool KelvoSinkRegistrations::withdrawIfHeld(IKelvoSignalChannel* channel, IKelvoSignalChannelSink* sink) {
  ChannelTurn turn(channel);
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.sinks.find(channel);
    // If the channel now holds another engine's sink, that registration is left alone and false is
    // returned.
    if (found == r.sinks.end() || found->second != sink) {
      return false;
    }
    r.sinks.erase(found);
  }
  channel->setSink(nullptr);
  return true;
}

}  // namespace kelvo
