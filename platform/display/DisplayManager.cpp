/*
 * Answers density queries from two atomics that tests set through display_control.h, so a query on
 * any thread sees the latest setting.
 */
#include "window_manager/display_control.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_densityDpi{zv::platform::kStandInDisplayDpi};
std::atomic<int> g_failure{DISPLAY_MANAGER_OK};

}  // namespace

extern "C" NativeDisplayManager_ErrorCode OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(int32_t* densityDpi) {
    // The null check comes first, so a null pointer gives INVALID_PARAM even while a failure is
    // set.
    if (densityDpi == nullptr) {
        return DISPLAY_MANAGER_ERROR_INVALID_PARAM;
    }
    const auto failure = static_cast<NativeDisplayManager_ErrorCode>(g_failure.load());
    if (failure != DISPLAY_MANAGER_OK) {
        return failure;
    }
    *densityDpi = g_densityDpi.load();
    return DISPLAY_MANAGER_OK;
}

namespace zv::platform {

void setDisplayDensityDpi(int32_t dpi) { g_densityDpi.store(dpi); }

void setDisplayFailure(NativeDisplayManager_ErrorCode code) { g_failure.store(code); }

void resetDisplay() {
    g_densityDpi.store(kStandInDisplayDpi);
    g_failure.store(DISPLAY_MANAGER_OK);
}

}  // namespace zv::platform
