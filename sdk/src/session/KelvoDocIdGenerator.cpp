/*
 * Hands out "doc" plus a uniform 32-bit number from a Mersenne twister owned by each generator,
 * seeded on the first next() under the mutex.
 */
#include "session/KelvoDocIdGenerator.h"

#include <chrono>
#include <cstdint>
#include <exception>

namespace kelvo {

namespace {

// XORs clock ticks with the address shifted both ways, then folds the upper 32 bits onto the lower
// to fit the seed type.
std::mt19937::result_type fallbackSeed(const void* self) {
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(self));
  const uint64_t mixed = ticks ^ (address << 16) ^ (address >> 16);
  return static_cast<std::mt19937::result_type>(mixed ^ (mixed >> 32));
}

std::mt19937::result_type seedFor(const void* self) {
  try {
    std::random_device device("/dev/urandom");
    return device();
  } catch (const std::exception&) {
    return fallbackSeed(self);
  }
}

}  // namespace

std::string KelvoDocIdGenerator::next() {
  std::uniform_int_distribution<uint32_t> range(0, UINT32_MAX);
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked under the lock, so two first callers still seed only once.
  if (!seeded_) {
    engine_.seed(seedFor(this));
    seeded_ = true;
  }
  return "doc" + std::to_string(range(engine_));
}

}  // namespace kelvo
