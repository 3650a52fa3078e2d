// The engine-side model of one PDF document that the host application renders in its own viewer.
// It asks the host for a view through the view proxy, lays the pages the host reports out as one
// vertical column (the first page fitted to the limit width), converts between page-relative and
// column positions, and turns scroll, scale and snapshot requests into view-proxy calls.
//
// Threads: the work thread (loads, scrolls, opens, the host's completions), host threads (the
// controller's view commands scale it and jump to pages) and the render thread (a PDF page canvas
// asks for page rectangles during a snapshot pass; page saves ask for page pictures). One mutex
// guards the state; it is never held while the view proxy or the callback is called, so either
// may call straight back in. Neither the callback nor the view proxy is owned.
//
// The host's snapshot completions are outside input, and the engine later reads and deletes the
// file a completion names: only a path this document asked the host to write, and has not had
// answered yet, is passed on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "documents/OrvanePdfFile.h"

class OrvanePdfFileOhos : public OrvanePdfFile {
 public:
  OrvanePdfFileOhos(uint32_t limitWidth, uint32_t limitHeight);
  ~OrvanePdfFileOhos() override;

  OrvanePdfFileOhos(const OrvanePdfFileOhos&) = delete;
  OrvanePdfFileOhos& operator=(const OrvanePdfFileOhos&) = delete;

  // Sets file id, local path and callback; returns 0.
  int initialize(const std::string& fileId, const std::string& path, Callback* callback);

  void setViewProxy(IOrvaneViewProxy* proxy) override;
  void open() override;
  void close() override;
  void setUrl(const std::string& path) override;
  void scroll(float dx, float dy) override;
  void jump(uint32_t page) override;
  void scrollTo(uint32_t page, float y) override;
  // A scale that is not positive and finite is refused whole.
  void scaleTo(float scale, OvPoint point) override;
  void getWbPos(float& scale, OvPoint& position) override;
  OvRect getPageRect(uint32_t page) override;
  void setViewSize(float width, float height) override;
  void setLimitSize(uint32_t width, uint32_t height) override;
  bool isContinuous() override;
  void refresh() override;
  // The path the callback's onSnapshoted is given, at once, when a snapshot request is refused (a
  // file id unfit for a file name, a page outside the document, no host view), and when the host
  // reports a path that was not asked for.
  static constexpr const char* kNoSnapshotFile = "";
  // Requested snapshot paths kept for a host that never answers; the oldest is forgotten first.
  static constexpr size_t kMaxPendingSnapshots = 64;

  void snapshot(const std::string& dir) override;
  void snapshotPage(const std::string& dir, uint32_t page) override;
  void onSnapshoted(const std::string& path) override;
  bool isOpened() override;
  uint32_t getTotalPageNumber() override;
  OvSize getPageSize() override;
  float getTotalHeight() override;
  void onLoadComplete(std::vector<OvSize> pageSizes) override;

  // The page whose band holds the column position y, searched from the current page.
  uint32_t toPageNumber(float y);

 private:
  // Laid-out column computed from the raw sizes; applied only when every value is finite.
  struct Layout {
    float factor = 0;
    std::vector<OvSize> sizes;
    std::vector<OvPoint> origins;
    OvSize firstPage;
    float totalHeight = 0;
  };

  // A call to make once the mutex is released; empty when there is none.
  using Outcall = std::function<void()>;

  static bool pageSizesUsable(const std::vector<OvSize>& pageSizes);
  bool computeLayout(const std::vector<OvSize>& raw, Layout& out) const;
  void applyLayout(Layout&& layout);
  void updateVisibleHeight();
  bool pageInRange(uint32_t page) const;
  float pageTop(uint32_t page) const;
  float currentY() const;
  uint32_t toPageNumberLocked(float y) const;
  Outcall scrollToLocked(uint32_t page, float y);
  Outcall scaleToLocked(float scale, OvPoint point);
  Outcall loadedReportLocked() const;
  Outcall requestPageSnapshotLocked(const std::string& path, uint32_t page);
  // Forgets the pending request for path; false when there was none.
  bool takePendingSnapshotLocked(const std::string& path);

  mutable std::mutex mutex_;
  IOrvaneViewProxy* viewProxy_ = nullptr;
  uint32_t limitWidth_;
  uint32_t limitHeight_;
  uint32_t currentPage_ = 1;
  uint32_t pageCount_ = 0;
  std::vector<OvSize> rawPageSizes_;
  std::vector<OvSize> pageSizes_;
  std::vector<OvPoint> pageOrigins_;
  std::string localPath_;
  float posX_ = 0;
  float pageOffset_ = 0;
  float scale_ = 0;
  OvSize pageSize_;
  float totalHeight_ = 0;
  float visibleHeight_ = 0;
  float layoutFactor_ = 0;
  float viewWidth_ = 0;
  float viewHeight_ = 0;
  Callback* callback_ = nullptr;
  std::string fileId_;
  bool loaded_ = false;
  std::deque<std::string> pendingSnapshots_;  // paths asked of the host, not answered yet
};
