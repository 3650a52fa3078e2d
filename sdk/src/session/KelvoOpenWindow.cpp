/*
 * The one open window is held under a mutex. Each setter replaces the whole record, so a handle
 * and an id are never both set.
 */
#include "session/KelvoOpenWindow.h"

#include "engine/IOrvaneWbEngine.h"

namespace kelvo {

void KelvoOpenWindow::setHandle(void* handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Setting a handle drops any earlier id.
  window_ = Window{handle, ""};
}

void KelvoOpenWindow::setId(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = Window{nullptr, id};
}

void KelvoOpenWindow::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = Window{};
}

bool KelvoOpenWindow::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return window_.handle != nullptr || !window_.id.empty();
}

KelvoOpenWindow::Window KelvoOpenWindow::copy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return window_;
}

void KelvoOpenWindow::closeOn(IOrvaneWbEngine& engine) const {
  // The record is copied first so that the engine call, and any report the engine makes while
  // inside it, never runs under mutex_.
  const Window window = copy();
  if (!window.id.empty()) {
    engine.removeWhiteBoardView(window.id);
  } else if (window.handle != nullptr) {
    engine.removeWhiteBoardView(window.handle);
  }
}

void KelvoOpenWindow::openOn(IOrvaneWbEngine& engine) const {
  const Window window = copy();
  if (!window.id.empty()) {
    engine.addWhiteBoardView(window.id);
  } else if (window.handle != nullptr) {
    engine.addWhiteBoardView(window.handle);
  }
}

}  // namespace kelvo
