/*
 * Maps file ids to shared documents under one mutex and forwards view requests and host
 * completions to them. Each method copies what it needs under the lock (document pointer, proxy,
 * view id) and calls the document or proxy after releasing it. The copied shared_ptr keeps a
 * document alive through such a call even if closePdf removes it meanwhile.
 */
#include "ohos/OrvanePdfRegistry.h"

#include <utility>

#include "foundation/IOrvaneViewProxy.h"
#include "foundation/LogMessage.h"

OrvanePdfRegistry::OrvanePdfRegistry(std::string whiteboardId) : whiteboardId_(std::move(whiteboardId)) {}

void OrvanePdfRegistry::setWhiteboardId(const std::string& whiteboardId) {
  std::lock_guard<std::mutex> lock(mutex_);
  whiteboardId_ = whiteboardId;
}

void OrvanePdfRegistry::setViewProxy(IOrvaneViewProxy* proxy) {
  std::lock_guard<std::mutex> lock(mutex_);
  viewProxy_ = proxy;
}

void OrvanePdfRegistry::openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& pdf, float viewWidth,
                                float viewHeight) {
  ORVANE_LOG_THIS(LS_INFO) << "openPdf " << fileId;
  if (pdf == nullptr) return;
  IOrvaneViewProxy* proxy = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A duplicate id returns before anything is changed or called.
    if (documents_.count(fileId) != 0) return;
    // Registered first: a host that answers inside openPdfView finds the document already.
    documents_[fileId] = pdf;
    proxy = viewProxy_;
  }
  // The proxy is handed over before open so that open can reach the host, and the view size
  // follows open.
  pdf->setViewProxy(proxy);
  pdf->open();
  pdf->setViewSize(viewWidth, viewHeight);
}

void OrvanePdfRegistry::closePdf(const std::string& fileId) {
  ORVANE_LOG_THIS(LS_INFO) << "closePdf " << fileId;
  std::shared_ptr<OrvanePdfFile> pdf;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = documents_.find(fileId);
    if (it == documents_.end()) return;
    // The document leaves the map before close, so a completion that arrives meanwhile no longer
    // finds it.
    pdf = std::move(it->second);
    documents_.erase(it);
  }
  pdf->close();
}

void OrvanePdfRegistry::showPdf(const std::string& fileId) {
  std::string viewId;
  // Nothing is sent for an unregistered file id or when no proxy is set.
  if (IOrvaneViewProxy* proxy = viewCallTarget(fileId, viewId)) proxy->showPdfView(viewId);
}

void OrvanePdfRegistry::hidePdf(const std::string& fileId) {
  std::string viewId;
  if (IOrvaneViewProxy* proxy = viewCallTarget(fileId, viewId)) proxy->hidePdfView(viewId);
}

void OrvanePdfRegistry::snapshotPdfRequest(const std::string& fileId, const std::string& dir) {
  if (auto pdf = find(fileId)) pdf->snapshot(dir);
}

void OrvanePdfRegistry::savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir) {
  if (auto pdf = find(fileId)) pdf->snapshotPage(dir, page);
}

void OrvanePdfRegistry::onPdfLoadComplete(const std::string& viewId, std::vector<OvSize> pageSizes) {
  ORVANE_LOG_THIS(LS_INFO) << "onPdfLoadComplete " << viewId;
  if (auto pdf = findReported(viewId)) pdf->onLoadComplete(std::move(pageSizes));
}

void OrvanePdfRegistry::onPdfSnapshotComplete(const std::string& viewId, const std::string& path) {
  ORVANE_LOG_THIS(LS_INFO) << "onPdfSnapshotComplete " << viewId;
  if (auto pdf = findReported(viewId)) pdf->onSnapshoted(path);
}

std::string OrvanePdfRegistry::pdfViewId(const std::string& fileId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return whiteboardId_ + "-" + fileId;
}

std::shared_ptr<OrvanePdfFile> OrvanePdfRegistry::find(const std::string& fileId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return findLocked(fileId);
}

std::shared_ptr<OrvanePdfFile> OrvanePdfRegistry::findLocked(const std::string& fileId) const {
  auto it = documents_.find(fileId);
  return it == documents_.end() ? nullptr : it->second;
}

std::shared_ptr<OrvanePdfFile> OrvanePdfRegistry::findReported(const std::string& reportedId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto pdf = findLocked(reportedId)) return pdf;
  const std::string prefix = whiteboardId_ + "-";
  // Example: with whiteboard "wb1", the report "wb1-a-b" reaches file id "a-b" when "wb1-a-b"
  // itself is not registered. A report of just "wb1-" is not stripped.
  if (reportedId.size() > prefix.size() && reportedId.compare(0, prefix.size(), prefix) == 0) {
    return findLocked(reportedId.substr(prefix.size()));
  }
  return nullptr;
}

IOrvaneViewProxy* OrvanePdfRegistry::viewCallTarget(const std::string& fileId, std::string& viewId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (viewProxy_ == nullptr || findLocked(fileId) == nullptr) return nullptr;
  viewId = whiteboardId_ + "-" + fileId;
  return viewProxy_;
}
