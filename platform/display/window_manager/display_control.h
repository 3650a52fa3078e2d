// Test control of the display-manager stand-in. The density starts at kStandInDisplayDpi, not at
// the 160 dpi where virtual pixels and pixels coincide, so a missing conversion shows in tests.
#pragma once

#include "window_manager/oh_display_manager.h"

namespace zv::platform {

inline constexpr int32_t kStandInDisplayDpi = 320;

void setDisplayDensityDpi(int32_t dpi);

// Makes every density query return `code` without writing a value; DISPLAY_MANAGER_OK restores
// normal answers.
void setDisplayFailure(NativeDisplayManager_ErrorCode code);

// Back to kStandInDisplayDpi and no failure.
void resetDisplay();

}  // namespace zv::platform
