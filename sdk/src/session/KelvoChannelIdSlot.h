// The channel id of a session, written when it joins and read by other threads (the SDK engine
// finds the object of a pushed channel by it), so every access holds the slot's mutex.
#pragma once

#include <mutex>
#include <string>

namespace kelvo {

class KelvoChannelIdSlot {
 public:
  void set(const std::string& channelId) {
    std::lock_guard<std::mutex> lock(mutex_);
    channelId_ = channelId;
  }
  std::string copy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return channelId_;
  }
  // The text itself; valid until the next set().
  const char* text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return channelId_.c_str();
  }

 private:
  std::mutex mutex_;
  std::string channelId_;
};

}  // namespace kelvo
