// The clocks a statistics record reads: the system time in milliseconds and its local calendar
// text. Tests give fixed ones.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo {

class StatsClock {
public:
    virtual ~StatsClock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual uint64_t NowMs() const;
    // The local time of those milliseconds as "%Y-%m-%d %H:%M:%S".
    virtual std::string LocalDate(uint64_t ms) const;

    static const StatsClock& System();
};

}  // namespace kelvo
