// The host's view proxy: whether whiteboard views are opaque, and the host's PDF viewer. The
// library calls it on its own threads (the engine's work thread), never on the host's UI thread;
// the host moves the work to its UI thread itself. Text arguments are valid only during the call.
// The host installs it with setViewProxy and keeps it alive until it clears it or the whiteboard
// object is destroyed; the library never deletes it. Clearing or replacing it returns once no call
// on another thread still runs with the previous proxy (a call on the clearing thread itself, as
// when the host clears it from inside a call, is not waited for), so the host may free it then.
#pragma once

#include <cstdint>

namespace kelvo {

class IKelvoViewProxy {
 public:
  virtual ~IKelvoViewProxy() {}
  virtual void setOpaque(const char* wbId, bool opaque) = 0;
  virtual bool getOpaque(const char* wbId) = 0;
  // Slots 4 to 7 and 11 are forwarded with their shapes; nothing in the library calls them today.
  virtual void proxyCall4(const char* text, int64_t first, int64_t second) = 0;
  virtual void proxyCall5(const char* text1, const char* text2) = 0;
  virtual void proxyCall6(const char* text) = 0;
  virtual void proxyCall7(const char* text1, int64_t first, int64_t second, const char* text2) = 0;
  // Opens a viewer of the PDF file at localPath for document fileId; the host reports the page
  // sizes back with the whiteboard's onPdfLoadComplete.
  virtual void openPdfView(const char* fileId, const char* localPath) = 0;
  virtual void showPdfView(const char* viewId) = 0;
  virtual void hidePdfView(const char* viewId) = 0;
  virtual void proxyCall11(const char* text) = 0;
  // Scrolls the viewer of fileId to page (1-based) and a vertical offset.
  virtual void scrollPdfView(const char* fileId, uint32_t page, float offset) = 0;
  virtual void scalePdfView(const char* fileId, float scale, float x, float y) = 0;
  // Writes page pageIndex (0-based) as a picture file at imagePath; the host reports it with the
  // whiteboard's onPdfSnapshotComplete.
  virtual void snapshotPdfPage(const char* fileId, const char* imagePath, uint32_t pageIndex) = 0;
};

}  // namespace kelvo
