// Node-mode views are not part of the render host yet. Until they are, these weak definitions
// stand in: no view can be made, so the view functions answer null. The render host's own
// definitions replace them at link time.
#include "common/KelvoLog.h"
#include "views/OrvaneNodeViewHost.h"

__attribute__((weak)) OrvaneWhiteboardView* createOrvaneWhiteboardView(void* container, bool, bool) {
  KELVO_LOG(LS_ERROR) << "createOrvaneWhiteboardView failed. node views are not available, container: " << container;
  return nullptr;
}

__attribute__((weak)) void destroyOrvaneWhiteboardView(OrvaneWhiteboardView*& view) { view = nullptr; }
