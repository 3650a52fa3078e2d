// Pages of the current document and steps. The controller adds, removes or switches the page on
// the caller's thread (it reports the switch there); the follow-up (dropping the selection and
// sending the document's resource message) runs on the work thread. Page turns and steps share
// one 300 ms interval, so a double tap turns once.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "foundation/LogMessage.h"

namespace {
constexpr int64_t kPageTurnIntervalNs = 300'000'000;
// What the controller answers for a page of a PDF document: the host's PDF view scrolls instead.
const char* const kPdfPage = "pdf-page";
// The documents whose pages may be added and removed: ordinary and external ones.
constexpr OrvaneWhiteboardFileType kOrdinaryFile = 0;
constexpr OrvaneWhiteboardFileType kExternalFile = 5;
}  // namespace

int COrvaneWbExternalControllerImpl::pageRefusal() const {
    if (!initialised_) return -8;
    return role_ == kOrvaneRoleViewer ? -121 : 0;
}

int COrvaneWbExternalControllerImpl::addWbPage(uint32_t index, bool select) {
    if (const int refused = pageRefusal()) return refused;
    const OrvaneWhiteboardFileType type = controller_->getCurrentFileType();
    if (type != kOrdinaryFile && type != kExternalFile) return -7;
    return changePage(kOrvaneWbCtrlAddPage, index, select);
}

int COrvaneWbExternalControllerImpl::removeWbPage(uint32_t index, bool select) {
    if (const int refused = pageRefusal()) return refused;
    const OrvaneWhiteboardFileType type = controller_->getCurrentFileType();
    if (type != kOrdinaryFile && type != kExternalFile) return -7;
    return changePage(kOrvaneWbCtrlDelPage, index, select);
}

int COrvaneWbExternalControllerImpl::selectWbPage(uint32_t index) {
    if (const int refused = pageRefusal()) return refused;
    return changePage(kOrvaneWbCtrlSelPage, index, true);
}

int COrvaneWbExternalControllerImpl::nextWbPage() {
    if (const int refused = pageRefusal()) return refused;
    if (!takePageTurn()) return 1;
    return changePage(kOrvaneWbCtrlNextPage, 0, true);
}

int COrvaneWbExternalControllerImpl::prevWbPage() {
    if (const int refused = pageRefusal()) return refused;
    if (!takePageTurn()) return 1;
    return changePage(kOrvaneWbCtrlPrevPage, 0, true);
}

int COrvaneWbExternalControllerImpl::nextStep() { return step(true); }

int COrvaneWbExternalControllerImpl::prevStep() { return step(false); }

int COrvaneWbExternalControllerImpl::step(bool next) {
    if (const int refused = pageRefusal()) return refused;
    if (!takePageTurn()) return 1;
    if (handOff([this, next] { step(next); })) return 0;
    return next ? controller_->nextStep() : controller_->prevStep();
}

// A refused turn still takes the time: a turn right after it is within the interval.
bool COrvaneWbExternalControllerImpl::takePageTurn() {
    const Nanos now = nowNs();
    Nanos last = lastPageTime_;
    do {
        if (now - last < kPageTurnIntervalNs) return false;
    } while (!lastPageTime_.compare_exchange_weak(last, now));
    return true;
}

int COrvaneWbExternalControllerImpl::changePage(OrvaneWbCtrlType ctrlType, uint32_t index, bool select) {
    uint32_t number = index;
    const std::string pageId = controller_->getPageId(ctrlType, number, select);
    if (pageId.empty()) return -2;
    if (pageId == kPdfPage) {
        onPdfPageAction(number);
        return 0;
    }
    pageActionOnWorkThread(ctrlType, number, pageId);
    return 0;
}

void COrvaneWbExternalControllerImpl::pageActionOnWorkThread(uint32_t ctrlType, uint32_t index,
                                                             const std::string& pageId) {
    if (handOff([this, ctrlType, index, pageId] { onPageAction(ctrlType, index, pageId); })) return;
    onPageAction(ctrlType, index, pageId);
}

void COrvaneWbExternalControllerImpl::onPageAction(uint32_t, uint32_t, const std::string&) {
    flushAndClearActive();
    controller_->sendFileResourceInfo(controller_->getCurrentFileId());
}

int COrvaneWbExternalControllerImpl::onPdfPageAction(uint32_t index) {
    if (handOff([this, index] { onPdfPageAction(index); })) return 0;
    flushAndClearActive();
    return controller_->scrollToPage(index);
}
