// Placing the annotation over the host's content (aspect size and window position) and switching
// receive mode. Invalid sizes and rectangles are refused with -3 before any arithmetic that could
// overflow, and leave the stored values as they were. Each call holds the engine it calls, so a
// re-creation meanwhile cannot destroy it under the call.
#include "session/KelvoSessionAnnotation.h"

#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"

#include <cfloat>
#include <cmath>

namespace kelvo {

namespace {

constexpr double kMinWindowSide = 0.01;
constexpr uint32_t kRecvRatioMode = 3;

bool sameRect(const KelvoRect& a, const KelvoRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A side of more than a hundredth that a float holds: computed in double, so no float overflows.
bool usableSide(float low, float high) {
  if (!std::isfinite(low) || !std::isfinite(high)) {
    return false;
  }
  const double side = static_cast<double>(high) - static_cast<double>(low);
  return side > kMinWindowSide && side <= static_cast<double>(FLT_MAX);
}

}  // namespace

int KelvoSessionAnnotation::setAspectSize(int32_t width, int32_t height) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::setAspectSize, w: " << static_cast<uint32_t>(width)
                          << ", h: " << static_cast<uint32_t>(height) << " [" << uniqueId() << "]";
  if (width < 1 || height < 1) {
    return kKelvoInvalidParam;
  }
  return withEngine([this, width, height](IOrvaneWbEngine& engine) {
    return applyAspect(engine, static_cast<float>(width), static_cast<float>(height));
  });
}

int KelvoSessionAnnotation::setWindowPos(float left, float top, float right, float bottom) {
  const KelvoRect rect{left, top, right, bottom};
  if (sameRect(windowRect_, rect)) {
    return kKelvoOk;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::setWindowPos, rect: {" << left << "," << top << "," << right
                          << "," << bottom << "} [" << uniqueId() << "]";
  if (!usableSide(left, right) || !usableSide(top, bottom)) {
    return kKelvoInvalidParam;
  }
  return withEngine([this, rect](IOrvaneWbEngine& engine) {
    windowRect_ = rect;
    float position[4] = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    engine.setOption(kOptionWindowPos, position, sizeof(position));
    return applyAspect(engine, position[2], position[3]);
  });
}

int KelvoSessionAnnotation::applyAspect(IOrvaneWbEngine& engine, float width, float height) {
  updateEngineConfig([width, height](OrvaneWbEngineConfig& config) {
    config.width = width;
    config.height = height;
  });
  float aspect[2] = {width, height};
  return mapEngineResult(engine.setOption(kOptionAspectRatio, aspect, sizeof(aspect)));
}

int KelvoSessionAnnotation::setRecvMode(bool enable) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::setRecvMode, enable: " << enable << " [" << uniqueId() << "]";
  return withEngine([this, enable](IOrvaneWbEngine& engine) { return switchRecvMode(engine, enable); });
}

int KelvoSessionAnnotation::switchRecvMode(IOrvaneWbEngine& engine, bool enable) {
  recvMode_ = enable;
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::setRecvMode " << enable << " [" << uniqueId() << "]";
  if (!enable) {
    // Switching receive mode off shares the window again and keeps every other option as it is.
    windowShared_ = 1;
    return setRecvOption(engine, kOptionWbWindowShared, &windowShared_, sizeof(windowShared_),
                         "KelvoSessionAnnotation::setRecvMode window shared set failed: ");
  }
  const bool off = false;
  const bool on = true;
  const uint32_t ratioMode = kRecvRatioMode;
  // A re-created engine starts in receive mode.
  updateEngineConfig([](OrvaneWbEngineConfig& config) {
    config.renderLocal = false;
    config.ratioMode = kRecvRatioMode;
    config.enableZoom = true;
  });
  setRecvOption(engine, kOptionRenderLocal, &off, sizeof(off), "KelvoSessionAnnotation::setRecvMode, disable render draw failed: ");
  setRecvOption(engine, kOptionWbRatioMode, &ratioMode, sizeof(ratioMode),
                "KelvoSessionAnnotation::setRecvMode, recv ratio mode failed: ");
  setRecvOption(engine, kOptionEnableZoom, &on, sizeof(on), "KelvoSessionAnnotation::setRecvMode, enable zoom failed: ");
  setRecvOption(engine, kOptionCursorPosSyncFinalOnly, &on, sizeof(on),
                "KelvoSessionAnnotation::setRecvMode, enable sync final only failed: ");
  return setRecvOption(engine, kOptionDrawSyncFinalOnly, &on, sizeof(on),
                       "KelvoSessionAnnotation::setRecvMode, enable draw sync final only failed: ");
}

int KelvoSessionAnnotation::setRecvOption(IOrvaneWbEngine& engine, OrvaneEngineOptionType option, const void* value, uint32_t size,
                                          const char* warning) {
  const int result = engine.setOption(option, const_cast<void*>(value), size);
  if (result != 0) {
    KELVO_LOG_THIS(LS_WARNING) << warning << result << " [" << uniqueId() << "]";
  }
  return mapEngineResult(result);
}

}  // namespace kelvo
