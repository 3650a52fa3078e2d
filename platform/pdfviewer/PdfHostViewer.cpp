/*
 * Stands in for the host's PDF view proxy. It keeps one Document per file id, holding the opened
 * PdfDocumentFile and the view state the tests read back. Files are opened and JPEGs written with
 * the mutex free, but a render runs under it, since a PdfDocumentFile serves one thread at a time.
 * Every completion goes through answer, which either runs it at once or queues it until deliver.
 * The lock is never held while a completion runs.
 */
#include "pdfviewer/pdf_host_viewer.h"

#include <cmath>
#include <utility>

namespace zv::platform {

PdfHostViewer::PdfHostViewer(Completions completions) : completions_(std::move(completions)) {}

void PdfHostViewer::setAnswerAtOnce(bool atOnce) {
  std::lock_guard<std::mutex> lock(mutex_);
  answerAtOnce_ = atOnce;
}

void PdfHostViewer::setSnapshotScale(double pixelsPerPoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A non-finite, zero or negative scale is ignored and the previous one stays.
  if (std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0) snapshotScale_ = pixelsPerPoint;
}

void PdfHostViewer::deliver() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The queue is taken whole under the lock, then run with the lock free. Anything answered
    // while these tasks run waits for the next deliver.
    due.swap(pending_);
  }
  for (auto& task : due) task();
}

PdfHostViewer::ViewState PdfHostViewer::view(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Document* document = findViewLocked(id);
  // An unknown view reads as the default state: not open, not visible, zoom 1.
  return document != nullptr ? document->view : ViewState{};
}

size_t PdfHostViewer::failedLoads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failedLoads_;
}

std::string PdfHostViewer::lastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

bool PdfHostViewer::writePageRegion(const std::string& fileId, uint32_t pageIndex, PdfPageRegion region, int width,
                                    int height, const std::string& path) const {
  RgbPicture picture;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = documents_.find(fileId);
    if (it == documents_.end() || !it->second.file) return false;
    // Rendering runs under the lock because the document is not thread-safe; the JPEG is written
    // after the lock is released.
    if (!it->second.file->render(pageIndex, region, width, height, picture)) return false;
  }
  return writeJpeg(path, picture);
}

void PdfHostViewer::openPdfView(const std::string& fileId, const std::string& path) {
  std::string error;
  // Poppler parses the file before the lock is taken, so other calls are not held up by it.
  std::unique_ptr<PdfDocumentFile> file = PdfDocumentFile::open(path, error);
  std::vector<OvSize> sizes;
  if (file) {
    for (const PdfPageSize& size : file->pageSizes()) {
      sizes.push_back({static_cast<float>(size.width), static_cast<float>(size.height)});
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Opening under an id already in use replaces that document and resets its view. A failed open
    // still leaves an entry, with no file and open false.
    Document& document = documents_[fileId];
    document.view = ViewState{};
    document.view.open = file != nullptr;
    document.file = std::move(file);
    if (!document.view.open) {
      // A failed open reports an empty size list to `loaded`, and its reason is kept for
      // lastError.
      ++failedLoads_;
      lastError_ = error;
    }
  }
  // The lambda is mutable so the captured sizes can be moved into the completion.
  answer([this, fileId, sizes = std::move(sizes)]() mutable {
    if (completions_.loaded) completions_.loaded(fileId, std::move(sizes));
  });
}

void PdfHostViewer::showPdfView(const std::string& viewId) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Document* document = findViewLocked(viewId)) document->view.visible = true;
}

void PdfHostViewer::hidePdfView(const std::string& viewId) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Document* document = findViewLocked(viewId)) document->view.visible = false;
}

// Scrolling and scaling match the file id exactly; they do not use the prefix splitting that show
// and hide use.
void PdfHostViewer::scrollPdfView(const std::string& fileId, uint32_t page, float ratio) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = documents_.find(fileId);
  if (it == documents_.end()) return;
  it->second.view.page = page;
  it->second.view.scrollRatio = ratio;
}

// The horizontal ratio is not kept in the view state.
void PdfHostViewer::scalePdfView(const std::string& fileId, float zoom, float, float vRatio) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = documents_.find(fileId);
  if (it == documents_.end()) return;
  it->second.view.zoom = zoom;
  it->second.view.scrollRatio = vRatio;
}

void PdfHostViewer::snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) {
  RgbPicture picture;
  bool rendered = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = documents_.find(fileId);
    if (it != documents_.end() && it->second.file && pageIndex < it->second.file->pageSizes().size()) {
      const PdfPageSize size = it->second.file->pageSizes()[pageIndex];
      // Whole page at the snapshot scale: a 400 x 300 point page at 2 pixels a point becomes 800 x
      // 600. A side above kMaxPictureSide makes the render fail, and then no file is written.
      const int width = static_cast<int>(std::lround(size.width * snapshotScale_));
      const int height = static_cast<int>(std::lround(size.height * snapshotScale_));
      rendered = it->second.file->render(pageIndex, {0, 0, size.width, size.height}, width, height, picture);
    }
  }
  // The host reports every request it took; when nothing could be written there is no file at
  // the path, and the reader finds none.
  if (rendered) writeJpeg(path, picture);
  // Answered whether or not a file was written.
  answer([this, fileId, path] {
    if (completions_.snapshotWritten) completions_.snapshotWritten(fileId, path);
  });
}

void PdfHostViewer::answer(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag is read under the lock, but an immediate task runs only after the lock is released,
    // so it may call back into the viewer.
    if (!answerAtOnce_) {
      pending_.push_back(std::move(task));
      return;
    }
  }
  task();
}

PdfHostViewer::Document* PdfHostViewer::findViewLocked(const std::string& viewId) {
  // The non-const lookup reuses the const one and casts the result back, so both follow the same
  // matching rules.
  return const_cast<Document*>(static_cast<const PdfHostViewer*>(this)->findViewLocked(viewId));
}

const PdfHostViewer::Document* PdfHostViewer::findViewLocked(const std::string& viewId) const {
  auto it = documents_.find(viewId);
  if (it != documents_.end()) return &it->second;
  // A view id is "<whiteboard id>-<file id>" while the documents go by the id they were opened
  // under, which may carry the same prefix: try each split.
  for (size_t dash = viewId.find('-'); dash != std::string::npos; dash = viewId.find('-', dash + 1)) {
    it = documents_.find(viewId.substr(dash + 1));
    if (it != documents_.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace zv::platform
