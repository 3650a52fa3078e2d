// Document ids of one session: "doc" followed by a 32-bit Mersenne-twister number. The generator
// is seeded on the first id, from the system's random device; when that cannot be opened (the
// process is out of file descriptors) from the clock and the generator's address instead, so
// making a session never needs a descriptor and no id request fails.
#pragma once

#include <mutex>
#include <random>
#include <string>

namespace kelvo {

class KelvoDocIdGenerator {
 public:
  // Any thread may ask.
  std::string next();

 private:
  std::mutex mutex_;
  std::mt19937 engine_;
  bool seeded_ = false;
};

}  // namespace kelvo
