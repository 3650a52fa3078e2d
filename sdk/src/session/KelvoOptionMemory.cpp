/*
 * Keeps the last value for each option id, together with the local and scaling modes, in one
 * record under a mutex; snapshot hands back a copy of the whole record.
 */
#include "session/KelvoOptionMemory.h"

#include <cstring>

namespace kelvo {

void KelvoOptionMemory::rememberOption(uint32_t id, const void* value, uint32_t size) {
  // The bytes are copied before the lock is taken. A later set of the same id replaces the earlier
  // bytes, and a size of 0 stores an empty value without reading value.
  std::vector<uint8_t> bytes(size);
  if (size > 0) {
    std::memcpy(bytes.data(), value, size);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  remembered_.options[id] = std::move(bytes);
}

void KelvoOptionMemory::rememberLocalMode(bool localMode) {
  std::lock_guard<std::mutex> lock(mutex_);
  remembered_.localMode = localMode;
}

void KelvoOptionMemory::rememberScalingMode(uint32_t engineScalingMode) {
  std::lock_guard<std::mutex> lock(mutex_);
  remembered_.scalingMode = engineScalingMode;
}

KelvoOptionMemory::Snapshot KelvoOptionMemory::snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return remembered_;
}

}  // namespace kelvo
