// One XComponent the host declares, with the native window of its surface (stand-ins of the
// platform's XComponent and native window). Its callbacks go to the SDK's render-host entry
// points, as a host forwards its own. Every call is made on the host's UI thread.
#pragma once

#include <string>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "ace/xcomponent/touch_script.h"
#include "native_window/external_window.h"

class HostXComponent {
 public:
  HostXComponent(const std::string& id, int width, int height);
  // Destroys the surface first (the library hears it), then the window and the component.
  ~HostXComponent();
  HostXComponent(const HostXComponent&) = delete;
  HostXComponent& operator=(const HostXComponent&) = delete;

  // What the platform does once the component is on screen: the library is told of the component
  // (initKelvoRender) and of its surface.
  void show();
  // Plays the script's events through the component's touch callback, one by one; returns how many
  // were delivered.
  int play(const zv::platform::TouchScript& script);
  // Delivers one touch event through the component's touch callback; false when none is registered.
  bool touch(const OH_NativeXComponent_TouchEvent& event);

  OHNativeWindow* window() const { return window_; }

 private:
  OH_NativeXComponent* component_;
  OHNativeWindow* window_;
  bool surfaceLive_ = false;
};
