// The public annotation object (see KelvoSessionObjectBase.h for what it answers today).
#pragma once

#include "engine/KelvoSessionObjectBase.h"

#include <memory>

namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoAnnotationImpl final : public KelvoSessionObjectBase<IKelvoAnnotation> {
 public:
  KelvoAnnotationImpl(AnnoConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);
  ~KelvoAnnotationImpl() override;

  int setCallback(IKelvoAnnotationCallback*) override { return kKelvoNoEngine; }
  int clearContents(uint32_t) override { return kKelvoNoEngine; }
  int clearContents(bool, uint32_t) override { return kKelvoNoEngine; }
  int snapshot(const char*) override { return kKelvoNoEngine; }
  int setAspectSize(int32_t, int32_t) override { return kKelvoNoEngine; }
  int setWindowPos(float, float, float, float) override { return kKelvoNoEngine; }
  int setRecvMode(bool) override { return kKelvoNoEngine; }
  int setOption(uint32_t, void*, uint32_t) override { return kKelvoNoEngine; }

 private:
  std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr_;
};

}  // namespace kelvo
