// The engine's view proxy as the library implements it: every call goes to the host's
// IKelvoViewProxy (engine slot k to host slot k + 2) with texts as NUL-terminated pointers and
// other arguments unchanged. Without a host proxy calls are dropped and getOpaque answers false.
//
// The host proxy is set on a host thread and called on the engine's threads (work and render).
// Calls run with no lock held, so the host may call back into the whiteboard from inside one;
// setting, replacing or clearing the proxy returns only once no call on another thread still runs
// with the previous one, so the host may free it right after (a host that clears it from inside a
// call to it is not waited for). The adapter never deletes the host proxy. A call to the host is a
// call out of the library (KelvoCallOut): an SDK engine the host destroys from inside it is torn
// down on a thread of its own, since the calling thread may be one the teardown stops.
#pragma once

#include "common/KelvoCallOut.h"
#include "foundation/CallbackSlot.h"
#include "foundation/IOrvaneViewProxy.h"

#include <zorviwhiteboard/IKelvoViewProxy.h>

#include <utility>

namespace kelvo {

class KelvoRenderProxyImpl final : public IOrvaneViewProxy {
 public:
  // Sets, replaces or clears (null) the host proxy; always 0. Waits for calls in flight on other
  // threads with the previous proxy.
  int setViewProxy(IKelvoViewProxy* proxy);

  void setOpaque(const std::string& wbId, bool opaque) override;
  bool getOpaque(const std::string& wbId) override;
  void operation2(const std::string& text, int64_t a, int64_t b) override;
  void operation3(const std::string& text1, const std::string& text2) override;
  void operation4(const std::string& text) override;
  void operation5(const std::string& text1, int64_t a, int64_t b, const std::string& text2) override;
  void openPdfView(const std::string& fileId, const std::string& path) override;
  void showPdfView(const std::string& viewId) override;
  void hidePdfView(const std::string& viewId) override;
  void operation9(const std::string& text) override;
  void scrollPdfView(const std::string& fileId, uint32_t page, float ratio) override;
  void scalePdfView(const std::string& fileId, float zoom, float hRatio, float vRatio) override;
  void snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) override;

 private:
  template <class Call>
  void callHost(Call&& call) {
    KelvoCallOut callOut;
    hostProxy_.call(std::forward<Call>(call));
  }

  orvane::CallbackSlot<IKelvoViewProxy*> hostProxy_{nullptr};
};

}  // namespace kelvo
