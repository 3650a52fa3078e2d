// A whiteboard view in one of the host's node containers (node mode): the host hands a NodeContent
// to createKelvoView, the library builds the board's nodes in it, and the platform gives the
// board's XComponent node a surface once it is laid out. The platform's part is played by its
// stand-ins. Every call is made on the host's UI thread.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "arkui/native_type.h"
#include "native_window/external_window.h"

class HostNodeView {
 public:
  HostNodeView();
  // The board's surface goes first, then the view and the node content.
  ~HostNodeView();
  HostNodeView(const HostNodeView&) = delete;
  HostNodeView& operator=(const HostNodeView&) = delete;

  // The view the library builds in the container; null when it could not.
  kelvo::KelvoView* createView();
  // Lays the view out at width x height and gives the board's XComponent node a native window of
  // that size; false when the view holds no XComponent.
  bool showSurface(int width, int height);

  OHNativeWindow* window() const { return window_; }

 private:
  ArkUI_NodeContentHandle content_;
  kelvo::KelvoView* view_ = nullptr;
  OH_NativeXComponent* board_ = nullptr;
  OHNativeWindow* window_ = nullptr;
};
