// The page operations, on the caller's thread: the counters come from the engine's options, the
// changes go to the input controller. A page past the document's end is the engine's to refuse.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

namespace {
constexpr int kNoInputController = -1;
}

int KelvoSessionBase::getCurrentPage() {
  int32_t page = -1;
  if (engine() != nullptr) {
    engine()->getOption(kOptionCurrentPageNum, &page, sizeof(page));
  }
  return page;
}

int KelvoSessionBase::getTotalPages() {
  int32_t pages = 0;
  if (engine() != nullptr) {
    engine()->getOption(kOptionTotalPageNum, &pages, sizeof(pages));
  }
  return pages;
}

int KelvoSessionBase::addPage(bool autoSwitch) {
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::addPage, autoSwitch=" << autoSwitch << " [" << uniqueId_ << "]";
  IOrvaneWbExternalController* input = inputController();
  if (input == nullptr) {
    return kNoInputController;
  }
  // The new page goes after the last one; the count comes through the virtual slot.
  const int total = getTotalPages();
  const int result = mapEngineResult(input->addWbPage(static_cast<uint32_t>(total < 0 ? 0 : total), autoSwitch));
  if (result != kKelvoOk) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::addPage, failed: " << result << " [" << uniqueId_ << "]";
  }
  return result;
}

int KelvoSessionBase::insertPage(uint32_t pageNo, bool autoSwitch) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::insertPage, pageNo=" << pageNo << ", autoSwitch=" << autoSwitch
                          << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  return input == nullptr ? kNoInputController : mapEngineResult(input->addWbPage(pageNo, autoSwitch));
}

int KelvoSessionBase::removePage(uint32_t pageNo, bool switchNext) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::removePage, pageNo=" << pageNo << ", switchNext=" << switchNext
                          << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  return input == nullptr ? kNoInputController : mapEngineResult(input->removeWbPage(pageNo, switchNext));
}

int KelvoSessionBase::gotoPage(uint32_t pageNo) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::gotoPage, pageNo=" << pageNo << " [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  return input == nullptr ? kNoInputController : mapEngineResult(input->selectWbPage(pageNo));
}

int KelvoSessionBase::nextPage() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::nextPage [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  return input == nullptr ? kNoInputController : mapEngineResult(input->nextWbPage());
}

int KelvoSessionBase::prevPage() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::prevPage [" << uniqueId_ << "]";
  if (engine() == nullptr) {
    return kKelvoNoEngine;
  }
  IOrvaneWbExternalController* input = inputController();
  return input == nullptr ? kNoInputController : mapEngineResult(input->prevWbPage());
}

}  // namespace kelvo
