// The host's XComponent callbacks and its UI-thread runner go to the render host unchanged.
#include "common/KelvoApiGuard.h"
#include "ohos/OrvaneUiThread.h"
#include "ohos/OrvaneWbRenderHost.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

extern "C" {

void initKelvoRender(void* xcomponent) {
  kelvo::guardApiVoid("initKelvoRender", [&] { initOrvaneRender(xcomponent); });
}
void onKelvoSurfaceCreated(void* component, void* window) {
  kelvo::guardApiVoid("onKelvoSurfaceCreated", [&] { onOrvaneSurfaceCreated(component, window); });
}
void onKelvoSurfaceChanged(void* component, void* window) {
  kelvo::guardApiVoid("onKelvoSurfaceChanged", [&] { onOrvaneSurfaceChanged(component, window); });
}
void onKelvoSurfaceDestroyed(void* component, void* window) {
  kelvo::guardApiVoid("onKelvoSurfaceDestroyed", [&] { onOrvaneSurfaceDestroyed(component, window); });
}
void onKelvoTouchEvent(void* component, void* window) {
  kelvo::guardApiVoid("onKelvoTouchEvent", [&] { onOrvaneTouchEvent(component, window); });
}

// Node mode runs every node call on the host's UI thread through this runner.
void setKelvoUiTaskRunner(KelvoUiTaskRunner run, void* user) {
  kelvo::guardApiVoid("setKelvoUiTaskRunner", [&] { setOrvaneUiTaskRunner(run, user); });
}

}  // extern "C"
