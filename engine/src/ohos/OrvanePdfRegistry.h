// The PDF documents a render shows, keyed by file id. It opens, shows, hides, closes and snapshots
// them through the view proxy and routes the host's load and snapshot completions back to the
// document they belong to.
//
// The host names a document in its reports either by the file id it was given (open, scroll, scale,
// snapshot) or by the view id "<whiteboard id>-<file id>" (show, hide). Only that exact file id, or
// the view id with this whiteboard's own prefix, reaches a document, so file ids containing '-' are
// routed too and reports for other whiteboards are dropped.
//
// Threads: the work thread opens, closes and switches documents and hands in the host's
// completions, the render thread asks for page saves from its off-screen pass and a snapshot's
// thread asks for the document page. One mutex guards the map, the whiteboard id and the view
// proxy; it is held only to read or change them, never while a document or the host is called, so
// a host that answers inside openPdfView (on this thread or another) finds the document.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "documents/OrvanePdfFile.h"

class IOrvaneViewProxy;

class OrvanePdfRegistry {
 public:
  explicit OrvanePdfRegistry(std::string whiteboardId = "");

  void setWhiteboardId(const std::string& whiteboardId);
  // Not owned; documents opened later are given it.
  void setViewProxy(IOrvaneViewProxy* proxy);

  // Registers pdf under fileId, then gives it the view proxy, opens it and sizes it to the view.
  // A file id already registered keeps its first document; the new one is left untouched.
  void openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& pdf, float viewWidth, float viewHeight);
  void closePdf(const std::string& fileId);
  void showPdf(const std::string& fileId);
  void hidePdf(const std::string& fileId);
  void snapshotPdfRequest(const std::string& fileId, const std::string& dir);
  void savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir);

  // Host completions, named by file id or view id.
  void onPdfLoadComplete(const std::string& viewId, std::vector<OvSize> pageSizes);
  void onPdfSnapshotComplete(const std::string& viewId, const std::string& path);

  // "<whiteboard id>-<file id>", the name of a document's view towards the host.
  std::string pdfViewId(const std::string& fileId) const;
  std::shared_ptr<OrvanePdfFile> find(const std::string& fileId) const;

 private:
  std::shared_ptr<OrvanePdfFile> findLocked(const std::string& fileId) const;
  std::shared_ptr<OrvanePdfFile> findReported(const std::string& reportedId) const;
  // The host's view call for a registered document: the proxy and the view id, or a null proxy.
  IOrvaneViewProxy* viewCallTarget(const std::string& fileId, std::string& viewId) const;

  mutable std::mutex mutex_;
  std::string whiteboardId_;
  IOrvaneViewProxy* viewProxy_ = nullptr;
  std::map<std::string, std::shared_ptr<OrvanePdfFile>> documents_;
};
