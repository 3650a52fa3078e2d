// The render host's exported entry points in XComponent mode. The host declares its XComponents,
// calls initOrvaneRender for each (the whiteboard X and its optional overlay X + "-kelvo-label", in
// either order) and forwards the XComponents' surface and touch callbacks here on its UI thread;
// nothing is registered with the platform. The render factory (createOrvaneWbRender,
// destroyOrvaneWbRender) is declared in IOrvaneWbRender.h.
#pragma once

#include "ace/xcomponent/native_interface_xcomponent.h"

void initOrvaneRender(void* xcomponent);
void onOrvaneSurfaceCreated(void* xcomponent, void* window);
void onOrvaneSurfaceChanged(void* xcomponent, void* window);
void onOrvaneSurfaceDestroyed(void* xcomponent, void* window);
void onOrvaneTouchEvent(void* xcomponent, void* window);

// The handlers the entry points forward to.
void OnSurfaceCreatedCB(OH_NativeXComponent* component, void* window);
void OnSurfaceChangedCB(OH_NativeXComponent* component, void* window);
void OnSurfaceDestroyedCB(OH_NativeXComponent* component, void* window);
void DispatchTouchEventCB(OH_NativeXComponent* component, void* window);
