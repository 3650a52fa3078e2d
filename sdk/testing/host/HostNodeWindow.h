// Node mode as a host does it: the host hands the library a stand-in NodeContent
// (createKelvoView(content, false, true)) and opens the session on the view's container; the
// library builds the board's node tree in it. The harness then plays the UI framework's part: it
// lays the tree out, gives the board's XComponent node a native window of the board's size and
// reports its surface, and sends draw events to the overlay node. Call everything on the host's UI
// thread (the thread that made the HostUiThread).
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "arkui/native_type.h"
#include "native_window/external_window.h"

namespace kelvo::host {

class HostNodeWindow {
 public:
  HostNodeWindow(int width, int height);
  // Destroys the view (when made), the content and the window.
  ~HostNodeWindow();
  HostNodeWindow(const HostNodeWindow&) = delete;
  HostNodeWindow& operator=(const HostNodeWindow&) = delete;

  // createKelvoView on the content, then the framework's layout and the board's surface. False
  // when the library made no view or its tree holds no XComponent node.
  bool createView();
  // The session's open on the view's container (-3 without a view).
  int openOn(IKelvoSessionObject& object) const;
  // The board's surface destroyed, then destroyKelvoView.
  void destroyView();
  // Sends draw events to the nodes that asked for one (the overlay); returns how many were sent.
  int drawDirtyNodes();

  OHNativeWindow* window() const { return window_; }
  ArkUI_NodeContentHandle content() const { return content_; }
  KelvoView* view() const { return view_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  ArkUI_NodeContentHandle content_ = nullptr;
  OHNativeWindow* window_ = nullptr;
  KelvoView* view_ = nullptr;
  OH_NativeXComponent* board_ = nullptr;  // the XComponent of the view's board node
};

}  // namespace kelvo::host
