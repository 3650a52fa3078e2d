// A host view proxy that does nothing: tests derive from it and override the calls they look at.
#pragma once

#include <zorviwhiteboard/IKelvoViewProxy.h>

#include <cstdint>

namespace kelvo::testing {

class QuietViewProxy : public IKelvoViewProxy {
 public:
  void setOpaque(const char*, bool) override {}
  bool getOpaque(const char*) override { return false; }
  void proxyCall4(const char*, int64_t, int64_t) override {}
  void proxyCall5(const char*, const char*) override {}
  void proxyCall6(const char*) override {}
  void proxyCall7(const char*, int64_t, int64_t, const char*) override {}
  void openPdfView(const char*, const char*) override {}
  void showPdfView(const char*) override {}
  void hidePdfView(const char*) override {}
  void proxyCall11(const char*) override {}
  void scrollPdfView(const char*, uint32_t, float) override {}
  void scalePdfView(const char*, float, float, float) override {}
  void snapshotPdfPage(const char*, const char*, uint32_t) override {}
};

}  // namespace kelvo::testing
