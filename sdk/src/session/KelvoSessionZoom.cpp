// The zoom operations, on the caller's thread, each through one held reference to the engine. The
// scale-base mode picks the engine family: 1 uses the view-base scale, anything else the
// whiteboard view's zoom ratio.
#include "codes/KelvoConversions.h"
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"

#include <utility>

namespace kelvo {

namespace {
// The only scalingBaseMode_ value that selects the view-base calls; every other value, 0 included,
// selects the whiteboard-view calls.
constexpr int32_t kViewBaseMode = 1;
}

int KelvoSessionBase::setZoomScale(float scale) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setZoomScale, scale: " << scale << " [" << uniqueId_ << "]";
  // The mode is read once on the caller's thread, before the engine is taken, and only the
  // resulting bool goes into the task.
  const bool viewBase = scalingBaseMode_ == kViewBaseMode;
  return withEngine([viewBase, scale](IOrvaneWbEngine& engine) {
    return mapEngineResult(viewBase ? engine.setViewBaseScale(scale) : engine.setWhiteboardViewZoomRatio(scale));
  });
}

int KelvoSessionBase::setZoomScaleWithTranslate(float scale, float tx, float ty) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setZoomScaleWithTranslate, scale: " << scale << ", tx: " << tx
                          << ", ty: " << ty << " [" << uniqueId_ << "]";
  const bool viewBase = scalingBaseMode_ == kViewBaseMode;
  // Same choice as setZoomScale, with the translation passed unchanged to whichever call is
  // picked.
  return withEngine([viewBase, scale, tx, ty](IOrvaneWbEngine& engine) {
    return mapEngineResult(viewBase ? engine.setViewBaseScaleWithTranslate(scale, tx, ty)
                                    : engine.setWhiteboardViewZoomRatioWithTranslate(scale, tx, ty));
  });
}

int KelvoSessionBase::setMinZoomScale(float scale) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setMinZoomScale, scale: " << scale << " [" << uniqueId_ << "]";
  const bool viewBase = scalingBaseMode_ == kViewBaseMode;
  return withEngine([viewBase, scale](IOrvaneWbEngine& engine) {
    return mapEngineResult(viewBase ? engine.setViewBaseMinScale(scale) : engine.setWhiteboardMinScale(scale));
  });
}

int KelvoSessionBase::setMaxZoomScale(float scale) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setMaxZoomScale, scale: " << scale << " [" << uniqueId_ << "]";
  const bool viewBase = scalingBaseMode_ == kViewBaseMode;
  return withEngine([viewBase, scale](IOrvaneWbEngine& engine) {
    return mapEngineResult(viewBase ? engine.setViewBaseMaxScale(scale) : engine.setWhiteboardMaxScale(scale));
  });
}

// Takes its own engine only in view-base mode; otherwise scale is left untouched without reaching
// the engine.
void KelvoSessionBase::normalizeZoomScale(float& scale) {
  if (scalingBaseMode_ != kViewBaseMode) {
    return;
  }
  withEngine([this, &scale](IOrvaneWbEngine& engine) {
    normalizeZoomScale(engine, scale);
    return 0;
  });
}

void KelvoSessionBase::normalizeZoomScale(IOrvaneWbEngine& engine, float& scale) const {
  if (scalingBaseMode_ != kViewBaseMode) {
    return;
  }
  OvPoint position;
  // Starts at 1.0, so the division changes nothing unless the engine writes another value.
  float initialScale = 1.0f;
  engine.getWhiteboardInitPos(position, initialScale);
  // Example: an engine scale of 2.0 with an initial scale of 0.5 is reported as 4.0.
  scale /= initialScale;
}

float KelvoSessionBase::getZoomScale() {
  // Returned as 1.0 unless the engine's view info overwrites it.
  float scale = 1.0f;
  // The view's scale and the initial scale it is divided by come from one engine.
  withEngine([this, &scale](IOrvaneWbEngine& engine) {
    OvPoint offset;
    OvSize size;
    engine.getWhiteboardViewInfo(offset, size, scale);
    normalizeZoomScale(engine, scale);
    return 0;
  });
  return scale;
}

std::pair<float, float> KelvoSessionBase::zoomScaleRange() {
  // Both 1.0 unless the engine says.
  float min = 1.0f;
  float max = 1.0f;
  const bool viewBase = scalingBaseMode_ == kViewBaseMode;
  // The engine's return code goes back to withEngine and is not checked, so min and max keep 1.0
  // only if the engine leaves them untouched.
  withEngine([viewBase, &min, &max](IOrvaneWbEngine& engine) {
    return viewBase ? engine.getViewBaseScaleRange(min, max) : engine.getWhiteboardScaleRange(min, max);
  });
  return {min, max};
}

// Each getter queries the whole range again, so a min and a max read one after the other may come
// from different engine states.
float KelvoSessionBase::getMinZoomScale() { return zoomScaleRange().first; }
float KelvoSessionBase::getMaxZoomScale() { return zoomScaleRange().second; }

int KelvoSessionBase::setScalingMode(KelvoScalingMode mode) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setScalingMode, mode: " << static_cast<int>(mode) << " ["
                          << uniqueId_ << "]";
  return withEngine([this, mode](IOrvaneWbEngine& engine) {
    // Remembered before setOption, so a failing setOption still leaves the mode for the next
    // engine.
    uint32_t engineMode = toEngineScalingMode(mode);
    // Kept for a re-created engine, which the sequence loop makes and configures meanwhile.
    optionMemory_.rememberScalingMode(engineMode);
    // The option receives the address and byte size of the converted uint32_t mode.
    return mapEngineResult(engine.setOption(kOptionWbScalingMode, &engineMode, sizeof(engineMode)));
  });
}

}  // namespace kelvo
