#include "session/KelvoDocIdGenerator.h"

#include <cstdint>

namespace kelvo {

namespace {
std::mt19937::result_type seedFromDevice() {
  std::random_device device("/dev/urandom");
  return device();
}
}  // namespace

KelvoDocIdGenerator::KelvoDocIdGenerator() : engine_(seedFromDevice()) {}

std::string KelvoDocIdGenerator::next() {
  std::uniform_int_distribution<uint32_t> range(0, UINT32_MAX);
  std::lock_guard<std::mutex> lock(mutex_);
  return "doc" + std::to_string(range(engine_));
}

}  // namespace kelvo
