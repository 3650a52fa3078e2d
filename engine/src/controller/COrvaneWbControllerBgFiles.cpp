// Documents the host adds with their backgrounds: image documents whose pages show one picture
// each, PDF documents whose file is taken from the resource cache or downloaded, and external
// documents with a fixed page count and aspect size. The add operations never switch documents.
//
// A document file download completes on the engine's work thread. Its completions hold the
// document weakly and go through the picture table's owner link, so one that arrives after the
// document was removed, or after the controller went, touches nothing freed.
#include <climits>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "downloads/FileDownloader.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "foundation/TextForms.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace {

// The current document's file is fetched before the files of the others.
constexpr int kCurrentDocFilePriority = 1000;
constexpr int kOtherDocFilePriority = 10;
// A document file may be large: three times the picture time-out.
constexpr uint32_t kDocFileTimeoutFactor = 3;
const char* const kPdfExtension = ".pdf";

}  // namespace

std::string COrvaneWbControllerImpl::makeDocPage(const std::shared_ptr<OrvaneWbFile>& file, bool pdf,
                                                 const char* failText) {
    const uint32_t seq = file->takeNextSeq();
    const std::string pageId = seq == 0 ? std::string() : orvane::toPageID(file->fileId, seq);
    bool made = false;
    if (!pageId.empty()) {
        // An ordinary page takes what others drew under the same page id before its list came.
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        made = static_cast<bool>(pdf ? createCanvas(pageId, file->fileId, true) : newPageCanvas(pageId, file->fileId));
    }
    if (!made) {
        ORVANE_LOG_THIS(LS_ERROR) << failText;
        return "";
    }
    return pageId;
}

int COrvaneWbControllerImpl::makeDocPages(const std::shared_ptr<OrvaneWbFile>& file, size_t count,
                                          const char* failText) {
    std::vector<std::string> ids = file->getPageIds();
    int result = 0;
    size_t made = 0;
    for (size_t i = 0; i < count; ++i, ++made) {
        const std::string pageId = makeDocPage(file, false, failText);
        if (pageId.empty()) {
            result = -3;
            break;
        }
        if (i < ids.size()) {
            ids[i] = pageId;
        } else {
            ids.push_back(pageId);
        }
    }
    // The first page becomes current; pages made before a failure stay. A page replaced by a new
    // one loses its canvas, as it does on the participants that receive the new page list.
    if (made > 0) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        syncPageNotIn(file, ids);
        file->syncPage(ids, ids.front());
    }
    return result;
}

std::shared_ptr<OrvaneWbFile> COrvaneWbControllerImpl::addHostDocument(const std::string& fileId,
                                                                      const std::string& name,
                                                                      const std::string& fileKey) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    std::shared_ptr<OrvaneWbFile> file = fileManager.addDocFile(fileId, name, fileKey, userId);
    if (file) noteDocumentAdded(fileId);
    return file;
}

void COrvaneWbControllerImpl::showIfCurrent(const std::shared_ptr<OrvaneWbFile>& file) {
    bool current = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        current = file == currentFile;
    }
    // The current document added again has new pages: the board shows (and draws on) its current
    // page, not the page it replaced.
    if (current) onSwitchDoc(file);
}

int COrvaneWbControllerImpl::setBgImageFiles(const std::vector<std::string>& urls) {
    const std::shared_ptr<OrvaneWbFile> file = getCurrentFile();
    if (!file) return -5;
    for (size_t i = file->getPageCount(); i < urls.size(); ++i) {
        const std::string pageId = makeDocPage(file, false, "setBgImageFiles create canvas failed");
        if (pageId.empty()) return -3;
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        file->addPage(file->getPageCount(), pageId, false);
    }
    sendFileResourceInfo(file->fileId);
    notifyPageUpdate(file->getCurPageNum(), file->getPageCount());
    updateFileBg(file, urls, {});
    return 0;
}

int COrvaneWbControllerImpl::addBgImageFiles(std::string fileId, const std::vector<std::string>& urls,
                                             const std::vector<std::string>&, const std::string& name,
                                             const OrvaneDocAux& aux) {
    if (!OrvaneWbFileManager::isValidFileId(fileId)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::addBgImageFiles invalid file id";
        return -4;
    }
    const std::shared_ptr<OrvaneWbFile> file = addHostDocument(fileId, name, aux.fileKey);
    if (!file) return 0;
    const int made = makeDocPages(file, urls.size(), "addBgImageFiles create canvas failed");
    if (made != 0) return made;
    uint32_t viewMode = 0;
    OvSize boardSize;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        viewMode = mode;
        boardSize = visionCtx.boardSize;
    }
    file->initViewInfo(boardSize, viewMode == 1, false);
    updateDocView(file);
    sendFileResourceInfo(fileId);
    updateFileBg(file, urls, {aux.host, aux.backHost});
    showIfCurrent(file);
    return 0;
}

int COrvaneWbControllerImpl::addPdfFile(std::string fileId, const std::string& url, const std::string& download,
                                        const std::vector<std::string>&, const std::string& name,
                                        const OrvaneDocAux& aux) {
    ORVANE_LOG_THIS(LS_INFO) << "addPdfFile fileId=" << fileId << ",url=" << urlForLog(url)
                             << ",download=" << urlForLog(download);
    if (url.empty()) return -4;
    if (!OrvaneWbFileManager::isValidFileId(fileId)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::addPdfFile invalid file id";
        return -4;
    }
    const std::shared_ptr<OrvaneWbFile> file = addHostDocument(fileId, name, aux.fileKey);
    if (!file) return 0;
    file->setUrl(kOrvaneFilePdf, url, download);
    const std::string pageId = makeDocPage(file, true, "addPdfFile create canvas failed");
    if (pageId.empty()) return -3;
    OvSize aspect;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // A document added again keeps one PDF page: the canvas of the page it replaces goes.
        const std::string oldFirst = file->toPageID(0);
        if (!oldFirst.empty() && oldFirst != pageId) canvases.erase(oldFirst);
        file->setFirstPage(pageId);
        aspect = {aspectWidth, aspectHeight};
    }
    file->initViewInfo(aspect, true, true);
    updateDocView(file);
    if (auto canvas = getCanvasPtr(pageId)) canvas->setWhiteboardAspectSize(aspect);
    sendFileResourceInfo(fileId);
    openBgFile(file, download, url);
    showIfCurrent(file);
    return 0;
}

int COrvaneWbControllerImpl::addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height,
                                             const std::string& name) {
    if (!OrvaneWbFileManager::isValidFileId(fileId)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::addExternalFile invalid file id";
        return -4;
    }
    const std::shared_ptr<OrvaneWbFile> file = addHostDocument(fileId, name, "");
    if (!file) return 0;
    // Page ids are numbered by a counter that ends at kMaxPageSeq; more pages could never be made.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(pageCount, kMaxPageSeq));
    const int made = makeDocPages(file, count, "COrvaneWbControllerImpl::addExternalFile create canvas failed");
    if (made != 0) return made;
    updateExtDocAspectRatio(file, static_cast<float>(width), static_cast<float>(height));
    sendFileResourceInfo(fileId);
    showIfCurrent(file);
    return 0;
}

void COrvaneWbControllerImpl::updateExtDocAspectRatio(const std::shared_ptr<OrvaneWbFile>& file, float w, float h) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::updateExtDocAspectRatio w = " << w << ", h = " << h;
    if (!file || !(w > 0.01f) || !(h > 0.01f) || !orvane::isSaneValue(w) || !orvane::isSaneValue(h)) return;
    file->initViewInfo({w, h}, true, false);
    updateDocView(file);
    file->enableExtDoc();
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::updateExtDocAspectRatio doc=" << file->fileId << ", "
                             << file->getPageCount();
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (file == currentFile) {
            visionCtx.setBoardSize({w, h});
            renderCtx.boardWidth = w;
            renderCtx.boardHeight = h;
            if (visionState == 2) {
                visionCtx.fromVision(remoteVision, followScale, followOffset);
                visionCtx.setVision(followScale, followOffset);
            } else {
                visionCtx.setToInit(false);
            }
        }
        for (const auto& pageId : file->getPageIds()) {
            auto it = canvases.find(pageId);
            if (it == canvases.end() || !it->second) continue;
            it->second->setMode(kOrvaneWbModeFixed, true);
            it->second->setWhiteboardAspectSize({w, h});
            it->second->setWhiteboardSeenArea(file->initOffset, file->initScale);
        }
    }
    wbSeenAreaUpdated();
}

void COrvaneWbControllerImpl::updateFileBg(const std::shared_ptr<OrvaneWbFile>& file,
                                           const std::vector<std::string>& urls, const DocHosts& hosts) {
    if (!file) return;
    const std::vector<std::string> pageIds = file->getPageIds();
    orvane::UserID owner;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        owner = userId;
    }
    for (size_t i = 0; i < pageIds.size() && i < urls.size(); ++i) {
        std::shared_ptr<IOvShapeObj> bg;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            auto it = canvases.find(pageIds[i]);
            if (it == canvases.end() || !it->second) continue;
            bg = it->second->getBgShapeObj();
            if (!bg) bg = it->second->createBgShapeObj(OvShapeID{owner, toBgShapeID(pageIds[i])}, owner, kOvDrawImage);
        }
        if (!bg) continue;
        drawShapeObjWithUrl(bg, OrvaneWbUrlInfo{"", urls[i], hosts.host, hosts.backHost}, static_cast<uint32_t>(i + 1));
    }
}

void COrvaneWbControllerImpl::openBgFile(const std::shared_ptr<OrvaneWbFile>& file, const std::string& download,
                                         const std::string& url) {
    if (!file) return;
    if (download.empty() || !file->localPath.empty()) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::openBgFile " << file->fileId;
        return;
    }
    const std::string local = cacheMgr != nullptr ? cacheMgr->getPdfFromCache(url) : std::string();
    if (!local.empty()) {
        file->localPath = local;
        file->bgState = kOrvaneBgAvailable;
        // Opened as a downloaded file is: a document that is current already gets no switch that
        // would open it later.
        if (file->type == kOrvaneFilePdf) openPdfPage(file);
        return;
    }
    // A download under way, done or failed is not started again here.
    if (file->bgState != kOrvaneBgIdle) return;
    downloadBgFile(file, download, url, file->type == kOrvaneFilePdf ? kPdfExtension : "");
}

void COrvaneWbControllerImpl::downloadBgFile(std::shared_ptr<OrvaneWbFile> file, const std::string& download,
                                             const std::string& url, const std::string& ext) {
    if (!file) return;
    // Only http and https are fetched: a peer's file path, data or other scheme is never requested.
    if (orvane::isLocalUrl(download)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::downloadBgFile refused, " << kNotWebAddressText
                                    << ", url " << urlForLog(download);
        file->bgState = kOrvaneBgFailed;
        return;
    }
    int priority = kOtherDocFilePriority;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (file == currentFile) priority = kCurrentDocFilePriority;
    }
    if (!helper_.has()) return;
    file->bgState = kOrvaneBgDownloading;
    const std::weak_ptr<OrvaneWbFile> weak = file;
    // What the document was when asked: a document given another file meanwhile ignores the result.
    const std::string fileUrl = file->url;
    const std::shared_ptr<PictureDownloads> life = pictureDownloads.table();
    requestDownload(
        download, downloadTimeoutMs(kDocFileTimeoutFactor), priority,
        [weak, life, url, fileUrl, ext](const std::vector<uint8_t>& bytes) {
            int result = 0;
            life->withOwner([&](COrvaneWbControllerImpl& c) { result = c.onBgFileFetched(weak, url, fileUrl, ext, bytes); });
            return result;
        },
        [weak, life, fileUrl](const std::string& error) {
            life->withOwner([&](COrvaneWbControllerImpl& c) { c.onBgFileFetchFailed(weak, fileUrl, error); });
            return 0;
        });
}

std::shared_ptr<OrvaneWbFile> COrvaneWbControllerImpl::liveDocument(const std::weak_ptr<OrvaneWbFile>& weak) {
    std::shared_ptr<OrvaneWbFile> file = weak.lock();
    if (!file) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    // A removed document may still be held by a queued step; it is left alone.
    return fileManager.getDocFileInfo(file->fileId) == file ? file : nullptr;
}

int COrvaneWbControllerImpl::onBgFileFetched(const std::weak_ptr<OrvaneWbFile>& weak, const std::string& url,
                                             const std::string& fileUrl, const std::string& ext,
                                             const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        // No document file is empty: the server sent none. Kept in the cache, the empty file would
        // be found and opened again instead of being downloaded.
        onBgFileFetchFailed(weak, fileUrl, "empty file");
        return -2;
    }
    const std::shared_ptr<OrvaneWbFile> file = liveDocument(weak);
    if (!file) return 0;
    const bool storable = cacheMgr != nullptr && bytes.size() <= static_cast<size_t>(INT_MAX);
    if (storable) cacheMgr->addFileFromMem(url, bytes.data(), static_cast<int>(bytes.size()), ext);
    // The document was given another file meanwhile: this one is only kept in the cache.
    if (fileUrl != file->url) return 0;
    if (!storable) {
        file->bgState = kOrvaneBgFailed;
        return -5;
    }
    file->bgState = kOrvaneBgAvailable;
    onBgFileDownloaded_i(file);
    return 0;
}

void COrvaneWbControllerImpl::onBgFileFetchFailed(const std::weak_ptr<OrvaneWbFile>& weak, const std::string& fileUrl,
                                                  const std::string& error) {
    ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::downloadBgFile failed err=" << error;
    const std::shared_ptr<OrvaneWbFile> file = liveDocument(weak);
    if (file && fileUrl == file->url) file->bgState = kOrvaneBgFailed;
}

void COrvaneWbControllerImpl::onBgFileDownloaded_i(const std::shared_ptr<OrvaneWbFile>& file) {
    if (!file) return;
    ORVANE_LOG_THIS(LS_INFO) << "onBgFileDownloaded_i " << file->fileId;
    if (file->type != kOrvaneFilePdf) return;
    const std::string local = cacheMgr != nullptr ? cacheMgr->getPdfFromCache(file->url) : std::string();
    if (local.empty()) {
        // The bytes could not be stored: the view would be handed the remote address instead.
        ORVANE_LOG_THIS(LS_ERROR) << "onBgFileDownloaded_i file not in the cache " << file->fileId;
        file->bgState = kOrvaneBgFailed;
        return;
    }
    file->localPath = local;
    openPdfPage(file);
}

void COrvaneWbControllerImpl::postStep(std::function<void(COrvaneWbControllerImpl&)> step) {
    std::shared_ptr<PictureDownloads> life = pictureDownloads.table();
    helper_.call([&](OrvaneWbControllerHelper* h) {
        h->onFileCallback([life, step] { life->withOwner(step); });
    });
}
