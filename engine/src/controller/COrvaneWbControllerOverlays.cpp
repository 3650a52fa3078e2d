// Overlay shapes that belong to no page: one laser pointer per participant, the eraser position
// mark and the pen position mark. They are made with the controller's shape factory, share the
// overlay render context and live under overlayMutex; drawing passes draw them after the page.
#include "controller/COrvaneWbControllerImpl.h"
#include "factory/IOvShapeFactory.h"
#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace {

// The laser pointer picture: a 24 x 24 PNG, a red dot with a light core on transparency.
const unsigned char kLaserPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x18,
    0x08, 0x06, 0x00, 0x00, 0x00, 0xe0, 0x77, 0x3d, 0xf8, 0x00, 0x00, 0x00,
    0xe4, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xbd, 0x95, 0xbd, 0x0d, 0x83,
    0x30, 0x10, 0x46, 0x61, 0x04, 0x4a, 0x4a, 0x77, 0x78, 0x15, 0xaf, 0x40,
    0x9b, 0x15, 0x68, 0x33, 0x83, 0x5b, 0x0f, 0x42, 0x4d, 0xed, 0xda, 0x43,
    0x30, 0x06, 0x39, 0xa4, 0x17, 0x89, 0x20, 0x13, 0x4c, 0x82, 0x6d, 0xe9,
    0x35, 0xd6, 0xdd, 0xf7, 0xf9, 0xce, 0x7f, 0xd5, 0xd2, 0x75, 0x55, 0x4e,
    0x52, 0x03, 0x1b, 0x41, 0x09, 0x1a, 0x14, 0x73, 0x7f, 0x19, 0xd4, 0x88,
    0x19, 0xe1, 0x21, 0x0c, 0xc2, 0x13, 0x06, 0xe6, 0x0c, 0x31, 0xf5, 0x55,
    0x83, 0x96, 0xe4, 0x55, 0xc8, 0x09, 0xa3, 0xe0, 0x85, 0x00, 0x9e, 0x39,
    0x47, 0x8c, 0x21, 0x27, 0xc9, 0x60, 0x2d, 0xbf, 0x17, 0xac, 0x30, 0x09,
    0xb3, 0xb0, 0x1c, 0x30, 0x13, 0x63, 0xc9, 0x51, 0x67, 0x06, 0x2d, 0x81,
    0x8e, 0x95, 0x2e, 0x89, 0x04, 0x72, 0xfa, 0x7d, 0x25, 0xfb, 0x9e, 0x1b,
    0x56, 0x73, 0x45, 0x7c, 0x6b, 0x62, 0xd1, 0xa8, 0x63, 0x06, 0x9a, 0x7e,
    0x4e, 0x3f, 0x88, 0xbf, 0x99, 0xd0, 0xd0, 0x31, 0x03, 0x43, 0x99, 0xf1,
    0x9e, 0xef, 0xc7, 0xf1, 0x9e, 0x38, 0xb4, 0x3e, 0x0c, 0x1a, 0x8e, 0xdd,
    0x98, 0x24, 0xfe, 0xdd, 0x64, 0x44, 0xab, 0xd9, 0x1a, 0x28, 0x4a, 0xf3,
    0xc9, 0xe2, 0xc7, 0x26, 0x1e, 0x2d, 0xb5, 0x35, 0xd0, 0x5c, 0xa0, 0x70,
    0x83, 0x41, 0x40, 0x4b, 0x17, 0x35, 0xc8, 0xde, 0xa2, 0xec, 0x9b, 0x9c,
    0xfd, 0x98, 0x16, 0xb9, 0x68, 0xd9, 0x9f, 0x8a, 0xec, 0x8f, 0x5d, 0x91,
    0xe7, 0xba, 0xc8, 0x87, 0x53, 0xe4, 0xcb, 0x2c, 0xf2, 0xe9, 0xdf, 0xc2,
    0x0b, 0xb1, 0xc4, 0x65, 0xcd, 0x31, 0x4f, 0x84, 0xf7, 0x00, 0x00, 0x00,
    0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82
};

// Cache key the laser picture is stored under, and also the url put in each laser shape's image
// info, so both name the same cached picture.
constexpr const char* kLaserKey = "ovlaser";
// Id part of every laser shape's key, so each participant has at most one laser shape, keyed by
// (user, "laser").
constexpr const char* kLaserShapeId = "laser";

// A user id of "0" with an empty appId stands for the local participant; the laser methods below
// swap it for the controller's own userId before using it as a key.
bool isDefaultUser(const orvane::UserID& user) { return user.userId == "0" && user.appId.empty(); }

}  // namespace

// Returns a participant's laser shape, making it on first use. docMutex is released before
// overlayMutex is taken, so this method never holds the two together. A null result means no cache
// manager, no picture, no factory or a failed creation, and each of these is logged.
std::shared_ptr<IOvShapeObj> COrvaneWbControllerImpl::getLaserShapeObj(orvane::UserID user) {
    orvane::OrvaneCacheMgr* cache = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        if (isDefaultUser(user)) user = userId;
        cache = cacheMgr;
    }
    using Kind = orvane::OrvaneImageKeyKind;
    std::shared_ptr<orvane::IOrvaneImage> image;
    if (cache) {
        image = cache->getImageFromCache(kLaserKey, Kind::kBuiltIn);
        // The first call decodes the embedded PNG into the cache as a built-in image; later calls
        // find it with getImageFromCache.
        if (!image) image = cache->addImageFromMem(kLaserKey, kLaserPng, static_cast<int>(sizeof(kLaserPng)), Kind::kBuiltIn);
    }
    if (!image) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::getLaserShapeObj create ovlaser image failed";
        return nullptr;
    }
    const OvShapeID key{user, kLaserShapeId};
    std::lock_guard<std::recursive_mutex> lock(overlayMutex);
    auto it = laserShapes.find(key);
    if (it != laserShapes.end()) {
        // Marks this user as the most recently used, so the eviction below drops others first.
        laserOrder.touch(user);
        return it->second;
    }
    std::shared_ptr<IOvShapeObj> shape(shapeFactory ? shapeFactory->createShapeObj(key, "", user, kOvDrawLaserImage)
                                                    : nullptr);
    if (!shape) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::getLaserShapeObj create failed";
        return nullptr;
    }
    // The shape draws through the shared overlay render context. It sits in front of page content
    // with the current time as its order stamp, and it takes the picture's own width and height.
    shape->setContext(&renderCtx);
    shape->setOrderInfo(kOvOrderFront, orvane::getDateTimeString(true));
    OvImageInfo info;
    info.url = kLaserKey;
    info.width = image->format().width;
    info.height = image->format().height;
    shape->setImageInfo(info);
    laserShapes[key] = shape;
    laserOrder.touch(user);
    orvane::UserID oldest;
    // Keeps at most kMaxPeerEntries laser shapes. While more users are tracked, the least recently
    // touched user is forgotten and its shape erased; with a cap of N, adding user N+1 evicts the
    // user touched longest ago.
    while (laserOrder.size() > kMaxPeerEntries && laserOrder.oldest(oldest)) {
        laserOrder.forget(oldest);
        laserShapes.erase(OvShapeID{oldest, kLaserShapeId});
    }
    return shape;
}

// Drops a participant's laser shape and its place in the usage order, returning 0 whether or not a
// shape existed. Only for the local participant is a clear also sent to peers, as resource "<own
// id>-laserPointer" of kind laserPointer.
int COrvaneWbControllerImpl::clearLaserShapeObj(orvane::UserID user) {
    if (isDefaultUser(user)) {
        orvane::UserID self;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            self = userId;
        }
        user = self;
        sendClearResource(self, orvane::fromUserID(self) + "-laserPointer", "laserPointer");
    }
    std::lock_guard<std::recursive_mutex> lock(overlayMutex);
    laserOrder.forget(user);
    if (laserShapes.erase(OvShapeID{user, kLaserShapeId}) != 0) {
        ORVANE_LOG_THIS(LS_INFO) << "clearLaserShapeObj success " << orvane::userLogRef(user);
    }
    return 0;
}

int COrvaneWbControllerImpl::findLaserShapeObj(ShapeList& out) {
    std::lock_guard<std::recursive_mutex> lock(overlayMutex);
    // Appends to out without clearing it first; the shared pointers keep the shapes alive for the
    // caller after the lock is released.
    for (const auto& [key, shape] : laserShapes) out.push_back(shape);
    return 0;
}

int COrvaneWbControllerImpl::drawEraserPosShapeObj(OvPoint pt, bool hide) {
    float reach = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        // The eraser mark's radius is hotZoneSize, read under docMutex.
        reach = hotZoneSize;
    }
    OvShapeObjStyle style;
    style.lineColor = {0.8f, 0.8f, 0.8f, 1.0f};
    style.lineWidth = 2;
    style.fillColor = {0.8f, 0.8f, 0.8f, 1.0f};
    style.fillType = kOvFillColor;
    showPositionMark(eraserPosShape, "erase", style, pt, reach, hide);
    return 0;
}

int COrvaneWbControllerImpl::drawPenPosShapeObj(OvPoint pt, OvColor color, bool hide) {
    OvShapeObjStyle style;
    // The outline is the pen colour at half opacity around a fill of the colour as given. The
    // radius is half of touchPointSize, read atomically without a lock; size 20 at (100, 50) gives
    // the box (90, 40) to (110, 60).
    style.lineColor = {color.r, color.g, color.b, 0.5f};
    style.lineWidth = 4;
    style.fillColor = color;
    style.fillType = kOvFillColorBorder;
    showPositionMark(penPosShape, "draw", style, pt, static_cast<float>(touchPointSize.load()) / 2.0f, hide);
    return 0;
}

// A position mark is a circle of radius `reach` around the point, created with its style on first
// use and dropped when hidden.
void COrvaneWbControllerImpl::showPositionMark(std::shared_ptr<IOvShapeObj>& mark, const char* id,
                                               const OvShapeObjStyle& style, OvPoint pt, float reach, bool hide) {
    // The owner is read under docMutex, and that lock is released before overlayMutex is taken.
    orvane::UserID owner;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        owner = userId;
    }
    std::lock_guard<std::recursive_mutex> lock(overlayMutex);
    if (hide) {
        mark.reset();
    } else {
        // The style is applied only when the mark is made, so a later call with another style,
        // such as a new pen colour, takes effect only after the mark has been hidden once. Without
        // a factory nothing is made and the call only notifies.
        if (!mark && shapeFactory) {
            // Both marks share the fixed user part of their key and differ only by the id string
            // passed in.
            mark.reset(shapeFactory->createShapeObj(OvShapeID{{"admin", "admin"}, id}, "", owner, kOvDrawEllipse));
            if (mark) {
                mark->setContext(&renderCtx);
                mark->setStyle(style);
            }
        }
        if (mark) {
            mark->setStartPoint({pt.x - reach, pt.y - reach});
            mark->setEndPoint({pt.x + reach, pt.y + reach});
        }
    }
    // Observers are told on every call, hide included, while overlayMutex is still held.
    callObjUpdateObserver();
}

// Stored atomically; the next pen mark reads it.
void COrvaneWbControllerImpl::setTouchPointSize(uint32_t size) { touchPointSize = size; }
