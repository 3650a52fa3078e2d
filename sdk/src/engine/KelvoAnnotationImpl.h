// The public annotation object: owns a KelvoSessionAnnotation and forwards every slot to it (see
// KelvoSessionObjectBase.h).
#pragma once

#include "engine/KelvoSessionObjectBase.h"

#include <memory>

namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoSessionAnnotation;

class KelvoAnnotationImpl final : public KelvoSessionObjectBase<IKelvoAnnotation, KelvoSessionAnnotation> {
 public:
  // Makes the session from the record's id, receive mode and layout mode and initialises it as
  // an annotation.
  KelvoAnnotationImpl(AnnoConfig config, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);
  // Takes a session that is already made and initialised.
  explicit KelvoAnnotationImpl(std::unique_ptr<KelvoSessionAnnotation> session);
  ~KelvoAnnotationImpl() override;

  int setCallback(IKelvoAnnotationCallback* callback) override;
  int clearContents(uint32_t clearType) override;
  int clearContents(bool curPage, uint32_t clearType) override;
  int snapshot(const char* outputDir) override;
  int setAspectSize(int32_t width, int32_t height) override;
  int setWindowPos(float left, float top, float right, float bottom) override;
  int setRecvMode(bool enable) override;
  int setOption(uint32_t option, void* value, uint32_t size) override;
};

}  // namespace kelvo
