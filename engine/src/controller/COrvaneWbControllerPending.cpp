// Operations whose behaviour is built by later work on messages, shapes, resources, views and
// render hooks. Until then they change nothing: int operations refuse with -7 (not supported),
// the others do nothing or return an empty result.
#include "controller/COrvaneWbControllerImpl.h"

namespace {
constexpr int kNotBuilt = -7;
}  // namespace

void COrvaneWbControllerImpl::setBgRenderMode(OrvaneBGRenderMode mode) {}
int COrvaneWbControllerImpl::clearShapeObj(OvShapeID id) { return kNotBuilt; }
int COrvaneWbControllerImpl::reorderShapeObj(OvShapeID id, OvOrderType order) { return kNotBuilt; }
int COrvaneWbControllerImpl::setBgImageFiles(const std::vector<std::string>& urls) { return kNotBuilt; }
int COrvaneWbControllerImpl::addBgImageFiles(std::string fileId, const std::vector<std::string>& urls, const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) { return kNotBuilt; }
int COrvaneWbControllerImpl::addPdfFile(std::string fileId, const std::string& url, const std::string& download, const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) { return kNotBuilt; }
int COrvaneWbControllerImpl::addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height, const std::string& name) { return kNotBuilt; }
void COrvaneWbControllerImpl::scaleSize(uint32_t& size, bool toView) {}
void COrvaneWbControllerImpl::scaleSizeFromView(uint32_t& size) {}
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
void COrvaneWbControllerImpl::setHotZoneSize(float size) {}
void COrvaneWbControllerImpl::getHotZoneSize(float& size) {}
int COrvaneWbControllerImpl::onRecvMsg(const std::string& msg) { return kNotBuilt; }
int COrvaneWbControllerImpl::onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& msgs) { return kNotBuilt; }
int COrvaneWbControllerImpl::dumpAll(std::string path) { return kNotBuilt; }
int COrvaneWbControllerImpl::loadFile(std::string path) { return kNotBuilt; }
int COrvaneWbControllerImpl::recordAll() { return kNotBuilt; }
int COrvaneWbControllerImpl::onHandleVisionResource(orvane::UserID sender, const OvVision& area) { return kNotBuilt; }
int COrvaneWbControllerImpl::onHandlePageVisionResource(std::string pageId, const OvVision& area) { return kNotBuilt; }
void COrvaneWbControllerImpl::onVisionShareCleared() {}
