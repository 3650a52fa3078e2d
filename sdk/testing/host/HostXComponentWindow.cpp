/*
 * Sets up a board XComponent and an overlay XComponent, each with its own native window, and
 * forwards every callback to the library. Lifecycle order: construct, initRender once, show to
 * fire surface creation, play or touch to deliver touches, then hide before the windows are
 * destroyed.
 */
#include "HostXComponentWindow.h"

#include "ace/xcomponent/xcomponent_control.h"
#include "native_window/native_window_control.h"

namespace kelvo::host {
namespace {

// The host's callback table: every XComponent callback goes to the library unchanged.
OH_NativeXComponent_Callback& forwardToLibrary() {
  // Static, so the table whose address is registered lives for the whole process and is shared by
  // all components.
  static OH_NativeXComponent_Callback table{
      [](OH_NativeXComponent* c, void* w) { onKelvoSurfaceCreated(c, w); },
      [](OH_NativeXComponent* c, void* w) { onKelvoSurfaceChanged(c, w); },
      [](OH_NativeXComponent* c, void* w) { onKelvoSurfaceDestroyed(c, w); },
      [](OH_NativeXComponent* c, void* w) { onKelvoTouchEvent(c, w); },
  };
  return table;
}

OH_NativeXComponent* declare(const std::string& id, OHNativeWindow* window, int width, int height) {
  OH_NativeXComponent* component = zv::platform::createXComponent(id);
  zv::platform::setXComponentSurfaceSize(component, window, width, height);
  OH_NativeXComponent_RegisterCallback(component, &forwardToLibrary());
  return component;
}

}  // namespace

HostXComponentWindow::HostXComponentWindow(std::string id, int width, int height)
    : id_(std::move(id)), width_(width), height_(height) {
  boardWindow_ = zv::platform::createNativeWindow(width, height);
  overlayWindow_ = zv::platform::createNativeWindow(width, height);
  board_ = declare(id_, boardWindow_, width, height);
  // The overlay's id is the board's id plus this suffix.
  overlay_ = declare(id_ + "-kelvo-label", overlayWindow_, width, height);
}

HostXComponentWindow::~HostXComponentWindow() {
  // Surfaces are destroyed before the windows they render into.
  hide();
  zv::platform::destroyXComponent(overlay_);
  zv::platform::destroyXComponent(board_);
  zv::platform::destroyNativeWindow(overlayWindow_);
  zv::platform::destroyNativeWindow(boardWindow_);
}

void HostXComponentWindow::initRender() {
  // Repeated show calls reach here, and the library is initialised only once.
  if (initialised_) {
    return;
  }
  initialised_ = true;
  initKelvoRender(board_);
  initKelvoRender(overlay_);
}

void HostXComponentWindow::show() {
  initRender();
  shown_ = true;
  zv::platform::fireSurfaceCreated(board_, boardWindow_);
  zv::platform::fireSurfaceCreated(overlay_, overlayWindow_);
}

void HostXComponentWindow::hide() {
  if (!shown_) {
    return;
  }
  shown_ = false;
  // A window goes only after its surface-destroyed callback has returned.
  zv::platform::fireSurfaceDestroyed(overlay_, overlayWindow_);
  zv::platform::fireSurfaceDestroyed(board_, boardWindow_);
}

int HostXComponentWindow::play(const zv::platform::TouchScript& script) {
  script.queueOn(board_);
  int delivered = 0;
  // Each queued event fires once; a 30-move stroke gives 32 deliveries: down, 30 moves, up.
  while (zv::platform::fireTouchEvent(board_, boardWindow_)) {
    ++delivered;
  }
  return delivered;
}

bool HostXComponentWindow::touch(const OH_NativeXComponent_TouchEvent& event) {
  zv::platform::queueTouchEvent(board_, event);
  return zv::platform::fireTouchEvent(board_, boardWindow_);
}

zv::platform::TouchScript strokeScript(float fromX, float fromY, float toX, float toY, int moves) {
  zv::platform::TouchScript script;
  // Every event uses pointer id 0, a single finger.
  script.down(0, fromX, fromY).moveTo(0, toX, toY, moves).up(0);
  return script;
}

}  // namespace kelvo::host
