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
int COrvaneWbControllerImpl::addStamp(std::string stampId, std::string path, bool resizable) { return kNotBuilt; }
int COrvaneWbControllerImpl::setStamp(std::string stampId) { return kNotBuilt; }
void COrvaneWbControllerImpl::enableLocalDrawMode(bool on) {}
void COrvaneWbControllerImpl::showDraws(bool on) {}
void COrvaneWbControllerImpl::drawOsr(void* frame) {}
void COrvaneWbControllerImpl::setWindowShared(bool on) {}
void COrvaneWbControllerImpl::showRemoteCursor(bool on) {}
void COrvaneWbControllerImpl::setTouchPointSize(uint32_t size) {}
int COrvaneWbControllerImpl::onRecvMsg(const std::string& msg) { return kNotBuilt; }
int COrvaneWbControllerImpl::onRecvClearMsg(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType, const orvane::UserID& user, const std::vector<std::string>& ids) { return kNotBuilt; }
int COrvaneWbControllerImpl::onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& msgs) { return kNotBuilt; }
int COrvaneWbControllerImpl::getStats(OrvaneWbControllerStats& stats) { return kNotBuilt; }
int COrvaneWbControllerImpl::dumpAll(std::string path) { return kNotBuilt; }
int COrvaneWbControllerImpl::loadFile(std::string path) { return kNotBuilt; }
int COrvaneWbControllerImpl::snapshot(OrvaneSnapshotMode mode, const std::string& path) { return kNotBuilt; }
int COrvaneWbControllerImpl::recordAll() { return kNotBuilt; }
void COrvaneWbControllerImpl::onSnapshoted(OrvaneResult result, const std::string& path) {}
