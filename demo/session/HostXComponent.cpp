/*
 * Creates one XComponent with a native window of the given size and registers a callback table
 * that forwards each surface and touch event to the library's entry points. It then drives those
 * callbacks: show fires surface creation, and touch queues an event and fires the touch callback.
 * The destructor fires surface destruction only if creation was reported.
 */
#include "HostXComponent.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include "ace/xcomponent/xcomponent_control.h"
#include "native_window/native_window_control.h"

namespace {

// The host's callback table: every XComponent callback is passed to the SDK unchanged.
OH_NativeXComponent_Callback& forwardingCallbacks() {
  // A function-local static keeps the table that every component registers valid for the rest of
  // the program.
  static OH_NativeXComponent_Callback table{
      [](OH_NativeXComponent* c, void* w) { onKelvoSurfaceCreated(c, w); },
      [](OH_NativeXComponent* c, void* w) { onKelvoSurfaceChanged(c, w); },
      [](OH_NativeXComponent* c, void* w) { onKelvoSurfaceDestroyed(c, w); },
      [](OH_NativeXComponent* c, void* w) { onKelvoTouchEvent(c, w); },
  };
  return table;
}

}  // namespace

HostXComponent::HostXComponent(const std::string& id, int width, int height)
    : component_(zv::platform::createXComponent(id)), window_(zv::platform::createNativeWindow(width, height)) {
  zv::platform::setXComponentSurfaceSize(component_, window_, width, height);
  OH_NativeXComponent_RegisterCallback(component_, &forwardingCallbacks());
}

HostXComponent::~HostXComponent() {
  if (surfaceLive_) zv::platform::fireSurfaceDestroyed(component_, window_);
  zv::platform::destroyNativeWindow(window_);
  zv::platform::destroyXComponent(component_);
}

void HostXComponent::show() {
  initKelvoRender(component_);
  surfaceLive_ = zv::platform::fireSurfaceCreated(component_, window_);
}

int HostXComponent::play(const zv::platform::TouchScript& script) {
  int delivered = 0;
  // Only events whose callback fired are counted, and a failed event does not stop the rest of the
  // script.
  for (const OH_NativeXComponent_TouchEvent& event : script.events()) delivered += touch(event) ? 1 : 0;
  return delivered;
}

bool HostXComponent::touch(const OH_NativeXComponent_TouchEvent& event) {
  zv::platform::queueTouchEvent(component_, event);
  return zv::platform::fireTouchEvent(component_, window_);
}
