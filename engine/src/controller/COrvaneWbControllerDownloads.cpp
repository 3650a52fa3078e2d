// Pictures and media files from URLs: a picture is taken from the resource cache, from a local file
// or downloaded through the download helper, whose completions run on the engine's work thread.
// A download stores the bytes in the cache first and then finishes the shapes waiting for it; the
// completions hold only weak references to canvases and shapes, and the page background is placed
// from the decoded picture's size, never from the size a peer declared.
#include <set>
#include <utility>

#include "controller/COrvaneWbControllerImpl.h"
#include "downloads/FileDownloader.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace {

const char* const kInvalidImageText = "invalid image data";
const char* const kFileNotFoundText = "file not found";

// Every part of the shape's description.
constexpr uint16_t kAllInfoParts = kOvInfoPoints | kOvInfoStyle | kOvInfoText | kOvInfoOrder | kOvInfoRegion |
                                   kOvInfoVisible | kOvInfoImage | kOvInfoMediaInfo | kOvInfoMediaPlay |
                                   kOvInfoFmtVersion | kOvInfoClip;

// Collects the shape's type and every part of its description. It is used to snapshot a shape
// before it is edited and again after.
OvShapeObjInfo describe(const std::shared_ptr<IOvShapeObj>& shape) {
    OvShapeObjInfo info;
    shape->getType(info.type);
    info.flags = kAllInfoParts;
    shape->getShapeInfo(info);
    return info;
}

}  // namespace

// Sends image shapes and video or audio shapes to their loaders. Returns -5 without a cache
// manager, checked before the shape, -4 for a null shape and -7 for any other type.
int COrvaneWbControllerImpl::drawShapeObjWithUrl(const std::shared_ptr<IOvShapeObj>& shape,
                                                 const OrvaneWbUrlInfo& urls, uint32_t index) {
    if (cacheMgr == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::drawShapeObjWithUrl image manager is null";
        return -5;
    }
    if (!shape) return -4;
    OvWbDrawType type = kOvDrawUnknown;
    shape->getType(type);
    switch (type) {
        case kOvDrawImage: return drawImageShapeWithUrl(shape, urls, index);
        case kOvDrawVideo:
        case kOvDrawAudio: return drawMediaShapeWithUrl(shape, urls, index);
        default: return -7;
    }
}

// Finds the picture first by URL in the cache manager, then from the caller's local file, and then
// in the cache. A local file that fails reports status 2 and returns -2. Without any of these, it
// starts a download and returns 0 at once. The shape is placed when the download completes.
int COrvaneWbControllerImpl::drawImageShapeWithUrl(const std::shared_ptr<IOvShapeObj>& shape,
                                                   const OrvaneWbUrlInfo& given, uint32_t index) {
    OvShapeObjInfo info = describe(shape);
    OrvaneWbUrlInfo urls = given;
    // An image shape keeps its URL only once its picture is cached; until then the caller's is used.
    if (!info.imageInfo.url.empty()) {
        urls.url = info.imageInfo.url;
        urls.host = info.imageInfo.host;
        urls.backHost = info.imageInfo.backHost;
    }
    // The info carries the chosen addresses, so the download key and the later placing use the
    // same URL.
    info.imageInfo.url = urls.url;
    info.imageInfo.host = urls.host;
    info.imageInfo.backHost = urls.backHost;

    std::shared_ptr<orvane::IOrvaneImage> image = cacheMgr->getImageInfo(urls.url);
    if (!image) {
        if (!urls.localPath.empty()) {
            image = cacheMgr->addImageFromFile(urls.url, urls.localPath);
            if (!image) {
                notifyImageStatus(index, urls.localPath, 2, kFileNotFoundText);
                return -2;
            }
        } else {
            image = cacheMgr->getImageFromCache(urls.url);
            if (!image) {
                // A factor of 1 gives the base download timeout.
                downloadImage(shape, info, index, 1);
                return 0;
            }
        }
    }
    placeLoadedImage(shape, info, image->format());
    return 0;
}

// Sets the decoded width and height on the shape and places it. A background first goes through
// onBgImageLoaded. The region then uses the scale and offset read before that call. Finally the
// completed description is reported.
void COrvaneWbControllerImpl::placeLoadedImage(const std::shared_ptr<IOvShapeObj>& shape, OvShapeObjInfo info,
                                               const orvane::OvImgFormat& format) {
    info.imageInfo.width = format.width;
    info.imageInfo.height = format.height;
    // editShape is given no canvas here.
    editShape(nullptr, shape, [&](IOvShapeObj& s) { s.setImageInfo(info.imageInfo); });
    OvPoint scale, offset;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        scale = visionCtx.scale;
        offset = visionCtx.offset;
    }
    if (info.order == kOvOrderBg) onBgImageLoaded(shape, format, scale, offset);
    OvRectRgn rgn;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        rgn = visionCtx.calculateImgRgn(static_cast<uint32_t>(format.width), static_cast<uint32_t>(format.height),
                                        info.order, offset, scale, mode == 1);
    }
    editShape(nullptr, shape, [&](IOvShapeObj& s) { s.setShapeRect(rgn); });
    // The shape is described again so the observer sees the rectangle and sizes just set.
    info = describe(shape);
    withCmdObserver([&](cmdObserver& o) { o.onImageCompleted(shape, info); });
}

// Media shapes are not downloaded. The shape's own URL wins over the caller's. The playable path
// is the cached file, else the caller's local path, else the URL itself. It always returns 0.
int COrvaneWbControllerImpl::drawMediaShapeWithUrl(const std::shared_ptr<IOvShapeObj>& shape,
                                                   const OrvaneWbUrlInfo& given, uint32_t) {
    OvShapeObjInfo info = describe(shape);
    OrvaneWbUrlInfo urls = given;
    if (!info.mediaInfo.url.empty()) urls.url = info.mediaInfo.url;
    OvMediaInfo media = info.mediaInfo;
    media.url = urls.url;
    media.localPath = cacheMgr->getMediaFromCache(urls.url);
    if (media.localPath.empty()) media.localPath = urls.localPath.empty() ? urls.url : urls.localPath;
    shape->setMediaInfo(media);

    OvRectRgn rgn;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // Video is the default type if getType does not set one.
        OvWbDrawType type = kOvDrawVideo;
        shape->getType(type);
        // A background medium covers the whole view from the origin. Other media get a region for
        // their type.
        rgn = info.order == kOvOrderBg ? OvRectRgn{0, 0, visionCtx.viewSize.width, visionCtx.viewSize.height}
                                       : visionCtx.calculateMediaRgn(type);
    }
    shape->setShapeRect(rgn);
    info = describe(shape);
    withCmdObserver([&](cmdObserver& o) { o.onMediaCompleted(shape, info); });
    return 0;
}

void COrvaneWbControllerImpl::requestDownload(const std::string& url, uint32_t timeoutMs, int priority,
                                              std::function<int(const std::vector<uint8_t>&)> onSuccess,
                                              std::function<int(const std::string&)> onFail) {
    const bool handed = helper_.call([&](OrvaneWbControllerHelper* h) {
        h->downloadUrl(url, false, timeoutMs, priority, std::move(onSuccess), std::move(onFail));
    });
    // With no download helper, the failure is reported at once, on the caller's thread.
    if (!handed && onFail) onFail("no download helper");
}

// Joins a running download of the same key or starts a new one. Returns false when the URL is
// refused or the table is busy. started is true only when this call began a request.
bool COrvaneWbControllerImpl::joinOrStartDownload(PictureKey key, const std::string& url, uint32_t timeoutMs,
                                                  int priority, PictureWaiter waiter, bool& started) {
    started = false;
    // Only http and https are fetched: a peer's file path, data or other scheme is never requested
    // (an empty stamp address included).
    if (orvane::isLocalUrl(url)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::downloadUrl refused, " << kNotWebAddressText
                                    << ", url " << urlForLog(url);
        if (waiter.reportsStatus()) notifyImageStatus(waiter.index, url, 2, kNotWebAddressText);
        return false;
    }
    const std::shared_ptr<PictureDownloads>& table = pictureDownloads.table();
    // The table is given the current cache manager on each call, so completed bytes are stored
    // into it.
    table->setCache(cacheMgr);
    // These are read before the waiter is moved into the table.
    const bool reports = waiter.reportsStatus();
    const uint32_t index = waiter.index;
    bool newIndex = true;
    switch (table->join(key, url, std::move(waiter), newIndex)) {
        case PictureDownloads::Join::kRefused:
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::downloadUrl refused, " << kDownloadsBusyText
                                        << ", url " << urlForLog(url);
            if (reports) notifyImageStatus(index, url, 2, kDownloadsBusyText);
            return false;
        case PictureDownloads::Join::kJoined:
            // A joining waiter reports "started" (status 0) only if its index was not already
            // waiting on that download, so an index gets one start report.
            if (reports && newIndex) notifyImageStatus(index, url, 0, "");
            return true;
        case PictureDownloads::Join::kStarted:
            break;
    }
    started = true;
    // The completions hold the table and the key but not the controller. A download that ends
    // after the controller is gone therefore reaches only the table.
    std::shared_ptr<PictureDownloads> shared = table;
    requestDownload(
        url, timeoutMs, priority,
        [shared, key](const std::vector<uint8_t>& bytes) { return shared->complete(key, bytes); },
        [shared, key](const std::string& error) { return shared->fail(key, error); });
    if (reports) notifyImageStatus(index, url, 0, "");
    return true;
}

int COrvaneWbControllerImpl::downloadImage(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& info,
                                           const uint32_t& index, int factor) {
    // With no helper, nothing is queued and the shape stays without its picture. The call still
    // returns 0.
    if (!helper_.has()) return 0;
    PictureWaiter waiter;
    waiter.kind = PictureWaiter::kInsertedImage;
    waiter.shape = shape;
    waiter.info = info;
    waiter.index = index;
    // Later inserted images get lower priority: index 0 keeps the base, and index 5 gets the base
    // minus 5. The index is capped at 2^30 so it fits in an int.
    const int priority = kInsertedImageDownloadPriority - static_cast<int>(std::min<uint32_t>(index, 1u << 30));
    bool started = false;
    // The key is the image URL and is not a stamp key, so a received image with the same URL
    // shares the download.
    joinOrStartDownload({info.imageInfo.url, false}, info.imageInfo.url, downloadTimeoutMs(factor), priority,
                        std::move(waiter), started);
    return 0;
}

// Downloads a received picture for a canvas. The priority depends on where the page is relative to
// the one shown. The page number is used as the reported index.
int COrvaneWbControllerImpl::downloadImage(const std::shared_ptr<IOrvaneWbCanvas>& canvas, const OvShapeObjInfo& info,
                                           OvShapeID id, orvane::UserID user, int factor) {
    if (!canvas) return 0;
    const uint32_t pageNum = getCanvasPageNum(canvas);
    int priority = kOtherDocDownloadPriority;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (canvas == currentCanvas) {
            priority = kCurrentPageDownloadPriority;
        } else if (currentFile && canvas->getFileId() == currentFile->fileId) {
            // Pages after the current one lose 1 per page, and pages before it lose 2. With
            // current page 4, page 6 gets near−2 and page 2 gets near−4.
            const int64_t d = static_cast<int64_t>(pageNum) - static_cast<int64_t>(currentFile->getCurPageNum());
            const int64_t p = d >= 0 ? kNearPageDownloadPriority - d : kNearPageDownloadPriority + 2 * d;
            // The clamp keeps very distant pages within int range.
            priority = static_cast<int>(std::max<int64_t>(p, INT32_MIN + 1));
        }
    }
    if (!helper_.has()) return 0;
    PictureWaiter waiter;
    waiter.kind = PictureWaiter::kReceivedImage;
    waiter.canvas = canvas;
    waiter.pageId = canvas->getPageId();
    waiter.info = info;
    waiter.id = std::move(id);
    waiter.user = std::move(user);
    waiter.index = pageNum;
    // The waiting background is noted before the download, so a newer background can later
    // supersede it.
    noteBackgroundWaiting(waiter);
    bool started = false;
    joinOrStartDownload({info.imageInfo.url, false}, info.imageInfo.url, downloadTimeoutMs(factor), priority,
                        std::move(waiter), started);
    return 0;
}

// Fetches a stamp's picture under its stamp id. Its waiter has no canvas or shape, so arrival only
// triggers an object update.
int COrvaneWbControllerImpl::downloadStamp(const std::string& stampId, const std::string& url, int factor) {
    if (!helper_.has()) return 0;
    PictureWaiter waiter;
    waiter.kind = PictureWaiter::kStamp;
    bool started = false;
    joinOrStartDownload({stampId, true}, url, downloadTimeoutMs(factor), kStampDownloadPriority, std::move(waiter), started);
    return 0;
}

int COrvaneWbControllerImpl::downloadStamp(const std::shared_ptr<IOrvaneWbCanvas>& canvas, const OvShapeObjInfo& info,
                                           OvShapeID id, orvane::UserID user, int factor) {
    if (!canvas) return 0;
    // For a received stamp, the image URL field holds the stamp id. The address to fetch comes
    // from the stamp manager. An unknown stamp leaves the address empty.
    const std::string stampId = info.imageInfo.url;
    std::string url;
    if (const auto stamp = stampManager.getStamp(stampId)) url = stamp->url;
    if (!helper_.has()) return 0;
    PictureWaiter waiter;
    waiter.kind = PictureWaiter::kReceivedStamp;
    waiter.canvas = canvas;
    waiter.pageId = canvas->getPageId();
    waiter.info = info;
    waiter.id = std::move(id);
    waiter.user = std::move(user);
    bool started = false;
    joinOrStartDownload({stampId, true}, url, downloadTimeoutMs(factor), kStampDownloadPriority, std::move(waiter), started);
    return 0;
}

// As used in this file, status 0 means started or joined, 1 means downloaded and 2 means failed.
void COrvaneWbControllerImpl::notifyImageStatus(uint32_t index, const std::string& url, OrvaneImageStatus status,
                                                const std::string& detail) {
    withCallback([&](Callback& c) { c.onDownloadImageResult(index, url, status, detail); });
}

void COrvaneWbControllerImpl::notifyMediaStatus(uint32_t, const std::string&, OrvaneMediaStatus, const std::string&) {}

// Returns 0 when the canvas's document is not known to the file manager.
uint32_t COrvaneWbControllerImpl::getCanvasPageNum(const std::shared_ptr<IOrvaneWbCanvas>& canvas) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    auto file = fileManager.getDocFileInfo(canvas->getFileId());
    return file ? file->toPageNum(canvas->getPageId()) : 0;
}

// Finds the canvas registered for a page id, checking listed pages before pages set aside. Returns
// null if the id is in neither.
std::shared_ptr<IOrvaneWbCanvas> COrvaneWbControllerImpl::pageHolder(const std::string& pageId) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    auto listed = canvases.find(pageId);
    if (listed != canvases.end()) return listed->second;
    auto aside = removedPages.find(pageId);
    return aside == removedPages.end() ? nullptr : aside->second;
}

// True only if this exact canvas is still registered for its page. A canvas replaced under the
// same id gives false.
bool COrvaneWbControllerImpl::holdsItsPage(const std::shared_ptr<IOrvaneWbCanvas>& canvas) {
    return canvas && pageHolder(canvas->getPageId()) == canvas;
}

// The shape counts only if it is the very object held under its id on its page, or that page's
// background.
bool COrvaneWbControllerImpl::stillOnItsPage(const std::shared_ptr<IOvShapeObj>& shape) {
    const std::shared_ptr<IOrvaneWbCanvas> canvas = pageHolder(shape->getPageId());
    if (!canvas) return false;
    return canvas->getShapeObj(shape->getShapeId()) == shape || canvas->getBgShapeObj() == shape;
}

void COrvaneWbControllerImpl::pictureContentUpdated() {
    callObjUpdateObserver();
    withCallback([](Callback& c) { c.onWhiteboardContentUpdate(); });
}

// Completes every waiter of a finished download. Canvases and shapes are re-checked, because they
// may have gone while the picture was fetched. Updates are sent once at the end rather than for
// each waiter.
int COrvaneWbControllerImpl::onPictureDownloaded(const PendingPicture& pending,
                                                 const std::shared_ptr<orvane::IOrvaneImage>& image) {
    // One report per reported index, however many shapes waited for the picture.
    std::set<uint32_t> indexes;
    for (const PictureWaiter& w : pending.waiters) {
        if (w.reportsStatus()) indexes.insert(w.index);
    }
    if (pending.key.stamp) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::downloadStamp success. stampId=" << pending.key.key;
    }
    // A picture that could not be decoded reports status 2 to each index and draws nothing,
    // returning -2.
    if (!image) {
        for (uint32_t index : indexes) notifyImageStatus(index, pending.url, 2, kInvalidImageText);
        return -2;
    }
    const orvane::OvImgFormat format = image->format();
    bool currentChanged = false;
    bool stampArrived = false;
    for (const PictureWaiter& w : pending.waiters) {
        switch (w.kind) {
            case PictureWaiter::kReceivedImage:
            case PictureWaiter::kReceivedStamp: {
                std::shared_ptr<IOrvaneWbCanvas> canvas = w.canvas.lock();
                // A page set aside is drawn on too, so the shape is there when it comes back; a page
                // that is gone for good, or a shape cleared meanwhile, only has the picture stored.
                // A background drawn meanwhile (received or sent here) is newer than this one.
                if (w.cleared || !holdsItsPage(canvas) || backgroundSuperseded(w)) break;
                // The waiter's own id, user and description are used, as they were received.
                canvas->drawShapeObj(w.id, w.user, w.info);
                // Only received images in the background order update the page background, using
                // the decoded size.
                if (w.kind == PictureWaiter::kReceivedImage && w.info.order == kOvOrderBg) {
                    OvPoint scale, offset;
                    {
                        std::lock_guard<std::recursive_mutex> lock(docMutex);
                        scale = visionCtx.scale;
                        offset = visionCtx.offset;
                    }
                    onBgImageUpdate(canvas, static_cast<float>(format.width), static_cast<float>(format.height),
                                    scale, offset);
                }
                // Only drawing on the current page triggers a content update. Other pages change
                // silently.
                if (canvas == getCurrentCanvas()) currentChanged = true;
                break;
            }
            case PictureWaiter::kInsertedImage: {
                std::shared_ptr<IOvShapeObj> shape = w.shape.lock();
                // A shape removed from its page meanwhile may still be held until the render drops
                // it; completing it would have the input controller send it again.
                if (!shape || !stillOnItsPage(shape)) break;
                placeLoadedImage(shape, w.info, format);
                break;
            }
            case PictureWaiter::kStamp:
                stampArrived = true;
                break;
        }
    }
    if (currentChanged) pictureContentUpdated();
    // Arrived stamps change no page directly, so only an object update is run.
    if (stampArrived) objUpdate();
    for (uint32_t index : indexes) notifyImageStatus(index, pending.url, 1, "");
    return 0;
}

// Logs each kind of waiter once, however many waited. It reports status 2 with the error to each
// reporting index. The log uses urlForLog, and the report passes the URL as received.
void COrvaneWbControllerImpl::onPictureFailed(const PendingPicture& pending, const std::string& error) {
    std::set<uint32_t> indexes;
    bool received = false, inserted = false, receivedStamp = false, stamp = false;
    for (const PictureWaiter& w : pending.waiters) {
        if (w.reportsStatus()) indexes.insert(w.index);
        received |= w.kind == PictureWaiter::kReceivedImage;
        inserted |= w.kind == PictureWaiter::kInsertedImage;
        receivedStamp |= w.kind == PictureWaiter::kReceivedStamp;
        stamp |= w.kind == PictureWaiter::kStamp;
    }
    const std::string url = urlForLog(pending.url);
    if (received) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::downloadImage(canvas) download url " << url
                                  << " fail, err = " << error;
    }
    if (inserted) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::downloadImage(shape) download url " << url
                                  << " fail. err = " << error;
    }
    if (receivedStamp) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::downloadStamp(canvas) download url " << url
                                  << " fail, err = " << error;
    }
    if (stamp) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::downloadStamp stampId " << pending.key.key
                                  << ", download url " << url << " fail, err = " << error;
    }
    for (uint32_t index : indexes) notifyImageStatus(index, pending.url, 2, error);
}
