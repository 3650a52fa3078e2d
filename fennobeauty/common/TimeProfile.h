#pragma once
#include <chrono>
#include <string>

namespace FennoBeauty {

// Logs the time between its construction and destruction.
class TimeProfile {
 public:
  explicit TimeProfile(std::string name) : mName(std::move(name)), mStart(std::chrono::steady_clock::now()) {}
  ~TimeProfile();

 private:
  std::string mName;
  std::chrono::steady_clock::time_point mStart;
};

}  // namespace FennoBeauty
