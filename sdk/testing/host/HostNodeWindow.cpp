/*
 * Plays the UI framework's part for node mode. The constructor makes a node content and a native
 * window of the given size; createView asks the library for a view on that content. createView
 * then lays out each root node, finds the board's XComponent and reports its surface with the
 * window. destroyView undoes this in reverse order, and the destructor calls it before releasing
 * the content and window.
 */
#include "HostNodeWindow.h"

#include "ace/xcomponent/xcomponent_control.h"
#include "arkui/native_interface.h"
#include "arkui/native_node.h"
#include "arkui/node_control.h"
#include "native_window/native_window_control.h"

namespace kelvo::host {
namespace {

namespace arkui = zv::platform::arkui;

// Looks the node API up by name; a null result makes createView fail.
ArkUI_NativeNodeAPI_1* nodeApi() {
  return static_cast<ArkUI_NativeNodeAPI_1*>(OH_ArkUI_QueryModuleInterfaceByName(ARKUI_NATIVE_NODE, "ArkUI_NativeNodeAPI_1"));
}

// The first XComponent node under `node`, depth first; null when none.
ArkUI_NodeHandle findXComponentNode(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeHandle node) {
  // The node itself is tested before its children, and children are searched in index order, so
  // the first hit depth-first wins.
  if (arkui::nodeType(node) == ARKUI_NODE_XCOMPONENT) {
    return node;
  }
  const uint32_t children = api->getTotalChildCount(node);
  for (uint32_t i = 0; i < children; ++i) {
    if (ArkUI_NodeHandle found = findXComponentNode(api, api->getChildAt(node, static_cast<int32_t>(i)))) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

HostNodeWindow::HostNodeWindow(int width, int height) : width_(width), height_(height) {
  content_ = arkui::createNodeContent();
  window_ = zv::platform::createNativeWindow(width, height);
}

HostNodeWindow::~HostNodeWindow() {
  destroyView();
  arkui::disposeNodeContent(content_);
  zv::platform::destroyNativeWindow(window_);
}

bool HostNodeWindow::createView() {
  view_ = createKelvoView(content_, false, true);
  ArkUI_NativeNodeAPI_1* api = nodeApi();
  if (view_ == nullptr || api == nullptr) {
    return false;
  }
  // Each root is laid out at the window size before it is searched. When several roots hold an
  // XComponent, the last one found is kept.
  for (ArkUI_NodeHandle root : arkui::nodeContentChildren(content_)) {
    arkui::measureAndLayout(root, width_, height_);
    if (ArkUI_NodeHandle node = findXComponentNode(api, root)) {
      board_ = OH_NativeXComponent_GetNativeXComponent(node);
    }
  }
  // On failure view_ stays set; destroyView, also run by the destructor, destroys it.
  if (board_ == nullptr) {
    return false;
  }
  // The surface size is set before the surface-created event, so the board sees its size when the
  // surface appears.
  zv::platform::setXComponentSurfaceSize(board_, window_, width_, height_);
  zv::platform::fireSurfaceCreated(board_, window_);
  return true;
}

int HostNodeWindow::openOn(IKelvoSessionObject& object) const {
  return view_ != nullptr ? object.open(view_->container) : kKelvoInvalidParam;
}

void HostNodeWindow::destroyView() {
  // The surface is destroyed before the view, reversing createView. Clearing the pointers makes a
  // second call, such as the destructor's, do nothing.
  if (board_ != nullptr) {
    zv::platform::fireSurfaceDestroyed(board_, window_);
    board_ = nullptr;
  }
  if (view_ != nullptr) {
    destroyKelvoView(&view_);
    view_ = nullptr;
  }
}

// Returns how many draw events were sent.
int HostNodeWindow::drawDirtyNodes() { return arkui::flushDrawEvents(); }

}  // namespace kelvo::host
