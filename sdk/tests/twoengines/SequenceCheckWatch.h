// Counts the sequence checks one session has started, from the line each check writes first, and
// lets a test wait until a number of further checks have begun. Two started checks after a moment
// mean that one whole check ran after it (checks run one after another on the sequence loop).
#pragma once

#include "foundation/LogMessage.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>

namespace kelvo::testing {

class SequenceCheckWatch : public LogSink {
 public:
  // session: the address the session's own lines carry.
  explicit SequenceCheckWatch(const void* session) {
    std::ostringstream prefix;
    prefix << "[" << session << "] KelvoSessionBase::checkSequenceState ";
    prefix_ = prefix.str();
    LogMessage::AddLogToStream(this, LS_INFO);
  }
  ~SequenceCheckWatch() override { LogMessage::RemoveLogToStream(this); }
  SequenceCheckWatch(const SequenceCheckWatch&) = delete;
  SequenceCheckWatch& operator=(const SequenceCheckWatch&) = delete;

  void WriteText(const std::string&) override {}
  void WriteLine(const std::string& text, LoggingSeverity, const char*) override {
    const size_t at = text.find(prefix_);
    if (at == std::string::npos || text.compare(at + prefix_.size(), 2, "do") == 0) {
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++started_;
    }
    changed_.notify_all();
  }

  // True once `more` checks have started after this call; false if they did not within a minute
  // (a safety net for a broken session, not a timing assumption).
  bool waitForChecks(int more) {
    std::unique_lock<std::mutex> lock(mutex_);
    const long target = started_ + more;
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return started_ >= target; });
  }

 private:
  std::string prefix_;
  std::mutex mutex_;
  std::condition_variable changed_;
  long started_ = 0;
};

}  // namespace kelvo::testing
