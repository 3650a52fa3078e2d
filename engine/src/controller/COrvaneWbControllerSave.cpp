// Document switches and removals requested by the host, and requests for pictures of pages: a
// snapshot of the current page and the saving of every page of a document. Both only record what is wanted; the next drawing pass renders it (see
// COrvaneWbControllerRender.cpp).
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"

namespace {

// Documents of these types are web pages drawn by the host; they have no pages to render.
constexpr OrvaneWhiteboardFileType kHtmlFile = 1;
constexpr OrvaneWhiteboardFileType kExternalHtmlFile = 4;

}  // namespace

bool COrvaneWbControllerImpl::pagePicturePath(const std::string& dir, OrvaneSnapshotMode mode,
                                              const std::string& fileId, uint32_t index, bool transparent,
                                              std::string& out) {
    if (!OrvaneWbFileManager::isValidFileId(fileId)) return false;
    const bool thumbnail = mode == kOrvaneSnapshotThumbnail || mode == kOrvaneSnapshotFitBoardSmall;
    out = dir + (thumbnail ? "/thumbnail_" : "/whiteboard_") + fileId + "_" +
          std::to_string(static_cast<uint64_t>(index) + 1) + (transparent ? ".png" : ".jpg");
    return true;
}

int COrvaneWbControllerImpl::saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) {
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (saveFile) return -2;
    }
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return -5;
    if (file->type == kHtmlFile || file->type == kExternalHtmlFile) return -7;
    const uint32_t pageCount = file->getPageCount();
    const std::string firstPage = file->toPageID(0);
    if (pageCount == 0 || firstPage.empty()) return -2;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (saveFile) return -2;
        saveFile = file;
        savePageId = firstPage;
        savePageIndex = 0;
        offscreenPending = true;
        saveMode = mode;
        saveDir = std::move(dir);
        savedPaths.resize(pageCount);
    }
    callObjUpdateObserver();
    return 0;
}

int COrvaneWbControllerImpl::snapshot(OrvaneSnapshotMode mode, const std::string& path) {
    const std::shared_ptr<OrvaneWbFile> file = getCurrentFile();
    if (file && file->type == kOrvaneFilePdf) {
        // The PDF page is rendered by the host; the board's drawing is the other part.
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? path : path.substr(0, slash + 1);
        withCallback([&](Callback& c) { c.onPdfSnapshotRequest(file->fileId, kOrvaneSnapshotContent, dir); });
        snapshotPartPending = true;
        mode = kOrvaneSnapshotContent;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        offscreenMode = mode;
        offscreenPending = true;
        snapshotPending = true;
        snapshotPath = path;
    }
    callObjUpdateObserver();
    return 0;
}

int COrvaneWbControllerImpl::switchWhiteboardFile(std::string fileId) {
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return -5;
    onSwitchDoc(file);
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        currentFileId = fileId;
    }
    sendActiveResourceInfo();
    return 0;
}

int COrvaneWbControllerImpl::removeWhiteboardFile(std::string fileId) {
    const std::shared_ptr<OrvaneWbFile> file = getDocFile(fileId);
    if (!file) return -5;
    // The default document always stays, so there is always a document to switch to.
    if (fileId == kDefaultDocId) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::removeWhiteboardFile default document kept";
        return -2;
    }
    const uint64_t removedAt = removalTime(*file);
    removeDocCanvas(file);
    const OrvaneWhiteboardFileType type = file->type;
    std::string first;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const int result = fileManager.clearDocFile(fileId);
        if (result != 0) return result;
        noteDocumentRemoved(fileId, removedAt);
        first = fileManager.getFileId(0);
        currentFileId = first;
    }
    onSwitchDoc(getDocFile(first));
    sendActiveResourceInfo();
    // The others drop the document, and the web page shown with it.
    orvane::UserID user;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        user = userId;
    }
    sendClearResource(user, fileId, "doc");
    if (type == kHtmlFile) sendClearResource(user, fileId + "-h5", "h5");
    if (type == kExternalHtmlFile) sendClearResource(user, fileId + "-external-h5", "external-h5");
    return 0;
}
