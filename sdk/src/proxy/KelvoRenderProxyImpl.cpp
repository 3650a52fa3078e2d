/*
 * Forwards each view-proxy call of the engine to the host's IKelvoViewProxy. Every forwarding
 * method wraps its host call in a lambda and hands it to callHost, which keeps a KelvoCallOut
 * alive for the call and runs the lambda through hostProxy_ with the current host pointer.
 * setViewProxy is the one method that changes that pointer. The lambdas capture the arguments by
 * reference, so the c_str() pointers given to the host are valid only while the call runs.
 */
#include "proxy/KelvoRenderProxyImpl.h"

#include "common/KelvoLog.h"

namespace kelvo {

int KelvoRenderProxyImpl::setViewProxy(IKelvoViewProxy* proxy) {
  // The proxy is logged as a bare address, both when it is set and when it is cleared.
  KELVO_LOG(LS_INFO) << "KelvoRenderProxyImpl::setViewProxy viewProxy: " << static_cast<const void*>(proxy);
  hostProxy_.set(proxy);
  return 0;
}

void KelvoRenderProxyImpl::setOpaque(const std::string& wbId, bool opaque) {
  callHost([&](IKelvoViewProxy* host) {
    // The log line is inside the call, so a call that is dropped for want of a host writes none.
    KELVO_LOG(LS_INFO) << "KelvoRenderProxyImpl::setOpaque wbId: " << wbId << ", opaque: " << (opaque ? "1" : "0");
    host->setOpaque(wbId.c_str(), opaque);
  });
}

bool KelvoRenderProxyImpl::getOpaque(const std::string& wbId) {
  // Starts false and stays false when no host takes the call.
  bool opaque = false;
  callHost([&](IKelvoViewProxy* host) {
    KELVO_LOG(LS_INFO) << "KelvoRenderProxyImpl::getOpaque wbId: " << wbId;
    opaque = host->getOpaque(wbId.c_str());
  });
  // Read only after callHost has returned, once the lambda has run or been dropped.
  return opaque;
}

void KelvoRenderProxyImpl::operation2(const std::string& text, int64_t a, int64_t b) {
  callHost([&](IKelvoViewProxy* host) { host->proxyCall4(text.c_str(), a, b); });
}

void KelvoRenderProxyImpl::operation3(const std::string& text1, const std::string& text2) {
  callHost([&](IKelvoViewProxy* host) { host->proxyCall5(text1.c_str(), text2.c_str()); });
}

void KelvoRenderProxyImpl::operation4(const std::string& text) {
  callHost([&](IKelvoViewProxy* host) { host->proxyCall6(text.c_str()); });
}

void KelvoRenderProxyImpl::operation5(const std::string& text1, int64_t a, int64_t b, const std::string& text2) {
  callHost([&](IKelvoViewProxy* host) { host->proxyCall7(text1.c_str(), a, b, text2.c_str()); });
}

void KelvoRenderProxyImpl::openPdfView(const std::string& fileId, const std::string& path) {
  callHost([&](IKelvoViewProxy* host) { host->openPdfView(fileId.c_str(), path.c_str()); });
}

void KelvoRenderProxyImpl::showPdfView(const std::string& viewId) {
  callHost([&](IKelvoViewProxy* host) { host->showPdfView(viewId.c_str()); });
}

void KelvoRenderProxyImpl::hidePdfView(const std::string& viewId) {
  callHost([&](IKelvoViewProxy* host) { host->hidePdfView(viewId.c_str()); });
}

void KelvoRenderProxyImpl::operation9(const std::string& text) {
  callHost([&](IKelvoViewProxy* host) { host->proxyCall11(text.c_str()); });
}

void KelvoRenderProxyImpl::scrollPdfView(const std::string& fileId, uint32_t page, float ratio) {
  callHost([&](IKelvoViewProxy* host) { host->scrollPdfView(fileId.c_str(), page, ratio); });
}

void KelvoRenderProxyImpl::scalePdfView(const std::string& fileId, float zoom, float hRatio, float vRatio) {
  callHost([&](IKelvoViewProxy* host) { host->scalePdfView(fileId.c_str(), zoom, hRatio, vRatio); });
}

void KelvoRenderProxyImpl::snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) {
  callHost([&](IKelvoViewProxy* host) { host->snapshotPdfPage(fileId.c_str(), path.c_str(), pageIndex); });
}

}  // namespace kelvo
