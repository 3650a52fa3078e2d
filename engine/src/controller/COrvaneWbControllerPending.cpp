// Operations whose behaviour is built by later work on messages, shapes, resources, views and
// render hooks. Until then they change nothing: int operations refuse with -7 (not supported),
// the others do nothing or return an empty result.
#include "controller/COrvaneWbControllerImpl.h"

namespace {
constexpr int kNotBuilt = -7;
}  // namespace

void COrvaneWbControllerImpl::shapeUpdated(OvRect rect) {}
void COrvaneWbControllerImpl::onSnapshotNotify(OrvaneResult result, const std::string& path) {}
void COrvaneWbControllerImpl::onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvPoint contentSize) {}
void COrvaneWbControllerImpl::onViewInfoUpdate(OvPoint offset, OvPoint scale) {}
void COrvaneWbControllerImpl::onPdfLoaded(const std::string& fileId) {}
void COrvaneWbControllerImpl::onPdfScrolled(const std::string& fileId, uint32_t page, float offset) {}
void COrvaneWbControllerImpl::onPdfSnapshoted(const std::string& fileId, const std::string& path) {}
void COrvaneWbControllerImpl::setBgRenderMode(OrvaneBGRenderMode mode) {}
int COrvaneWbControllerImpl::findLaserShapeObj(ShapeList& out) { return kNotBuilt; }
int COrvaneWbControllerImpl::drawShapeObjWithUrl(const std::shared_ptr<IOvShapeObj>& shape, const OrvaneWbUrlInfo& url, uint32_t number) { return kNotBuilt; }
int COrvaneWbControllerImpl::clearShapeObj(OvShapeID id) { return kNotBuilt; }
std::shared_ptr<IOvShapeObj> COrvaneWbControllerImpl::getLaserShapeObj(orvane::UserID user) { return nullptr; }
int COrvaneWbControllerImpl::clearLaserShapeObj(orvane::UserID user) { return kNotBuilt; }
int COrvaneWbControllerImpl::drawEraserPosShapeObj(OvPoint point, bool clear) { return kNotBuilt; }
int COrvaneWbControllerImpl::drawPenPosShapeObj(OvPoint point, OvColor color, bool clear) { return kNotBuilt; }
int COrvaneWbControllerImpl::reorderShapeObj(OvShapeID id, OvOrderType order) { return kNotBuilt; }
int COrvaneWbControllerImpl::setBgImageFiles(const std::vector<std::string>& urls) { return kNotBuilt; }
int COrvaneWbControllerImpl::addBgImageFiles(std::string fileId, const std::vector<std::string>& urls, const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) { return kNotBuilt; }
int COrvaneWbControllerImpl::addPdfFile(std::string fileId, const std::string& url, const std::string& download, const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) { return kNotBuilt; }
int COrvaneWbControllerImpl::addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height, const std::string& name) { return kNotBuilt; }
int COrvaneWbControllerImpl::removeWhiteboardFile(std::string fileId) { return kNotBuilt; }
int COrvaneWbControllerImpl::switchWhiteboardFile(std::string fileId) { return kNotBuilt; }
int COrvaneWbControllerImpl::saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) { return kNotBuilt; }
void COrvaneWbControllerImpl::onRenderStatus(bool open) {}
void COrvaneWbControllerImpl::setBgColor(OvColor color) {}
void COrvaneWbControllerImpl::getBgColor(OvColor& color) {}
void COrvaneWbControllerImpl::scaleSize(uint32_t& size, bool toView) {}
void COrvaneWbControllerImpl::scaleSizeFromView(uint32_t& size) {}
int COrvaneWbControllerImpl::addStamp(std::string stampId, std::string path, bool resizable) { return kNotBuilt; }
int COrvaneWbControllerImpl::setStamp(std::string stampId) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardAspectRatio(float width, float height) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardAspectSizeMode(OrvaneWbRatioMode mode) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardScalingMode(OrvaneWbScalingMode mode) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardScalingBase(OrvaneWbScalingBase base) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardEnableZoom(bool on) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardSeenArea(OvPoint offset, OvPoint scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardZoomScale(float scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardZoomScaleWithCenterTranslate(float scale, float tx, float ty) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardViewSize(OvSize size) { return kNotBuilt; }
int COrvaneWbControllerImpl::moveWhiteboardView(int dx, int dy) { return kNotBuilt; }
int COrvaneWbControllerImpl::scaleWhiteboardView(float factor, OvPoint center) { return kNotBuilt; }
int COrvaneWbControllerImpl::focusWhiteboardView(float x, float y) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardHFlip(bool flip) { return kNotBuilt; }
int COrvaneWbControllerImpl::resetWhiteboardToInitPos() { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardMinScale(float scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::setWhiteboardMaxScale(float scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::setViewBaseScale(float scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::setViewBaseScaleWithTranslate(float scale, float tx, float ty) { return kNotBuilt; }
int COrvaneWbControllerImpl::setViewBaseMinScale(float factor) { return kNotBuilt; }
int COrvaneWbControllerImpl::setViewBaseMaxScale(float factor) { return kNotBuilt; }
int COrvaneWbControllerImpl::getWhiteboardViewInfo(OvPoint& offset, OvSize& size, OvPoint& scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::getWhiteboardScaleRange(float& min, float& max) { return kNotBuilt; }
int COrvaneWbControllerImpl::getWhiteboardInitPos(OvPoint& position, OvPoint& scale) { return kNotBuilt; }
int COrvaneWbControllerImpl::getViewBaseScaleRange(float& min, float& max) { return kNotBuilt; }
int COrvaneWbControllerImpl::startVisionShare() { return kNotBuilt; }
int COrvaneWbControllerImpl::stopVisionShare() { return kNotBuilt; }
int COrvaneWbControllerImpl::startVisionFollow() { return kNotBuilt; }
int COrvaneWbControllerImpl::stopVisionFollow() { return kNotBuilt; }
int COrvaneWbControllerImpl::setVisionMsg(const std::string& msg) { return kNotBuilt; }
int COrvaneWbControllerImpl::getVisionMsg(std::string& msg) { return kNotBuilt; }
void COrvaneWbControllerImpl::enableScaleMoveGesture(bool on) {}
void COrvaneWbControllerImpl::syncCropSize(bool on) {}
void COrvaneWbControllerImpl::enableLocalDrawMode(bool on) {}
void COrvaneWbControllerImpl::showDraws(bool on) {}
void COrvaneWbControllerImpl::drawOsr(void* frame) {}
void COrvaneWbControllerImpl::setWindowShared(bool on) {}
void COrvaneWbControllerImpl::showRemoteCursor(bool on) {}
void COrvaneWbControllerImpl::setHotZoneSize(float size) {}
void COrvaneWbControllerImpl::getHotZoneSize(float& size) {}
void COrvaneWbControllerImpl::setTouchPointSize(uint32_t size) {}
int COrvaneWbControllerImpl::onRecvClearMsg(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType, const orvane::UserID& user, const std::vector<std::string>& ids) { return kNotBuilt; }
int COrvaneWbControllerImpl::getStats(OrvaneWbControllerStats& stats) { return kNotBuilt; }
void COrvaneWbControllerImpl::onSnapshoted(OrvaneResult result, const std::string& path) {}
int COrvaneWbControllerImpl::parseClearMsg(const nlohmann::json& envelope) { return kNotBuilt; }
int COrvaneWbControllerImpl::parseResourceMsg(const std::string& kind, const std::string& messageId, const nlohmann::json& payload, orvane::UserID sender) { return kNotBuilt; }
int COrvaneWbControllerImpl::downloadImage(const std::shared_ptr<IOrvaneWbCanvas>& canvas, const OvShapeObjInfo& info, OvShapeID id, orvane::UserID user, uint32_t n) { return kNotBuilt; }
int COrvaneWbControllerImpl::downloadStamp(const std::shared_ptr<IOrvaneWbCanvas>& canvas, const OvShapeObjInfo& info, OvShapeID id, orvane::UserID user, uint32_t n) { return kNotBuilt; }
void COrvaneWbControllerImpl::onBgImageUpdate(const std::shared_ptr<IOrvaneWbCanvas>& canvas, float width, float height, OvPoint& scale, OvPoint& offset) {}
