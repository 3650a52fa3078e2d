// Display manager interface as the render host uses it: the density of the default display.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    DISPLAY_MANAGER_OK = 0,
    DISPLAY_MANAGER_ERROR_INVALID_PARAM = 401,
    DISPLAY_MANAGER_ERROR_DEVICE_NOT_SUPPORTED = 801,
    DISPLAY_MANAGER_ERROR_INVALID_SCREEN = 1400001,
    DISPLAY_MANAGER_ERROR_SYSTEM_ABNORMAL = 1400003,
} NativeDisplayManager_ErrorCode;

// Writes the default display's density in dots per inch. On failure nothing is written.
NativeDisplayManager_ErrorCode OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(int32_t* densityDpi);

#ifdef __cplusplus
}
#endif
