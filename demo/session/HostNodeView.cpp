/*
 * Puts a whiteboard view in a node container and gives its XComponent a native window. createView
 * asks the library to build the board's nodes in content_. showSurface then walks each root of the
 * content for the first XComponent, lays that root out, creates a window of the requested size and
 * fires surface creation on it. The destructor undoes this in reverse: it fires surface
 * destruction before the view and the window go, and disposes of the content last.
 */
#include "HostNodeView.h"

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "ace/xcomponent/xcomponent_control.h"
#include "arkui/native_interface.h"
#include "arkui/native_node.h"
#include "arkui/node_control.h"
#include "native_window/native_window_control.h"

namespace {

namespace arkui = zv::platform::arkui;

const ArkUI_NativeNodeAPI_1* nodeApi() {
  return static_cast<const ArkUI_NativeNodeAPI_1*>(
      OH_ArkUI_QueryModuleInterfaceByName(ARKUI_NATIVE_NODE, "ArkUI_NativeNodeAPI_1"));
}

// The first XComponent in the tree below node, depth first.
OH_NativeXComponent* findXComponent(const ArkUI_NativeNodeAPI_1& api, ArkUI_NodeHandle node) {
  // The node itself is checked before its children, so an XComponent that is a parent wins over
  // any nested one.
  if (OH_NativeXComponent* component = OH_NativeXComponent_GetNativeXComponent(node)) return component;
  const uint32_t count = api.getTotalChildCount(node);
  for (uint32_t i = 0; i < count; ++i) {
    if (OH_NativeXComponent* component = findXComponent(api, api.getChildAt(node, static_cast<int32_t>(i))))
      return component;
  }
  return nullptr;
}

}  // namespace

HostNodeView::HostNodeView() : content_(arkui::createNodeContent()) {}

HostNodeView::~HostNodeView() {
  if (window_ != nullptr) zv::platform::fireSurfaceDestroyed(board_, window_);
  if (view_ != nullptr) destroyKelvoView(&view_);
  if (window_ != nullptr) zv::platform::destroyNativeWindow(window_);
  arkui::disposeNodeContent(content_);
}

kelvo::KelvoView* HostNodeView::createView() {
  view_ = createKelvoView(content_, false, true);
  return view_;
}

bool HostNodeView::showSurface(int width, int height) {
  const ArkUI_NativeNodeAPI_1* api = nodeApi();
  // A call made after a window exists returns false rather than making a second window.
  if (api == nullptr || window_ != nullptr) return false;
  for (ArkUI_NodeHandle root : arkui::nodeContentChildren(content_)) {
    board_ = findXComponent(*api, root);
    if (board_ == nullptr) continue;
    arkui::measureAndLayout(root, width, height);
    window_ = zv::platform::createNativeWindow(width, height);
    zv::platform::setXComponentSurfaceSize(board_, window_, width, height);
    zv::platform::fireSurfaceCreated(board_, window_);
    return true;
  }
  return false;
}
