// Test control of the FFRT timer stand-in.
//
// By default timers run on one worker thread against the steady clock. In manual mode no worker
// runs them: time stands still until advanceFfrtTime() moves it, and the callbacks that fall due
// run on the thread that advances it, in order of their due times.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::platform {

// Switches manual mode on or off; manual time restarts at 0. Refused (false) while timers exist.
bool setFfrtManualTime(bool manual);

// Manual mode only: moves time forward by `ms` and runs every callback due up to then, a repeating
// timer as often as it falls due. Does nothing in real-time mode.
void advanceFfrtTime(uint64_t ms);

// Timers started and not yet stopped (a one-shot timer counts until its callback has returned).
size_t activeFfrtTimerCount();

}  // namespace zv::platform
