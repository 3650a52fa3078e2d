// The zoom operations, on the caller's thread. The scale-base mode picks the engine family: 1
// uses the view-base scale, anything else the whiteboard view's zoom ratio.
#include "codes/KelvoConversions.h"
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"

#include <utility>

namespace kelvo {

namespace {
constexpr int32_t kViewBaseMode = 1;
}

int KelvoSessionBase::setZoomScale(float scale) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setZoomScale, scale: " << scale << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  return mapEngineResult(scalingBaseMode_ == kViewBaseMode ? engine()->setViewBaseScale(scale)
                                                           : engine()->setWhiteboardViewZoomRatio(scale));
}

int KelvoSessionBase::setZoomScaleWithTranslate(float scale, float tx, float ty) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setZoomScaleWithTranslate, scale: " << scale << ", tx: " << tx
                          << ", ty: " << ty << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  return mapEngineResult(scalingBaseMode_ == kViewBaseMode
                             ? engine()->setViewBaseScaleWithTranslate(scale, tx, ty)
                             : engine()->setWhiteboardViewZoomRatioWithTranslate(scale, tx, ty));
}

int KelvoSessionBase::setMinZoomScale(float scale) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setMinZoomScale, scale: " << scale << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  return mapEngineResult(scalingBaseMode_ == kViewBaseMode ? engine()->setViewBaseMinScale(scale)
                                                           : engine()->setWhiteboardMinScale(scale));
}

int KelvoSessionBase::setMaxZoomScale(float scale) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setMaxZoomScale, scale: " << scale << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  return mapEngineResult(scalingBaseMode_ == kViewBaseMode ? engine()->setViewBaseMaxScale(scale)
                                                           : engine()->setWhiteboardMaxScale(scale));
}

void KelvoSessionBase::normalizeZoomScale(float& scale) {
  if (scalingBaseMode_ != kViewBaseMode || engine() == nullptr) {
    return;
  }
  OvPoint position;
  float initialScale = 1.0f;
  engine()->getWhiteboardInitPos(position, initialScale);
  scale /= initialScale;
}

float KelvoSessionBase::getZoomScale() {
  if (engine() == nullptr) {
    return 1.0f;
  }
  OvPoint offset;
  OvSize size;
  float scale = 1.0f;
  engine()->getWhiteboardViewInfo(offset, size, scale);
  normalizeZoomScale(scale);
  return scale;
}

namespace {
// The engine's scale range of the family the mode selects; both 1.0 unless the engine says.
std::pair<float, float> scaleRange(IOrvaneWbEngine* engine, bool viewBase) {
  float min = 1.0f;
  float max = 1.0f;
  if (engine != nullptr) {
    viewBase ? engine->getViewBaseScaleRange(min, max) : engine->getWhiteboardScaleRange(min, max);
  }
  return {min, max};
}
}  // namespace

float KelvoSessionBase::getMinZoomScale() { return scaleRange(engine(), scalingBaseMode_ == kViewBaseMode).first; }
float KelvoSessionBase::getMaxZoomScale() { return scaleRange(engine(), scalingBaseMode_ == kViewBaseMode).second; }

int KelvoSessionBase::setScalingMode(KelvoScalingMode mode) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setScalingMode, mode: " << static_cast<int>(mode) << " ["
                          << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  uint32_t engineMode = toEngineScalingMode(mode);
  engineConfig_.scaleMode = engineMode;
  optionMemory_.rememberScalingMode(engineMode);
  return mapEngineResult(engine()->setOption(kOptionWbScalingMode, &engineMode, sizeof(engineMode)));
}

}  // namespace kelvo
