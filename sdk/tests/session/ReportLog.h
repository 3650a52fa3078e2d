// Short texts that test doubles write down as calls reach them, and a wait for one of them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {

class ReportLog {
 public:
  void note(std::string report) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reports_.push_back(std::move(report));
    }
    arrived_.notify_all();
  }

  // The (index)th report that starts with prefix, counting from 0, once it arrived; nothing when
  // it has not arrived within limit (the test hangs otherwise).
  std::optional<std::string> waitFor(const std::string& prefix, size_t index = 0,
                                     std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::string> found;
    arrived_.wait_for(lock, limit, [&] {
      found = nth(prefix, index);
      return found.has_value();
    });
    return found;
  }

  std::vector<std::string> reports() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }

 private:
  std::optional<std::string> nth(const std::string& prefix, size_t index) const {
    for (const std::string& report : reports_) {
      if (report.rfind(prefix, 0) == 0 && index-- == 0) {
        return report;
      }
    }
    return std::nullopt;
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> reports_;
};

}  // namespace kelvo::testing
