// FFRT timers: a callback run on a worker thread after a delay, once or repeatedly.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#include "ffrt/type_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// Runs cb(data) after `timeout` ms, and every `timeout` ms after that when `repeat` is set.
// Returns the timer's handle (>= 0), or -1 when there is no callback.
ffrt_timer_t ffrt_timer_start(ffrt_qos_t qos, uint64_t timeout, void* data, ffrt_timer_cb cb, bool repeat);

// Removes the timer and, when its callback is running on another thread, waits until it has
// returned, so no callback of the timer runs after a successful stop. Returns 0, or -1 when the
// handle is unknown, the QoS differs from the one the timer was started with, or the call comes
// from the timer's own callback (it would wait for itself).
int ffrt_timer_stop(ffrt_qos_t qos, ffrt_timer_t handle);

#ifdef __cplusplus
}
#endif
