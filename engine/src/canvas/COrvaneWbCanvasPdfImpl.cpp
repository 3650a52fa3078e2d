/*
 * Specialises the page canvas for a page backed by a PDF document. Every path that can set a
 * colour (initialize, setCanvasProp, setBgColor) ends in makeTransparent, so whatever colour the
 * base code applied is overwritten with transparent black. In fixed mode the scissor is enabled at
 * 16:9 on initialize and at the document's aspect once one arrives. The document and the scroll
 * position are only stored under the canvas lock. For snapshots other than view mode, pageRegion
 * maps the document page's rectangle into view pixels, and drawOsr then renders through the shared
 * drawOsrRegion.
 */
#include "canvas/COrvaneWbCanvasPdfImpl.h"

#include <utility>

#include "canvas/CanvasLog.h"
#include "canvas/PdfPageName.h"
#include "documents/OrvanePdfFile.h"

namespace {

// Fallback aspect for the fixed-mode scissor until setWhiteboardAspectSize supplies real sides.
constexpr float kDefaultAspectW = 16;
constexpr float kDefaultAspectH = 9;

}  // namespace

COrvaneWbCanvasPdfImpl::COrvaneWbCanvasPdfImpl(std::string pageId, std::string fileId, IOvShapeFactory* factory,
                                               OvStampManager* stamps)
    : COrvaneWbCanvasImpl(std::move(pageId), std::move(fileId), factory, stamps) {}

COrvaneWbCanvasPdfImpl::~COrvaneWbCanvasPdfImpl() {
  CANVAS_LOG(LS_INFO) << "~COrvaneWbCanvasPdfImpl";
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Released under the lock because pageRegion copies this pointer under the same lock.
  pdfFile_.reset();
}

void COrvaneWbCanvasPdfImpl::makeTransparent() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  setBgColorLocked({0, 0, 0, 0});
}

int COrvaneWbCanvasPdfImpl::initialize(OrvaneWbMode mode, const OrvaneWbCanvasProp& prop, CanvasCb* cb) {
  // The base result is ignored. The base may have applied a colour, which makeTransparent replaces
  // next.
  COrvaneWbCanvasImpl::initialize(mode, prop, cb);
  makeTransparent();
  // makeTransparent has already released the lock it took; this is a fresh acquisition.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (mode == kOrvaneWbModeFixed) glDraw_.enableScissor(true, kDefaultAspectW, kDefaultAspectH);
  return 0;
}

void COrvaneWbCanvasPdfImpl::setCanvasProp(const OrvaneWbCanvasProp& prop) {
  COrvaneWbCanvasImpl::setCanvasProp(prop);
  makeTransparent();
}

// The requested colour is discarded; the background stays transparent black.
int COrvaneWbCanvasPdfImpl::setBgColor(OvColor) {
  makeTransparent();
  return 0;
}

int COrvaneWbCanvasPdfImpl::setWhiteboardAspectSize(OvSize size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A non-fixed mode or a zero side returns success but leaves board size and scissor unchanged.
  if (mode_ != kOrvaneWbModeFixed || size.width == 0 || size.height == 0) return 0;
  // The base sets the board size and enables the scissor with 0, 0; the call below then re-enables
  // it with the actual sides, so the order matters. The recursive mutex allows the base to lock
  // again.
  COrvaneWbCanvasImpl::setWhiteboardAspectSize(size);
  glDraw_.enableScissor(true, size.width, size.height);
  return 0;
}

// The third argument is ignored; the values are only stored for getScrollPos.
int COrvaneWbCanvasPdfImpl::setWhiteboardScrollPos(uint32_t page, float position, float) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  scrollPage_ = page;
  scrollPos_ = position;
  return 0;
}

void COrvaneWbCanvasPdfImpl::getScrollPos(uint32_t& page, float& position) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  page = scrollPage_;
  position = scrollPos_;
}

int COrvaneWbCanvasPdfImpl::setPdfFile(const std::shared_ptr<OrvanePdfFile>& file) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  pdfFile_ = file;
  return 0;
}

void COrvaneWbCanvasPdfImpl::draw(void* frame, bool drawShapes) { COrvaneWbCanvasImpl::draw(frame, drawShapes); }

bool COrvaneWbCanvasPdfImpl::pageRegion(uint32_t page, OvRectRgn& region) {
  // The document pointer is copied under the lock, and getPageRect runs without the canvas lock
  // held.
  std::shared_ptr<OrvanePdfFile> file;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    file = pdfFile_;
  }
  if (!file) return false;
  const OvRect r = file->getPageRect(page);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const OvPoint off = renderContext_.viewOffset, s = renderContext_.scale;
  // A board point p maps to (p - offset) * scale. For example, page x 100, y 50, 200 by 300,
  // offset (50, 0) and scale 2 gives {100, 100, 500, 700}.
  region = {(r.x - off.x) * s.x, (r.y - off.y) * s.y, (r.x + r.width - off.x) * s.x,
            (r.y + r.height - off.y) * s.y};
  // Also stored, so the parameterless getSnapshotRgn returns this page's region afterwards.
  snapshotRgn_ = region;
  return true;
}

OvRectRgn COrvaneWbCanvasPdfImpl::getSnapshotRgn(uint32_t page) {
  OvRectRgn region;
  if (pageRegion(page, region)) return region;
  // Without a document, the last stored region is returned.
  return getSnapshotRgn();
}

void COrvaneWbCanvasPdfImpl::drawOsr(void* frame, OrvaneSnapshotMode mode, const std::string& path) {
  const PdfPageName name = pdfPageFromPath(path);
  // An unparsable page name is reported as a failed snapshot without any drawing.
  if (!name.valid) {
    CANVAS_LOG(LS_ERROR) << "pdf drawOsr page number out of range in " << path;
    notifySnapshot(OvGLDraw::kSnapshotFailed, path);
    return;
  }
  // The document is asked for its page before the canvas lock is taken.
  OvRectRgn pageRgn;
  // View mode never consults the document.
  const bool havePage = mode != kOrvaneSnapshotView && pageRegion(name.page, pageRgn);
  int result = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    OvRectRgn region;
    if (mode == kOrvaneSnapshotView) {
      region = {0, 0, renderContext_.viewSize.width, renderContext_.viewSize.height};
    } else {
      // Without a document, the region last stored by pageRegion or calculateSnapshotRgn is used;
      // setupOsr refuses an empty one.
      region = havePage ? pageRgn : snapshotRgn_;
    }
    result = drawOsrRegion(frame, mode, path, region);
  }
  // Notified after the canvas lock is released; notifySnapshot takes only the callback lock.
  notifySnapshot(result, path);
  CANVAS_LOG(LS_VERBOSE) << "pdf drawOsr filename = " << path;
}
