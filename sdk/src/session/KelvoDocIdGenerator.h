// Document ids of one session: "doc" followed by a 32-bit Mersenne-twister number. The generator
// is seeded once, from the system's random device, when the session is made.
#pragma once

#include <mutex>
#include <random>
#include <string>

namespace kelvo {

class KelvoDocIdGenerator {
 public:
  KelvoDocIdGenerator();
  // Any thread may ask.
  std::string next();

 private:
  std::mutex mutex_;
  std::mt19937 engine_;
};

}  // namespace kelvo
