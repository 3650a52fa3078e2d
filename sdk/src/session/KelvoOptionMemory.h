// What a session remembers of its option settings so that a re-created engine gets them again:
// the last value set for each option id (as its bytes), the local mode and the scaling mode.
// Written and read on any thread, under its own mutex.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvo {

class KelvoOptionMemory {
 public:
  struct Snapshot {
    std::map<uint32_t, std::vector<uint8_t>> options;  // by id, so replay runs in id order
    std::optional<bool> localMode;
    std::optional<uint32_t> scalingMode;
  };

  void rememberOption(uint32_t id, const void* value, uint32_t size);
  void rememberLocalMode(bool localMode);
  void rememberScalingMode(uint32_t engineScalingMode);
  // A copy, so the caller sends it without holding the mutex.
  Snapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  Snapshot remembered_;
};

}  // namespace kelvo
