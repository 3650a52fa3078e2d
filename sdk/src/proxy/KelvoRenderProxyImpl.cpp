#include "proxy/KelvoRenderProxyImpl.h"

#include "common/KelvoLog.h"

namespace kelvo {

int KelvoRenderProxyImpl::setViewProxy(IKelvoViewProxy* proxy) {
  KELVO_LOG(LS_INFO) << "KelvoRenderProxyImpl::setViewProxy viewProxy: " << static_cast<const void*>(proxy);
  hostProxy_.store(proxy);
  return 0;
}

void KelvoRenderProxyImpl::setOpaque(const std::string& wbId, bool opaque) {
  IKelvoViewProxy* host = hostProxy_.load();
  if (host == nullptr) {
    return;
  }
  KELVO_LOG(LS_INFO) << "KelvoRenderProxyImpl::setOpaque wbId: " << wbId << ", opaque: " << (opaque ? "1" : "0");
  host->setOpaque(wbId.c_str(), opaque);
}

bool KelvoRenderProxyImpl::getOpaque(const std::string& wbId) {
  IKelvoViewProxy* host = hostProxy_.load();
  if (host == nullptr) {
    return false;
  }
  KELVO_LOG(LS_INFO) << "KelvoRenderProxyImpl::getOpaque wbId: " << wbId;
  return host->getOpaque(wbId.c_str());
}

void KelvoRenderProxyImpl::operation2(const std::string& text, int64_t a, int64_t b) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->proxyCall4(text.c_str(), a, b);
  }
}

void KelvoRenderProxyImpl::operation3(const std::string& text1, const std::string& text2) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->proxyCall5(text1.c_str(), text2.c_str());
  }
}

void KelvoRenderProxyImpl::operation4(const std::string& text) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->proxyCall6(text.c_str());
  }
}

void KelvoRenderProxyImpl::operation5(const std::string& text1, int64_t a, int64_t b, const std::string& text2) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->proxyCall7(text1.c_str(), a, b, text2.c_str());
  }
}

void KelvoRenderProxyImpl::openPdfView(const std::string& fileId, const std::string& path) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->openPdfView(fileId.c_str(), path.c_str());
  }
}

void KelvoRenderProxyImpl::showPdfView(const std::string& viewId) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->showPdfView(viewId.c_str());
  }
}

void KelvoRenderProxyImpl::hidePdfView(const std::string& viewId) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->hidePdfView(viewId.c_str());
  }
}

void KelvoRenderProxyImpl::operation9(const std::string& text) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->proxyCall11(text.c_str());
  }
}

void KelvoRenderProxyImpl::scrollPdfView(const std::string& fileId, uint32_t page, float ratio) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->scrollPdfView(fileId.c_str(), page, ratio);
  }
}

void KelvoRenderProxyImpl::scalePdfView(const std::string& fileId, float zoom, float hRatio, float vRatio) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->scalePdfView(fileId.c_str(), zoom, hRatio, vRatio);
  }
}

void KelvoRenderProxyImpl::snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) {
  if (IKelvoViewProxy* host = hostProxy_.load()) {
    host->snapshotPdfPage(fileId.c_str(), path.c_str(), pageIndex);
  }
}

}  // namespace kelvo
