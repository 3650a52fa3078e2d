// Collects the library's log lines at info and above, with the thread that wrote each, for the
// duration of a test.
#pragma once

#include "foundation/LogMessage.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {

class SdkLogLines : public LogSink {
 public:
  SdkLogLines() { LogMessage::AddLogToStream(this, LS_INFO); }
  ~SdkLogLines() override { LogMessage::RemoveLogToStream(this); }
  SdkLogLines(const SdkLogLines&) = delete;
  SdkLogLines& operator=(const SdkLogLines&) = delete;

  void WriteText(const std::string&) override {}
  void WriteLine(const std::string& text, LoggingSeverity, const char*) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(text);
    threads_.push_back(std::this_thread::get_id());
  }

  // The lines containing any of the texts, in the order they were written.
  std::vector<std::string> matching(const std::vector<std::string>& texts) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
      for (const std::string& text : texts) {
        if (line.find(text) != std::string::npos) {
          found.push_back(line);
          break;
        }
      }
    }
    return found;
  }

  // The threads that wrote the lines containing the text, in order.
  std::vector<std::thread::id> threadsOf(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::thread::id> found;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].find(text) != std::string::npos) {
        found.push_back(threads_[i]);
      }
    }
    return found;
  }

  // Number of lines containing the text.
  size_t count(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t found = 0;
    for (const std::string& line : lines_) {
      found += line.find(text) != std::string::npos ? 1 : 0;
    }
    return found;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::thread::id> threads_;
};

}  // namespace kelvo::testing
