// The window a session has open on its engine: a native handle or a window id, or none. The
// session kinds' open and close keep it; an engine re-creation moves the window from the old
// engine to the new one with it. Its lock guards the record only; engines are called outside it.
#pragma once

#include <mutex>
#include <string>

class IOrvaneWbEngine;

namespace kelvo {

class KelvoOpenWindow {
 public:
  void setHandle(void* handle);
  void setId(const std::string& id);
  void clear();
  bool isOpen() const;

  // Removes the window from engine (its window-destroyed report follows); nothing when none is open.
  void closeOn(IOrvaneWbEngine& engine) const;
  // Adds the window to engine (its window-created report follows); nothing when none is open.
  void openOn(IOrvaneWbEngine& engine) const;

 private:
  struct Window {
    void* handle = nullptr;
    std::string id;  // non-empty for a window given by id
  };
  Window copy() const;

  mutable std::mutex mutex_;
  Window window_;
};

}  // namespace kelvo
