// The host's XComponent callbacks go to the render host unchanged; the host's UI-thread runner
// is kept for node mode.
#include "engine/KelvoUiTaskRunner.h"
#include "ohos/OrvaneWbRenderHost.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <mutex>

namespace kelvo {

namespace {
struct UiTaskRunner {
  KelvoUiTaskRunner run;
  void* user;
};
std::mutex gUiTaskRunnerMutex;
UiTaskRunner gUiTaskRunner{nullptr, nullptr};

UiTaskRunner currentRunner() {
  std::lock_guard<std::mutex> lock(gUiTaskRunnerMutex);
  return gUiTaskRunner;
}
}  // namespace

void storeUiTaskRunner(KelvoUiTaskRunner run, void* user) {
  std::lock_guard<std::mutex> lock(gUiTaskRunnerMutex);
  gUiTaskRunner = {run, user};
}

bool runOnUiThread(KelvoUiTask task, void* taskData) {
  // The runner is called with the mutex released: it may set another runner.
  const UiTaskRunner runner = currentRunner();
  if (runner.run == nullptr) {
    return false;
  }
  runner.run(task, taskData, runner.user);
  return true;
}

}  // namespace kelvo

extern "C" {

void initKelvoRender(void* xcomponent) { initOrvaneRender(xcomponent); }
void onKelvoSurfaceCreated(void* component, void* window) { onOrvaneSurfaceCreated(component, window); }
void onKelvoSurfaceChanged(void* component, void* window) { onOrvaneSurfaceChanged(component, window); }
void onKelvoSurfaceDestroyed(void* component, void* window) { onOrvaneSurfaceDestroyed(component, window); }
void onKelvoTouchEvent(void* component, void* window) { onOrvaneTouchEvent(component, window); }

void setKelvoUiTaskRunner(KelvoUiTaskRunner run, void* user) { kelvo::storeUiTaskRunner(run, user); }

}  // extern "C"
