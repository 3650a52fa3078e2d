// The page operations, on the caller's thread, each through one held reference to the engine: the
// counters come from the engine's options, the changes go to the input controller. A page past
// the document's end is the engine's to refuse.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

namespace {

constexpr int kNoInputController = -1;

// An int32 option of the engine, or fallback when there is none.
int32_t engineCounter(const KelvoEngineSlot::EngineRef& engine, OrvaneEngineOptionType option, int32_t fallback) {
  int32_t value = fallback;
  if (engine != nullptr) {
    engine->getOption(option, &value, sizeof(value));
  }
  return value;
}

}  // namespace

int KelvoSessionBase::getCurrentPage() { return engineCounter(engineRef(), kOptionCurrentPageNum, -1); }

int KelvoSessionBase::getTotalPages() { return engineCounter(engineRef(), kOptionTotalPageNum, 0); }

int KelvoSessionBase::addPage(bool autoSwitch) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addPage, autoSwitch=" << autoSwitch << " [" << uniqueId_ << "]";
  const int result = withEngine([autoSwitch](IOrvaneWbEngine& engine) {
    IOrvaneWbExternalController* input = inputControllerOf(engine);
    if (input == nullptr) {
      return kNoInputController;
    }
    // The new page goes after the last one of the engine it is added to.
    int32_t total = 0;
    engine.getOption(kOptionTotalPageNum, &total, sizeof(total));
    return mapEngineResult(input->addWbPage(static_cast<uint32_t>(total < 0 ? 0 : total), autoSwitch));
  });
  if (result != kKelvoOk) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::addPage, failed: " << result << " [" << uniqueId_ << "]";
  }
  return result;
}

int KelvoSessionBase::insertPage(uint32_t pageNo, bool autoSwitch) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::insertPage, pageNo=" << pageNo << ", autoSwitch=" << autoSwitch
                          << " [" << uniqueId_ << "]";
  return withInputController([pageNo, autoSwitch](IOrvaneWbExternalController& input) {
    return mapEngineResult(input.addWbPage(pageNo, autoSwitch));
  });
}

int KelvoSessionBase::removePage(uint32_t pageNo, bool switchNext) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::removePage, pageNo=" << pageNo << ", switchNext=" << switchNext
                          << " [" << uniqueId_ << "]";
  return withInputController([pageNo, switchNext](IOrvaneWbExternalController& input) {
    return mapEngineResult(input.removeWbPage(pageNo, switchNext));
  });
}

int KelvoSessionBase::gotoPage(uint32_t pageNo) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::gotoPage, pageNo=" << pageNo << " [" << uniqueId_ << "]";
  return withInputController(
      [pageNo](IOrvaneWbExternalController& input) { return mapEngineResult(input.selectWbPage(pageNo)); });
}

int KelvoSessionBase::nextPage() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::nextPage [" << uniqueId_ << "]";
  return withInputController([](IOrvaneWbExternalController& input) { return mapEngineResult(input.nextWbPage()); });
}

int KelvoSessionBase::prevPage() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::prevPage [" << uniqueId_ << "]";
  return withInputController([](IOrvaneWbExternalController& input) { return mapEngineResult(input.prevWbPage()); });
}

}  // namespace kelvo
