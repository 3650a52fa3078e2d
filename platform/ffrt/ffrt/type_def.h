// FFRT value types used by the timer interface.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef int ffrt_qos_t;

typedef enum {
    ffrt_qos_inherit = -1,
    ffrt_qos_background,
    ffrt_qos_utility,
    ffrt_qos_default,
    ffrt_qos_user_initiated,
} ffrt_qos_default_t;

typedef int ffrt_timer_t;
typedef void (*ffrt_timer_cb)(void* data);

#ifdef __cplusplus
}
#endif
