/*
 * Keeps one PDF document's state behind a single mutex and turns each request into an Outcall: a
 * closure built while the lock is held, from copies of the proxy, callback, file id and computed
 * values, and run only after the lock is released. Page sizes from the host come in through
 * onLoadComplete. They must pass pageSizesUsable and computeLayout before applyLayout replaces the
 * layout, and setLimitSize rebuilds the same layout from the kept raw sizes. A column position is
 * a page's top plus pageOffset_, which currentY combines. Snapshot requests record their path in
 * pendingSnapshots_, so onSnapshoted passes on only answers to them.
 */
#include "ohos/OrvanePdfFileOhos.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/IOrvaneViewProxy.h"
#include "foundation/LogMessage.h"

namespace {

// Layout width used when no limit width is set.
constexpr float kDefaultLayoutWidth = 1280.0f;
// A denominator this small relative to its terms counts as zero (float rounding of equal terms).
constexpr float kRelativeNearZero = 1e-4f;

// numerator / (minuend - subtrahend), as the host expects it: finite and within [0, 1]. A
// denominator at or near zero (e.g. a page fitted exactly to the visible height) gives 0.
float boundedRatio(float numerator, float minuend, float subtrahend) {
  const float denominator = minuend - subtrahend;
  // Example: numerator 2250, minuend 5000, subtrahend 500 gives 2250 / 4500 = 0.5. With minuend
  // 1000 and subtrahend 1000.00005, the denominator is far below 1e-4 * 1000 = 0.1, so the result
  // is 0.
  const float magnitude = std::max({1.0f, std::fabs(minuend), std::fabs(subtrahend)});
  if (!std::isfinite(numerator) || !std::isfinite(denominator) ||
      std::fabs(denominator) <= kRelativeNearZero * magnitude) {
    return 0.0f;
  }
  const float ratio = numerator / denominator;
  // A negative ratio, from a position above the top or a denominator below zero, clamps to 0, and
  // a ratio above 1 clamps to 1.
  return std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
}

// File ids come from received messages; only ids that cannot leave the snapshot folder or break
// the file name are used in one.
bool safeInFileName(const std::string& id) {
  // Examples: "a/b", "x..y" and an id holding a newline are refused, while "doc-12" passes.
  if (id.find("..") != std::string::npos) return false;
  for (const char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace

OrvanePdfFile* OrvaneCreatePdfFile(const char* fileId, const char* path, uint32_t limitWidth, uint32_t limitHeight,
                                   OrvanePdfFile::Callback* callback) {
  // The caller receives the newly allocated object. A null fileId or path becomes an empty string
  // before initialize.
  auto* pdf = new OrvanePdfFileOhos(limitWidth, limitHeight);
  pdf->initialize(fileId != nullptr ? fileId : "", path != nullptr ? path : "", callback);
  ORVANE_LOG(LS_INFO) << "OrvaneCreatePdfFile fileId=" << (fileId != nullptr ? fileId : "") << ","
                      << static_cast<const void*>(pdf);
  return pdf;
}

OrvanePdfFileOhos::OrvanePdfFileOhos(uint32_t limitWidth, uint32_t limitHeight)
    : limitWidth_(limitWidth), limitHeight_(limitHeight) {}

OrvanePdfFileOhos::~OrvanePdfFileOhos() { ORVANE_LOG_THIS(LS_INFO) << "~OrvanePdfFileOhos " << fileId_; }

int OrvanePdfFileOhos::initialize(const std::string& fileId, const std::string& path, Callback* callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  fileId_ = fileId;
  localPath_ = path;
  callback_ = callback;
  return 0;
}

void OrvanePdfFileOhos::setViewProxy(IOrvaneViewProxy* proxy) {
  std::lock_guard<std::mutex> lock(mutex_);
  viewProxy_ = proxy;
}

// Copies the proxy and names under the lock and calls openPdfView after releasing it, so the host
// may call back, for example with onLoadComplete, without blocking on mutex_. With no proxy set,
// nothing is opened.
void OrvanePdfFileOhos::open() {
  IOrvaneViewProxy* proxy = nullptr;
  std::string fileId, path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ORVANE_LOG_THIS(LS_INFO) << "open " << fileId_ << "," << localPath_;
    proxy = viewProxy_;
    fileId = fileId_;
    path = localPath_;
  }
  if (proxy != nullptr) proxy->openPdfView(fileId, path);
}

void OrvanePdfFileOhos::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  ORVANE_LOG_THIS(LS_INFO) << "close " << fileId_;
  // Only marks the document unloaded. The layout, page count and pending snapshots stay, so the
  // getters still answer, but scaleTo sends no zoom until the next onLoadComplete.
  loaded_ = false;
}

void OrvanePdfFileOhos::setUrl(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  localPath_ = path;
}

void OrvanePdfFileOhos::scroll(float, float) {
  Outcall report;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The deltas are not used. This only reports the current page and column position to the
    // callback, and only once pages are known.
    if (callback_ != nullptr && pageCount_ > 0) {
      report = [callback = callback_, page = currentPage_, y = currentY()] { callback->onScrolled(page, y); };
    }
  }
  if (report) report();
}

void OrvanePdfFileOhos::jump(uint32_t page) {
  Outcall report, scroll;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any page outside the document is ignored, including every page before a load (pageCount_ 0).
    if (!pageInRange(page)) return;
    currentPage_ = page;
    pageOffset_ = 0;
    if (callback_ != nullptr) {
      report = [callback = callback_, page, top = pageTop(page)] { callback->onScrolled(page, top); };
    }
    // pageOffset_ was just zeroed, so currentY is the page top. The callback hears that top first,
    // and then the host is scrolled; both run after unlocking, in that order.
    scroll = scrollToLocked(currentPage_, currentY());
  }
  if (report) report();
  if (scroll) scroll();
}

void OrvanePdfFileOhos::scrollTo(uint32_t page, float y) {
  Outcall scroll;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scroll = scrollToLocked(page, y);
  }
  if (scroll) scroll();
}

OrvanePdfFileOhos::Outcall OrvanePdfFileOhos::scrollToLocked(uint32_t page, float y) {
  ORVANE_LOG_THIS(LS_DEBUG) << "scrollTo " << page << "," << y << ", _viewHeight:" << visibleHeight_
                            << ", _wbScale:" << scale_;
  // The caller holds mutex_. Page and offset are updated even without a proxy, so later currentY
  // and getWbPos reflect the request.
  if (!pageInRange(page)) return {};
  currentPage_ = page;
  pageOffset_ = y - pageTop(page);
  if (viewProxy_ == nullptr) return {};
  // The host takes a fraction of the scrollable range: y over the column height less the visible
  // height in column units. Example: totalHeight 5000, visibleHeight 1000 and scale 2 give 2250 /
  // (5000 - 500) = 0.5.
  const float ratio = boundedRatio(y, totalHeight_, visibleHeight_ / scale_);
  return [proxy = viewProxy_, fileId = fileId_, page, ratio] { proxy->scrollPdfView(fileId, page, ratio); };
}

void OrvanePdfFileOhos::scaleTo(float scale, OvPoint point) {
  Outcall zoom;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    zoom = scaleToLocked(scale, point);
  }
  if (zoom) zoom();
}

OrvanePdfFileOhos::Outcall OrvanePdfFileOhos::scaleToLocked(float scale, OvPoint point) {
  ORVANE_LOG_THIS(LS_DEBUG) << "scaleTo " << scale << "," << point.x << "," << point.y;
  // Written so that NaN is refused as well: every later ratio divides by the scale.
  if (!(scale > 0) || !std::isfinite(scale)) {
    ORVANE_LOG_THIS(LS_WARNING) << "scaleTo refused scale " << scale;
    return {};
  }
  // The scale is kept even before a load, so later scroll ratios use it. Page and position change
  // only once pages exist.
  scale_ = scale;
  if (pageCount_ == 0) return {};
  currentPage_ = toPageNumberLocked(point.y);
  posX_ = point.x;
  pageOffset_ = point.y - pageTop(currentPage_);
  if (viewProxy_ == nullptr || !loaded_) return {};
  // The pages were laid out at the first page's width (the limit width, or the default layout
  // width while the limit width is 0): that is the document width the host zooms to the view.
  const float layoutWidth = pageSize_.width;
  // Example: a layout width of 1280 at scale 1.5 in a 960-wide view gives zoom 2. A view width of
  // 0 makes the zoom infinite, or NaN when the layout width is 0 too, and the check below refuses
  // it.
  const float zoom = layoutWidth * scale / viewWidth_;
  if (!std::isfinite(zoom)) {
    // No view size yet (or no usable scale): the host cannot be given a zoom.
    ORVANE_LOG_THIS(LS_WARNING) << "scaleTo no zoom for view width " << viewWidth_;
    return {};
  }
  const float hRatio = boundedRatio(point.x * scale, viewWidth_, layoutWidth * scale);
  const float vRatio = boundedRatio(point.y, totalHeight_, visibleHeight_ / scale);
  return [proxy = viewProxy_, fileId = fileId_, zoom, hRatio, vRatio] {
    proxy->scalePdfView(fileId, zoom, hRatio, vRatio);
  };
}

// The scale argument is left as it is. The position is written only once a page exists: the x of
// the last scale point and the current column y.
void OrvanePdfFileOhos::getWbPos(float&, OvPoint& position) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!pageInRange(currentPage_)) return;
  position = {posX_, currentY()};
}

OvRect OrvanePdfFileOhos::getPageRect(uint32_t page) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Page 0 stands for the current page. Both layout vectors are checked, so a page beyond either
  // one gives an empty rectangle.
  if (page == 0) page = currentPage_;
  if (page == 0 || page > pageOrigins_.size() || page > pageSizes_.size()) return {};
  const OvPoint& origin = pageOrigins_[page - 1];
  const OvSize& size = pageSizes_[page - 1];
  return {origin.x, origin.y, size.width, size.height};
}

void OrvanePdfFileOhos::setViewSize(float width, float height) {
  std::lock_guard<std::mutex> lock(mutex_);
  viewWidth_ = width;
  viewHeight_ = height;
  // visibleHeight_ depends on the view size, so it is recomputed here. The layout is not, because
  // it depends only on the limit width and the raw sizes.
  updateVisibleHeight();
  ORVANE_LOG_THIS(LS_INFO) << "setViewSize " << width << "," << height << "," << visibleHeight_;
}

void OrvanePdfFileOhos::setLimitSize(uint32_t width, uint32_t height) {
  Outcall report;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unchanged limit size does nothing, not even an onLoaded report.
    if (width == limitWidth_ && height == limitHeight_) return;
    ORVANE_LOG_THIS(LS_INFO) << "setLimitSize " << width << "," << height;
    limitWidth_ = width;
    limitHeight_ = height;
    updateVisibleHeight();
    // Before the first load there is nothing to lay out; only the visible height has changed.
    if (rawPageSizes_.empty()) return;
    Layout layout;
    if (!computeLayout(rawPageSizes_, layout)) {
      ORVANE_LOG_THIS(LS_WARNING) << "setLimitSize layout out of range, kept the previous one";
      return;
    }
    applyLayout(std::move(layout));
    ORVANE_LOG_THIS(LS_INFO) << "setLimitSize " << totalHeight_ << "," << visibleHeight_ << "," << layoutFactor_;
    ORVANE_LOG_THIS(LS_INFO) << "setLimitSize page size = " << pageSize_.width << "," << pageSize_.height;
    // Listeners hear onLoaded again, so they can re-read the page size and total height.
    report = loadedReportLocked();
  }
  if (report) report();
}

bool OrvanePdfFileOhos::isContinuous() { return true; }

void OrvanePdfFileOhos::refresh() {}

void OrvanePdfFileOhos::snapshot(const std::string& dir) {
  Outcall request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request = requestPageSnapshotLocked(dir + "/whiteboard_snapshot_" + fileId_ + ".jpg", currentPage_);
  }
  // Never empty: the request is either the host call or an immediate report to the callback that
  // no file was made.
  request();
}

void OrvanePdfFileOhos::snapshotPage(const std::string& dir, uint32_t page) {
  Outcall request;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request =
        requestPageSnapshotLocked(dir + "/whiteboard_bg_" + fileId_ + "_" + std::to_string(page) + ".jpg", page);
  }
  request();
}

void OrvanePdfFileOhos::onSnapshoted(const std::string& path) {
  Callback* callback = nullptr;
  bool asked = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    callback = callback_;
    asked = takePendingSnapshotLocked(path);
    if (!asked) {
      ORVANE_LOG_THIS(LS_ERROR) << "onSnapshoted refused a path that was not asked for: " << path;
    }
  }
  // A path not asked for is never handed on: the engine would read and delete the file there.
  if (callback != nullptr) callback->onSnapshoted(asked ? path : kNoSnapshotFile);
}

bool OrvanePdfFileOhos::isOpened() {
  std::lock_guard<std::mutex> lock(mutex_);
  return loaded_;
}

uint32_t OrvanePdfFileOhos::getTotalPageNumber() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pageCount_;
}

OvSize OrvanePdfFileOhos::getPageSize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pageSize_;
}

float OrvanePdfFileOhos::getTotalHeight() {
  std::lock_guard<std::mutex> lock(mutex_);
  return totalHeight_;
}

void OrvanePdfFileOhos::onLoadComplete(std::vector<OvSize> pageSizes) {
  Outcall report;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty report is ignored without a log. Unusable sizes are logged and ignored, and any
    // earlier load stays in place, loaded_ included.
    if (pageSizes.empty()) return;
    Layout layout;
    if (!pageSizesUsable(pageSizes) || !computeLayout(pageSizes, layout)) {
      ORVANE_LOG_THIS(LS_WARNING) << "onLoadComplete refused page sizes of " << fileId_;
      return;
    }
    posX_ = 0;
    pageOffset_ = 0;
    // A new load resets position and scale to an unzoomed view of the top of the current page.
    scale_ = 1.0f;
    pageCount_ = static_cast<uint32_t>(pageSizes.size());
    rawPageSizes_ = std::move(pageSizes);
    applyLayout(std::move(layout));
    // A reload with fewer pages keeps the reader on the last page that still exists.
    currentPage_ = std::clamp<uint32_t>(currentPage_, 1, pageCount_);
    // loaded_ is set only after the layout and page count are in place, under the same lock.
    loaded_ = true;
    ORVANE_LOG_THIS(LS_INFO) << "onLoadComplete " << totalHeight_ << "," << visibleHeight_ << "," << layoutFactor_;
    ORVANE_LOG_THIS(LS_INFO) << "onLoadComplete totalPage=" << pageCount_ << ", page size = " << pageSize_.width
                             << "," << pageSize_.height;
    report = loadedReportLocked();
  }
  if (report) report();
}

uint32_t OrvanePdfFileOhos::toPageNumber(float y) {
  std::lock_guard<std::mutex> lock(mutex_);
  return toPageNumberLocked(y);
}

// Steps back from the current page, capped at the page count, to the first page from 2 down whose
// top is at or before y, else starts at 1. It then steps forward while the next page's top is
// before y. Example: tops 0, 1000 and 2000, current page 3, y 1500. Page 3's top lies past y and
// page 2's does not, so the result is 2. Page 3's top is not below 1500, so 2 stays.
uint32_t OrvanePdfFileOhos::toPageNumberLocked(float y) const {
  uint32_t result = currentPage_ == 0 ? 0 : 1;
  for (uint32_t page = std::min(currentPage_, pageCount_); page >= 2; --page) {
    if (pageTop(page) <= y) {
      result = page;
      break;
    }
  }
  while (result < pageCount_ && pageTop(result + 1) < y) ++result;
  return result;
}

OrvanePdfFileOhos::Outcall OrvanePdfFileOhos::loadedReportLocked() const {
  if (callback_ == nullptr) return {};
  return [callback = callback_] { callback->onLoaded(); };
}

bool OrvanePdfFileOhos::pageSizesUsable(const std::vector<OvSize>& pageSizes) {
  return std::all_of(pageSizes.begin(), pageSizes.end(), [](const OvSize& size) {
    // Written so that NaN fails as well.
    return size.width > 0 && size.height > 0 && std::isfinite(size.width) && std::isfinite(size.height);
  });
}

// Scales every page by the factor that fits the first page to the layout width, stacks the pages
// top to bottom, and centres each later page on the first. Example: limit width 0 gives width
// 1280, and a first page 640 wide gives factor 2. A second page of 320x400 becomes 640x800 at x
// (1280 - 640) / 2 = 320, with y equal to the first page's scaled height. raw must not be empty,
// and callers check that first. On false, callers discard out.
bool OrvanePdfFileOhos::computeLayout(const std::vector<OvSize>& raw, Layout& out) const {
  const float width = limitWidth_ == 0 ? kDefaultLayoutWidth : static_cast<float>(limitWidth_);
  out.factor = width / raw[0].width;
  out.sizes.resize(raw.size());
  out.origins.resize(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    out.sizes[i] = {raw[i].width * out.factor, raw[i].height * out.factor};
    if (i == 0) {
      out.firstPage = out.sizes[0];
      out.origins[0] = {0, 0};
    } else {
      // Narrower pages are centred on the first page.
      out.origins[i] = {(out.firstPage.width - out.sizes[i].width) * 0.5f, out.totalHeight};
    }
    out.totalHeight += out.sizes[i].height;
  }
  return std::isfinite(out.factor) && std::isfinite(out.totalHeight) && std::isfinite(out.firstPage.width) &&
         std::all_of(out.sizes.begin(), out.sizes.end(), [](const OvSize& s) { return std::isfinite(s.width); });
}

void OrvanePdfFileOhos::applyLayout(Layout&& layout) {
  layoutFactor_ = layout.factor;
  pageSizes_ = std::move(layout.sizes);
  pageOrigins_ = std::move(layout.origins);
  pageSize_ = layout.firstPage;
  totalHeight_ = layout.totalHeight;
}

void OrvanePdfFileOhos::updateVisibleHeight() {
  const float lw = static_cast<float>(limitWidth_);
  const float lh = static_cast<float>(limitHeight_);
  // The visible height is the part of the view that the limit's aspect covers. With no limit, or a
  // view wider than that aspect, it is the whole view height; otherwise it is the view width
  // scaled to the aspect. Example: limit 1600x900 in a 1000x800 view. 900 * 1000 = 900000 is not
  // above 1600 * 800 = 1280000, so the height is 1000 * 900 / 1600 = 562.5.
  if (limitWidth_ == 0 || limitHeight_ == 0 || lh * viewWidth_ > lw * viewHeight_) {
    visibleHeight_ = viewHeight_;
  } else {
    visibleHeight_ = viewWidth_ * lh / lw;
  }
}

bool OrvanePdfFileOhos::pageInRange(uint32_t page) const { return page >= 1 && page <= pageCount_; }

float OrvanePdfFileOhos::pageTop(uint32_t page) const {
  // Page 0 or a page beyond the layout gives 0, so currentY stays finite before a load.
  return page >= 1 && page <= pageOrigins_.size() ? pageOrigins_[page - 1].y : 0.0f;
}

float OrvanePdfFileOhos::currentY() const { return pageTop(currentPage_) + pageOffset_; }

OrvanePdfFileOhos::Outcall OrvanePdfFileOhos::requestPageSnapshotLocked(const std::string& path, uint32_t page) {
  const char* refusal = nullptr;
  if (!safeInFileName(fileId_)) {
    refusal = "file id unfit for a file name";
  } else if (!pageInRange(page)) {
    refusal = "page out of range";
  } else if (viewProxy_ == nullptr) {
    refusal = "no host view";
  }
  if (refusal == nullptr) {
    // The path is recorded before the host is called, so an answer that arrives inside
    // snapshotPdfPage already matches. Past kMaxPendingSnapshots the oldest path is dropped, and a
    // late answer for it is then refused.
    pendingSnapshots_.push_back(path);
    if (pendingSnapshots_.size() > kMaxPendingSnapshots) pendingSnapshots_.pop_front();
    // The host takes a zero-based page index.
    return [proxy = viewProxy_, fileId = fileId_, path, index = page - 1] {
      proxy->snapshotPdfPage(fileId, path, index);
    };
  }
  // The host will never answer a request it was not sent: the waiting caller is told at once,
  // with no file, instead of waiting out its time-out.
  ORVANE_LOG_THIS(LS_ERROR) << "snapshot of page " << page << " refused: " << refusal;
  return [callback = callback_] {
    if (callback != nullptr) callback->onSnapshoted(kNoSnapshotFile);
  };
}

bool OrvanePdfFileOhos::takePendingSnapshotLocked(const std::string& path) {
  // Removes only the first matching entry, so a path asked for twice is accepted twice and a third
  // answer is refused.
  const auto it = std::find(pendingSnapshots_.begin(), pendingSnapshots_.end(), path);
  if (it == pendingSnapshots_.end()) return false;
  pendingSnapshots_.erase(it);
  return true;
}
