// The host's XComponent callbacks and its UI-thread runner go to the render host unchanged.
#include "ohos/OrvaneUiThread.h"
#include "ohos/OrvaneWbRenderHost.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

extern "C" {

void initKelvoRender(void* xcomponent) { initOrvaneRender(xcomponent); }
void onKelvoSurfaceCreated(void* component, void* window) { onOrvaneSurfaceCreated(component, window); }
void onKelvoSurfaceChanged(void* component, void* window) { onOrvaneSurfaceChanged(component, window); }
void onKelvoSurfaceDestroyed(void* component, void* window) { onOrvaneSurfaceDestroyed(component, window); }
void onKelvoTouchEvent(void* component, void* window) { onOrvaneTouchEvent(component, window); }

// Node mode runs every node call on the host's UI thread through this runner.
void setKelvoUiTaskRunner(KelvoUiTaskRunner run, void* user) { setOrvaneUiTaskRunner(run, user); }

}  // extern "C"
