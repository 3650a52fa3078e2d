#include "StatsClock.h"

#include <chrono>
#include <ctime>

namespace kelvo {

uint64_t StatsClock::NowMs() const {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string StatsClock::LocalDate(uint64_t ms) const {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

const StatsClock& StatsClock::System() {
    // Never destroyed: a teardown handed to a thread of the library may still write a record while
    // the process exits.
    static const StatsClock* const clock = new StatsClock();
    return *clock;
}

}  // namespace kelvo
