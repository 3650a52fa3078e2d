// XComponent mode as a host does it: the host declares a stand-in XComponent for the board and
// one named "<id>-kelvo-label" for its overlay, each with a native window of the board's size, and
// forwards their callbacks to the library (initKelvoRender, onKelvoSurfaceCreated/Changed/Destroyed,
// onKelvoTouchEvent); the session then opens the board by its id. Call everything on the host's UI
// thread (the test thread).
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "ace/xcomponent/touch_script.h"
#include "native_window/external_window.h"

#include <string>

namespace kelvo::host {

class HostXComponentWindow {
 public:
  HostXComponentWindow(std::string id, int width, int height);
  // Destroys the surfaces (when still shown), then the windows and components.
  ~HostXComponentWindow();
  HostXComponentWindow(const HostXComponentWindow&) = delete;
  HostXComponentWindow& operator=(const HostXComponentWindow&) = delete;

  // initKelvoRender for the board and its overlay, as a host does when its XComponents load; only
  // the first call initialises.
  void initRender();
  // initRender, then both surfaces created.
  void show();
  // Both surfaces destroyed (the render lets go of the windows).
  void hide();
  // The session's open by the board's id.
  int openOn(IKelvoSessionObject& object) const { return object.open(id_.c_str()); }

  // Plays the script's events on the board, one fired touch callback each; the host's callback
  // forwards each to onKelvoTouchEvent. Returns how many were delivered.
  int play(const zv::platform::TouchScript& script);
  // Delivers one touch event on the board the same way; false when it was not delivered.
  bool touch(const OH_NativeXComponent_TouchEvent& event);

  const std::string& id() const { return id_; }
  OH_NativeXComponent* board() const { return board_; }
  OHNativeWindow* window() const { return boardWindow_; }
  OHNativeWindow* overlayWindow() const { return overlayWindow_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::string id_;
  int width_;
  int height_;
  OH_NativeXComponent* board_ = nullptr;
  OH_NativeXComponent* overlay_ = nullptr;
  OHNativeWindow* boardWindow_ = nullptr;
  OHNativeWindow* overlayWindow_ = nullptr;
  bool initialised_ = false;
  bool shown_ = false;
};

// A straight pen stroke as a finger draws it: down at `from`, `moves` moves to `to`, up.
zv::platform::TouchScript strokeScript(float fromX, float fromY, float toX, float toY, int moves);

}  // namespace kelvo::host
