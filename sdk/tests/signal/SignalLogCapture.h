// Collects every log line (all levels) for the duration of a test.
#pragma once

#include "foundation/LogMessage.h"

#include <mutex>
#include <string>
#include <vector>

namespace kelvo::testing {

// Registers itself by its own address with LogMessage at verbose level on construction and removes
// itself on destruction, so its lifetime is the capture window. Copying is deleted because a copy
// would share that address-based registration.
class SignalLogCapture : public LogSink {
 public:
  SignalLogCapture() { LogMessage::AddLogToStream(this, LS_VERBOSE); }
  ~SignalLogCapture() override { LogMessage::RemoveLogToStream(this); }
  SignalLogCapture(const SignalLogCapture&) = delete;
  SignalLogCapture& operator=(const SignalLogCapture&) = delete;

  // Raw text writes are ignored, and from WriteLine only the text is kept; severity and tag are
  // dropped.
  void WriteText(const std::string&) override {}
  void WriteLine(const std::string& text, LoggingSeverity, const char*) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(text);
  }

  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Number of lines containing the text.
  size_t count(const std::string& text) {
    size_t found = 0;
    for (const std::string& line : lines()) {
      found += line.find(text) != std::string::npos ? 1 : 0;
    }
    return found;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace kelvo::testing
