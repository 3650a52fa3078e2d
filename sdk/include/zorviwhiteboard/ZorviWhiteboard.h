// libZorviWhiteboard: the functions a host calls by name. Include this header only; it brings the
// interfaces and records of the SDK with it.
//
// Threads: the engine, version, logging and gray functions may be called from any thread; the
// render-host and view functions from the host's UI thread only. Callbacks and signalling
// contracts are described in IKelvoCallbacks.h and IKelvoSignalChannel.h.
#pragma once

#include <cstddef>

#include "IKelvoCallbacks.h"
#include "IKelvoEngine.h"
#include "IKelvoObjects.h"
#include "IKelvoSignalChannel.h"
#include "IKelvoViewProxy.h"
#include "KLString.h"
#include "KelvoOptions.h"
#include "KelvoTypes.h"

extern "C" {

// A new SDK engine (never null); each call makes another one.
kelvo::IKelvoEngine* createKelvoEngine();
// Destroys *engine (null accepted) and sets it to null; always 0. IKelvoEngine::destroy says what
// a destroy from inside a callback or a call to the host leaves running, and what exit waits for.
int destroyKelvoEngine(kelvo::IKelvoEngine** engine);
void configKelvoLog(kelvo::LogLevel level, const char* dir, size_t maxSize);
// "1.5.5+886.0"
const char* getKelvoSdkVersion();
int updateKelvoGrayConfigStringValue(const char* key, const char* value);
int updateKelvoGrayConfigBoolValue(const char* key, bool value);

// The host's XComponent callbacks, passed to the render host unchanged.
void initKelvoRender(void* xcomponent);
void onKelvoSurfaceCreated(void* component, void* window);
void onKelvoSurfaceChanged(void* component, void* window);
void onKelvoSurfaceDestroyed(void* component, void* window);
void onKelvoTouchEvent(void* component, void* window);

// Views in the host's node containers (UI thread). createKelvoView gives a new record per call,
// released with destroyKelvoView, which also removes the container's view; a container whose view
// could not be made keeps answering null until destroyKelvoView names it. createKelvoView2 keeps
// one record per container, found again with getKelvoView2 and released with destroyKelvoView2.
kelvo::KelvoView* createKelvoView(void* container, bool flag, bool opaque);
void destroyKelvoView(kelvo::KelvoView** view);
kelvo::KelvoView* createKelvoView2(void* container, bool flag, bool opaque);
kelvo::KelvoView* getKelvoView2(void* container);
void destroyKelvoView2(void* container);

// Extension: node mode calls the platform's node functions only on the host's UI thread. The host
// gives the function that runs a task there: run(task, taskData, user) must call
// task(taskData) once on the UI thread, at once when already on it. Set it before creating views.
typedef void (*KelvoUiTask)(void* taskData);
typedef void (*KelvoUiTaskRunner)(KelvoUiTask task, void* taskData, void* user);
void setKelvoUiTaskRunner(KelvoUiTaskRunner run, void* user);

// Extension: the whiteboard drawer, an input adapter bound to a whiteboard object. Declared here;
// the library provides it together with the drawer itself.
typedef struct KelvoWbDrawerHandle KelvoWbDrawerHandle;
KelvoWbDrawerHandle* createKelvoWbDrawer(kelvo::IKelvoWhiteboard* whiteboard);
void destroyKelvoWbDrawer(KelvoWbDrawerHandle** drawer);

}  // extern "C"
