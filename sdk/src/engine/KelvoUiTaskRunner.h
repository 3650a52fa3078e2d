// The host's UI-thread runner given with setKelvoUiTaskRunner. Node mode of the render host is to
// run its node calls through it; until the render host takes it, the SDK only keeps it.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

namespace kelvo {

void storeUiTaskRunner(KelvoUiTaskRunner run, void* user);
// Runs task(taskData) through the host's runner; false when the host gave none.
bool runOnUiThread(KelvoUiTask task, void* taskData);

}  // namespace kelvo
