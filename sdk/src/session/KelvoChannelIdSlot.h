// The channel id of a session, written when it joins and read by other threads (the SDK engine
// finds the object of a pushed channel by it), so every access holds the slot's mutex. Every id
// the session has joined is kept, so a text pointer a host was given stays valid for the
// session's life (until its SDK engine is destroyed), whatever it joins later.
#pragma once

#include <mutex>
#include <set>
#include <string>

namespace kelvo {

class KelvoChannelIdSlot {
 public:
  void set(const std::string& channelId) {
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = &*joined_.insert(channelId).first;
  }
  std::string copy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return *current_;
  }
  // The text itself; valid as long as the slot.
  const char* text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_->c_str();
  }

 private:
  std::mutex mutex_;
  // Node-based: inserting never moves a stored text.
  std::set<std::string> joined_{""};
  const std::string* current_ = &*joined_.begin();
};

}  // namespace kelvo
