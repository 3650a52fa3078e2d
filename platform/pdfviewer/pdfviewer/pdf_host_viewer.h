// The host application's PDF viewer, standing in for the one a real host shows beside the
// whiteboard: the view-proxy side for PDF documents, with pages rendered by Poppler over Cairo.
//
// openPdfView opens the cached file and reports its real page sizes (points); a file that does not
// open (not a PDF, encrypted, damaged) reports an empty list, which the engine takes as a failed
// load. snapshotPdfPage writes the zero-based page as a JPEG at the path it is given, the whole page
// at snapshotScale pixels a point, and reports the path. Show, hide, scroll and scale only change
// the view state the tests read back. Reports name a document by the file id the viewer was given.
//
// Answers come at once, inside the request, or (answerAtOnce false) when deliver() runs them.
// Thread-safe: one mutex guards the documents, the view states and the held answers; answers are
// made with it free, so a completion may call straight back into the viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "drawing/OvGeometry.h"
#include "foundation/IOrvaneViewProxy.h"
#include "pdfviewer/pdf_document_file.h"

namespace zv::platform {

class PdfHostViewer : public IOrvaneViewProxy {
 public:
  // Where the viewer's completions go: the engine's (or a render's) PDF entry points.
  struct Completions {
    std::function<void(const std::string& fileId, std::vector<OvSize> pageSizes)> loaded;
    std::function<void(const std::string& fileId, const std::string& path)> snapshotWritten;
  };

  // What the host shows of one document.
  struct ViewState {
    bool open = false;
    bool visible = false;
    uint32_t page = 0;  // 1-based, as last scrolled to
    float scrollRatio = 0;
    float zoom = 1;
  };

  explicit PdfHostViewer(Completions completions);

  void setAnswerAtOnce(bool atOnce);
  void setSnapshotScale(double pixelsPerPoint);
  // Runs the answers held back so far, in order.
  void deliver();

  // The view of fileId as the engine left it; views are named by file id or "<prefix>-<file id>".
  ViewState view(const std::string& id) const;
  size_t failedLoads() const;
  std::string lastError() const;
  // Writes the region of a zero-based page of an open document at width x height pixels.
  bool writePageRegion(const std::string& fileId, uint32_t pageIndex, PdfPageRegion region, int width, int height,
                       const std::string& path) const;

  // IOrvaneViewProxy.
  void setOpaque(const std::string&, bool) override {}
  bool getOpaque(const std::string&) override { return false; }
  void operation2(const std::string&, int64_t, int64_t) override {}
  void operation3(const std::string&, const std::string&) override {}
  void operation4(const std::string&) override {}
  void operation5(const std::string&, int64_t, int64_t, const std::string&) override {}
  void openPdfView(const std::string& fileId, const std::string& path) override;
  void showPdfView(const std::string& viewId) override;
  void hidePdfView(const std::string& viewId) override;
  void operation9(const std::string&) override {}
  void scrollPdfView(const std::string& fileId, uint32_t page, float ratio) override;
  void scalePdfView(const std::string& fileId, float zoom, float hRatio, float vRatio) override;
  void snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) override;

 private:
  struct Document {
    std::unique_ptr<PdfDocumentFile> file;
    ViewState view;
  };

  void answer(std::function<void()> task);
  // The document a view id names: the file id itself or the text after a "<prefix>-".
  Document* findViewLocked(const std::string& viewId);
  const Document* findViewLocked(const std::string& viewId) const;

  const Completions completions_;
  mutable std::mutex mutex_;
  bool answerAtOnce_ = true;
  double snapshotScale_ = 1.0;
  std::map<std::string, Document> documents_;
  std::vector<std::function<void()>> pending_;
  size_t failedLoads_ = 0;
  std::string lastError_;
};

}  // namespace zv::platform
