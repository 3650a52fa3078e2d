/*
 * Logs a named scope's elapsed steady-clock time in whole microseconds, truncated: 1999 ns logs 1.
 */
#include "common/TimeProfile.h"

#include "Logging.h"

namespace FennoBeauty {

TimeProfile::~TimeProfile() {
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - mStart);
  FB_LOGI("%s cost: %lld microsecond", mName.c_str(), static_cast<long long>(elapsed.count() / 1000));
}

}  // namespace FennoBeauty
