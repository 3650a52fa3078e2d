// Page controls of the engine, the controller's page operations on one document, page switches and
// the page and document getters.
#include <algorithm>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "foundation/TextForms.h"
#include "shapes/IOvShapeObj.h"

namespace {

// Select covers next, previous and every other control type; only Add and Delete change the page
// list.
enum class PageAction { Add, Delete, Select };

}  // namespace

// "p1" gives "bg-p1".
std::string COrvaneWbControllerImpl::toBgShapeID(const std::string& pageId) { return "bg-" + pageId; }

// Compares each id with the one before it and returns false at the first equal pair; lists of zero
// or one id return true.
bool COrvaneWbControllerImpl::checkPageList(std::vector<std::string> pageIds) {
    for (size_t i = 1; i < pageIds.size(); ++i) {
        if (pageIds[i] == pageIds[i - 1]) return false;
    }
    return true;
}

// Carries out a page control on the current document and returns the affected page id, or "" when
// refused. pageNum is both input and output, since next and previous overwrite it with the current
// page plus or minus one. All document changes happen under docMutex, and the switch announcement
// and page-count callback run after it is released.
std::string COrvaneWbControllerImpl::getPageId(OrvaneWbCtrlType ctrl, uint32_t& pageNum, bool switchTo) {
    std::string result;
    PageSwitch change;
    uint32_t current = 0, total = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const std::shared_ptr<OrvaneWbFile> file = currentFile;
        if (!file) return "";
        const uint32_t count = file->getPageCount();
        PageAction action = PageAction::Select;
        if (ctrl == kOrvaneWbCtrlAddPage) {
            // Adding accepts any number from 0 up to the page count; every other action needs 1 to
            // count.
            if (pageNum > count) return "";
            action = PageAction::Add;
        } else if (ctrl == kOrvaneWbCtrlDelPage) {
            // The last remaining page cannot be deleted.
            if (count == 1) return "";
            action = PageAction::Delete;
        } else if (ctrl == kOrvaneWbCtrlNextPage) {
            pageNum = file->getCurPageNum() + 1;
        } else if (ctrl == kOrvaneWbCtrlPrevPage) {
            // On page 1 this gives 0, which the range check below refuses.
            pageNum = file->getCurPageNum() - 1;
        }
        if (action != PageAction::Add && (pageNum < 1 || pageNum > count)) return "";
        // For a PDF document the fixed id "pdf-page" comes back before anything changes, and no
        // notifications are sent.
        if (file->type == kOrvaneFilePdf) return "pdf-page";
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::getPageId ctrl type = " << ctrl
                                 << ", pageNum = " << pageNum;
        result = file->toPageID(pageNum == 0 ? 0 : pageNum - 1);
        // A new page's id is built from the document id and a fresh sequence number, where a
        // sequence of 0 means none could be taken. newPageCanvas may revive a canvas set aside
        // under that id.
        if (action == PageAction::Add) {
            const uint32_t seq = file->takeNextSeq();
            if (seq == 0) return "";
            result = orvane::toPageID(currentFileId, seq);
            if (!newPageCanvas(result, currentFileId)) return "";
            file->addPage(pageNum, result, switchTo);
            if (switchTo) change = switchPageLocked(result, false);
        } else if (action == PageAction::Delete) {
            // After a deletion the view moves to whatever page the document now calls current,
            // whether or not switchTo was set.
            if (file->delPage(result, switchTo) != 0) return "";
            keepRemovedPage(result);
            result = file->getCurPageId();
            change = switchPageLocked(result, false);
        } else {
            if (file->selectPage(result) != 0) return "";
            if (switchTo) change = switchPageLocked(result, false);
        }
        current = file->getCurPageNum();
        total = file->getPageCount();
    }
    // Notifications go out after docMutex is released, so observers run without it held.
    announcePageSwitch(change);
    notifyPageUpdate(current, total);
    return result;
}

// Makes pageId the current canvas and sets up the view for it; callers hold docMutex. The result
// tells whether a switch happened and to which page, so callers can announce it after unlocking.
// Switching to the page already shown returns an empty result. An id with no canvas also returns
// empty, but leaves no current canvas.
COrvaneWbControllerImpl::PageSwitch COrvaneWbControllerImpl::switchPageLocked(const std::string& pageId,
                                                                             bool switchDoc) {
    const std::string from = currentCanvas ? currentCanvas->getPageId() : std::string();
    ORVANE_LOG_THIS(LS_INFO) << "onSwitchPage " << from << " to " << pageId << ", switchdoc:" << switchDoc;
    if (currentCanvas && from == pageId) {
        ORVANE_LOG_THIS(LS_WARNING) << "onSwitchPage same page";
        return {};
    }
    if (currentCanvas) retiredCanvases.push_front(currentCanvas);
    auto it = canvases.find(pageId);
    currentCanvas = it == canvases.end() ? nullptr : it->second;
    if (!currentCanvas) return {};
    const std::shared_ptr<IOrvaneWbCanvas> canvas = currentCanvas;

    OvPoint offset, scale;
    // A page whose saved position does not fit the present view size is placed anew; otherwise its
    // own saved scale and offset become the view.
    if (canvas->needResetPos(visionCtx.viewSize)) {
        placeFromBackground(canvas, switchDoc);
    } else if (canvas->getWhiteboardViewInfo(offset, scale) == 0) {
        visionCtx.set(scale, offset);
    }
    canvas->setWhiteboardViewSize(visionCtx.viewSize);
    // The page's initial position replaces the view's only when both scale and offset pass the
    // sanity checks, so a bad stored value keeps the previous one.
    if (canvas->getWhiteboardInitPos(offset, scale) == 0 && orvane::isSaneScale(scale) && orvane::isSanePoint(offset)) {
        visionCtx.initOffset = offset;
        visionCtx.initScale = scale;
    }
    // In a limited view the position is clipped, and the page is put in fixed mode at the board's
    // aspect size.
    if (visionCtx.viewLimited) {
        visionCtx.clip();
        const uint32_t type = currentFile ? currentFile->type : 0;
        canvas->setMode(kOrvaneWbModeFixed, type == 1 || type == 4 || type == kOrvaneFileExternal);
        canvas->setWhiteboardAspectSize(visionCtx.boardSize);
    }
    canvas->setCanvasProp(canvasProp());
    return {true, canvas->getPageId()};
}

// The page's position after a view-size change: from its background picture when it has one.
void COrvaneWbControllerImpl::placeFromBackground(const std::shared_ptr<IOrvaneWbCanvas>& canvas, bool switchDoc) {
    // Three cases are tried in order. A background picture places the view by its size, applied
    // only on a document switch and stored as the page's initial position only in an unlimited
    // view. Otherwise, an opened PDF positions by the document on a document switch. Otherwise the
    // page's saved view is used, if it has one.
    OvImageInfo image;
    if (auto bg = canvas->getBgShapeObj()) bg->getImageInfo(image);
    OvPoint offset, scale;
    if (!image.url.empty()) {
        OvPoint s = visionCtx.scale, o = visionCtx.offset;
        visionCtx.calculateBgPos(static_cast<float>(image.width), static_cast<float>(image.height), false, s, o);
        if (switchDoc) visionCtx.set(s, o);
        if (!visionCtx.viewLimited) canvas->setWhiteboardInitPos(o, s);
        return;
    }
    const auto pdf = currentFile ? currentFile->pdfInfo.pdfFile : nullptr;
    if (switchDoc && pdf && pdf->isOpened()) {
        pdfDocPosLocked(currentFile);
        visionCtx.setToInit(true);
        return;
    }
    if (canvas->getWhiteboardViewInfo(offset, scale) == 0) visionCtx.set(scale, offset);
}

// Does nothing unless a switch happened; otherwise it tells command observers the new page id and
// then refreshes the seen area.
void COrvaneWbControllerImpl::announcePageSwitch(const PageSwitch& change) {
    if (!change.switched) return;
    withCmdObserver([&change](cmdObserver& o) { o.onPageUpdate(change.pageId); });
    wbSeenAreaUpdated();
}

// pageId is replaced by the id actually switched to, and it is left as given when no switch
// happened.
void COrvaneWbControllerImpl::onSwitchPage(std::string& pageId, bool switchDoc) {
    PageSwitch change;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        change = switchPageLocked(pageId, switchDoc);
    }
    if (change.switched) pageId = change.pageId;
    announcePageSwitch(change);
}

void COrvaneWbControllerImpl::notifyPageUpdate(uint32_t current, uint32_t total) {
    withCallback([=](Callback& c) { c.onPageNumUpdate(current, total); });
}

// Adds pageId to file at pageNum, making its canvas when none exists; a pageNum past the end is
// clamped to the page count. Returns -2 for a null file, an empty id, a failed canvas creation or
// the document's refusal, and a refusal erases a canvas made here. prevPage gets the page current
// before the add. curPage becomes prevPage unless a switch is asked for on the current document.
int COrvaneWbControllerImpl::addPage(const std::shared_ptr<OrvaneWbFile>& file, uint32_t pageNum, std::string pageId,
                                     std::string& prevPage, std::string& curPage, bool switchTo) {
    if (!file || pageId.empty()) return -2;
    PageSwitch change;
    bool known = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const uint32_t count = file->getPageCount();
        if (pageNum > count) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::addPage addPage invalid pageNum=" << pageNum
                                        << ",totalPage=" << count;
            pageNum = count;
        }
        // A page that has a canvas already is resent to the peers rather than made again.
        known = canvases.count(pageId) != 0;
        if (!known) {
            auto canvas = createCanvas(pageId, file->fileId, false);
            if (!canvas) return -2;
            checkInitVisionForNewPage(canvas);
        }
        prevPage = file->getCurPageId();
        if (file->addPage(pageNum, pageId, switchTo) != 0) {
            if (!known) canvases.erase(pageId);
            return -2;
        }
        if (switchTo && file == currentFile) {
            change = switchPageLocked(curPage, false);
        } else {
            curPage = prevPage;
        }
    }
    if (change.switched) curPage = change.pageId;
    announcePageSwitch(change);
    if (known) sendAllShapeInfo(pageId);
    return 0;
}

// Returns -4 for a null file, a page without a canvas or the document's refusal, and -2 when fewer
// than two pages exist. On success the removed canvas is set aside, and for the current document
// the view moves to curPage.
int COrvaneWbControllerImpl::delPage(const std::shared_ptr<OrvaneWbFile>& file, std::string pageId,
                                     std::string& prevPage, std::string& curPage, bool switchTo) {
    if (!file) return -4;
    PageSwitch change;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (file->getPageCount() < 2) return -2;
        if (!canvases.count(pageId)) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::delPage invalid pid " << pageId;
            return -4;
        }
        prevPage = file->getCurPageId();
        // The document is asked first, so a refused deletion keeps the page's canvas.
        if (file->delPage(pageId, switchTo) != 0) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::delPage page not found " << pageId;
            return -4;
        }
        keepRemovedPage(pageId);
        if (file == currentFile) change = switchPageLocked(curPage, false);
    }
    if (change.switched) curPage = change.pageId;
    announcePageSwitch(change);
    return 0;
}

// Needs a canvas for pageId and the document's consent, else -4. prevPage is written only on
// success, so a refused selection leaves it untouched.
int COrvaneWbControllerImpl::selectPage(const std::shared_ptr<OrvaneWbFile>& file, std::string pageId,
                                        std::string& prevPage, std::string& curPage) {
    if (!file) return -4;
    PageSwitch change;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (!canvases.count(pageId)) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::selectPage invalid pid " << pageId;
            return -4;
        }
        const std::string previous = file->getCurPageId();
        if (file->selectPage(pageId) != 0) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::selectPage page not found " << pageId;
            return -4;
        }
        prevPage = previous;
        if (file == currentFile) change = switchPageLocked(curPage, false);
    }
    if (change.switched) curPage = change.pageId;
    announcePageSwitch(change);
    return 0;
}

// Moves a page's canvas out of canvases into the set-aside store, where setAsidePage can still
// find it for messages naming that page. A page already set aside keeps its earlier canvas, and a
// null entry is only erased. Callers shown here hold docMutex.
void COrvaneWbControllerImpl::keepRemovedPage(const std::string& pageId) {
    auto it = canvases.find(pageId);
    if (it == canvases.end()) return;
    if (it->second && removedPages.count(pageId) == 0) {
        // The store is first in, first out, with at most kMaxRemovedPages entries. With a limit of
        // 3 and pages a, b, c set aside, setting aside d drops a.
        while (removedPages.size() >= kMaxRemovedPages && !removedPagesOrder.empty()) {
            removedPages.erase(removedPagesOrder.front());
            removedPagesOrder.pop_front();
        }
        removedPages.emplace(pageId, it->second);
        removedPagesOrder.push_back(pageId);
    }
    canvases.erase(it);
}

// Removes and returns a set-aside canvas, or null when pageId is not set aside. The id is also
// taken off removedPagesOrder, which holds each set-aside id once, kept in step by keepRemovedPage
// and this method.
std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::takeRemovedPage(const std::string& pageId) {
    auto it = removedPages.find(pageId);
    if (it == removedPages.end()) return nullptr;
    std::shared_ptr<IOrvaneWbCanvas> canvas = it->second;
    removedPages.erase(it);
    removedPagesOrder.erase(std::find(removedPagesOrder.begin(), removedPagesOrder.end(), pageId));
    return canvas;
}

std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::newPageCanvas(const std::string& pageId,
                                                                        const std::string& fileId) {
    // Another participant may have made a page under the same number already and drawn on it; the
    // others merge both pages into one, and so does this participant.
    std::shared_ptr<IOrvaneWbCanvas> setAside = takeRemovedPage(pageId);
    // A set-aside canvas of another document is not reused: it stays out of the store and a fresh
    // canvas is made.
    if (setAside && setAside->getFileId() == fileId) {
        canvases[pageId] = setAside;
        return setAside;
    }
    return createCanvas(pageId, fileId, false);
}

// Returns a canvas for a page that has no live canvas, without making it a live page: either an
// existing set-aside canvas, or a new one made and set aside at once. Returns null for ids without
// '-', ids isPageOf refuses, unknown documents and PDF documents. For example, "doc7-3" names
// document "doc7".
std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::setAsidePage(const std::string& pageId) {
    auto removed = removedPages.find(pageId);
    if (removed != removedPages.end()) return removed->second;
    // Only a page id of the form a known document gives its pages is set aside; a document's
    // pages are "<fileId>-<n>", so the document is named by what comes before the last '-'.
    const size_t dash = pageId.rfind('-');
    if (dash == std::string::npos) return nullptr;
    const std::string fileId = pageId.substr(0, dash);
    if (!OrvaneWbFile::isPageOf(fileId, pageId)) return nullptr;
    const std::shared_ptr<OrvaneWbFile> file = fileManager.getDocFileInfo(fileId);
    if (!file || file->type == kOrvaneFilePdf) return nullptr;
    if (!createCanvas(pageId, fileId, false)) return nullptr;
    keepRemovedPage(pageId);
    auto made = removedPages.find(pageId);
    return made == removedPages.end() ? nullptr : made->second;
}

int COrvaneWbControllerImpl::syncPageNotIn(const std::shared_ptr<OrvaneWbFile>& file,
                                           const std::vector<std::string>& pageIds) {
    if (!file) return 0;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // Each page of the document missing from pageIds has its canvas set aside; the document's own
    // page list is left as it is.
    for (const auto& id : file->getPageIds()) {
        if (std::find(pageIds.begin(), pageIds.end(), id) == pageIds.end()) keepRemovedPage(id);
    }
    return 0;
}

std::string COrvaneWbControllerImpl::getCurrentPageId() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return currentFile ? currentFile->getCurPageId() : std::string();
}

uint32_t COrvaneWbControllerImpl::getCurrentPageNum() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return currentFile ? currentFile->getCurPageNum() : 0;
}

uint32_t COrvaneWbControllerImpl::getTotalPageNum() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return currentFile ? currentFile->getPageCount() : 0;
}

uint32_t COrvaneWbControllerImpl::getFileCount() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return fileManager.getFileCount();
}

std::string COrvaneWbControllerImpl::getFileId(uint32_t index) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return fileManager.getFileId(index);
}

std::string COrvaneWbControllerImpl::getCurrentFileId() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    return currentFileId;
}

OrvaneWhiteboardFileType COrvaneWbControllerImpl::getCurrentFileType() {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // 0 when no document is current.
    return currentFile ? currentFile->type : 0;
}

OrvaneWhiteboardFileInfo COrvaneWbControllerImpl::getFileInfo(std::string fileId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    OrvaneWhiteboardFileInfo info;
    auto file = fileManager.getDocFileInfo(fileId);
    if (!file) return info;
    info.fileId = file->fileId;
    info.name = file->name;
    info.url = file->url;
    info.creatorId = file->creator.userId;
    // Packs two counts: the current page in the low 32 bits and the page count in the high 32.
    // Page 3 of 10 gives (10 << 32) | 3 = 42949672963.
    info.pages = static_cast<uint64_t>(file->getCurPageNum()) | (static_cast<uint64_t>(file->getPageCount()) << 32);
    info.type = file->type;
    return info;
}

// Both step controls do nothing and report success.
int COrvaneWbControllerImpl::nextStep() { return 0; }
int COrvaneWbControllerImpl::prevStep() { return 0; }
