// The engine operations whose work is not built yet. Each refuses with -7 (not supported) and
// changes nothing, so no caller mistakes it for done; the controller's reports that the engine
// does not forward yet reach nothing.
#include "engine/COrvaneWbEngineImpl.h"

namespace {
constexpr int kNotBuilt = -7;
}  // namespace

int COrvaneWbEngineImpl::onWhiteboardJoined(std::string, std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::onWhiteboardLeft(int) { return kNotBuilt; }
int COrvaneWbEngineImpl::onWhiteboardSynced(bool) { return kNotBuilt; }
int COrvaneWbEngineImpl::onDataReceived(unsigned char*, int) { return kNotBuilt; }
int COrvaneWbEngineImpl::onDataListReceived(OrvaneWbDataType, std::vector<std::string>) { return kNotBuilt; }
int COrvaneWbEngineImpl::onDataClearReceived(OrvaneClearReqType, OrvaneClearReqType, std::string, orvane::UserID, std::vector<std::string>) { return kNotBuilt; }
int COrvaneWbEngineImpl::setDataObserver(IOrvaneWbDataObserver*) { return kNotBuilt; }
int COrvaneWbEngineImpl::setUserName(orvane::UserID, const char*) { return kNotBuilt; }
int COrvaneWbEngineImpl::loadWhiteBoard(const char*) { return kNotBuilt; }
int COrvaneWbEngineImpl::saveWhiteBoard(const char*) { return kNotBuilt; }
int COrvaneWbEngineImpl::clearWhiteBoard(bool, OrvaneClearReqType) { return kNotBuilt; }
int COrvaneWbEngineImpl::clearUserShapeObj(orvane::UserID, bool, OrvaneShapeObjType) { return kNotBuilt; }
int COrvaneWbEngineImpl::clearFileShapeObj(std::string, OrvaneShapeObjType) { return kNotBuilt; }
int COrvaneWbEngineImpl::addWhiteBoardView(std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::removeWhiteBoardView(std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::addWhiteBoardView(void*) { return kNotBuilt; }
int COrvaneWbEngineImpl::removeWhiteBoardView(void*) { return kNotBuilt; }
int COrvaneWbEngineImpl::addExternalRender() { return kNotBuilt; }
int COrvaneWbEngineImpl::removeExternalRender() { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardViewSize(OvSize) { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardViewZoomRatio(float) { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardViewZoomRatioWithTranslate(float, float, float) { return kNotBuilt; }
int COrvaneWbEngineImpl::updateWhiteboardViewWithOffset(float, float) { return kNotBuilt; }
int COrvaneWbEngineImpl::updateWhiteboardViewWithScale(float, OvPoint) { return kNotBuilt; }
int COrvaneWbEngineImpl::focusOnWhiteboardViewPoint(OvPoint) { return kNotBuilt; }
int COrvaneWbEngineImpl::resetWhiteboardToInitPos() { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardMinScale(float) { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardMaxScale(float) { return kNotBuilt; }
int COrvaneWbEngineImpl::setViewBaseScale(float) { return kNotBuilt; }
int COrvaneWbEngineImpl::setViewBaseScaleWithTranslate(float, float, float) { return kNotBuilt; }
int COrvaneWbEngineImpl::setViewBaseMinScale(float) { return kNotBuilt; }
int COrvaneWbEngineImpl::setViewBaseMaxScale(float) { return kNotBuilt; }
int COrvaneWbEngineImpl::getWhiteboardViewInfo(OvPoint&, OvSize&, float&) { return kNotBuilt; }
int COrvaneWbEngineImpl::getWhiteboardScaleRange(float&, float&) { return kNotBuilt; }
int COrvaneWbEngineImpl::getWhiteboardInitPos(OvPoint&, float&) { return kNotBuilt; }
int COrvaneWbEngineImpl::getViewBaseScaleRange(float&, float&) { return kNotBuilt; }
int COrvaneWbEngineImpl::startVisionShare() { return kNotBuilt; }
int COrvaneWbEngineImpl::stopVisionShare() { return kNotBuilt; }
int COrvaneWbEngineImpl::startVisionFollow() { return kNotBuilt; }
int COrvaneWbEngineImpl::stopVisionFollow() { return kNotBuilt; }
int COrvaneWbEngineImpl::syncVision() { return kNotBuilt; }
int COrvaneWbEngineImpl::refresh() { return kNotBuilt; }
int COrvaneWbEngineImpl::addToolboxView(void*) { return kNotBuilt; }
int COrvaneWbEngineImpl::removeToolboxView(void*) { return kNotBuilt; }
int COrvaneWbEngineImpl::onRenderSurfaceReady(void*) { return kNotBuilt; }
int COrvaneWbEngineImpl::onRenderSurfaceDestroyed(void*) { return kNotBuilt; }
int COrvaneWbEngineImpl::onPdfLoadComplete(const std::string&, std::vector<OvSize>) { return kNotBuilt; }
int COrvaneWbEngineImpl::onPdfSnapshotComplete(const std::string&, const std::string&) { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardFile(std::vector<std::string>) { return kNotBuilt; }
int COrvaneWbEngineImpl::addWhiteboardFile(std::string, std::string, OrvaneWhiteboardFile) { return kNotBuilt; }
int COrvaneWbEngineImpl::removeWhiteboardFile(std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::updateWhiteboardFile(std::string, OrvaneWhiteboardFile) { return kNotBuilt; }
int COrvaneWbEngineImpl::switchWhiteboardFile(std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::saveWhiteboardFile(std::string, std::string, OrvaneSnapshotMode) { return kNotBuilt; }
int COrvaneWbEngineImpl::copyWhiteboardFilePage(std::string, uint32_t, std::string, uint32_t, bool) { return kNotBuilt; }
int COrvaneWbEngineImpl::setOption(OrvaneEngineOptionType, void*, uint32_t) { return kNotBuilt; }
int COrvaneWbEngineImpl::getOption(OrvaneEngineOptionType, void*, uint32_t) { return kNotBuilt; }
int COrvaneWbEngineImpl::getWbExternalController(IOrvaneWbExternalController**) { return kNotBuilt; }
int COrvaneWbEngineImpl::onPullExtRenderData(orvane::OvImgFormat&, unsigned char*, uint32_t&) { return kNotBuilt; }
int COrvaneWbEngineImpl::onVisionDataMsg(std::string) { return kNotBuilt; }

void COrvaneWbEngineImpl::onSendMsgData(std::string&&, OrvaneMsgSendType, bool) {}
void COrvaneWbEngineImpl::onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, std::string, std::string, std::vector<OvShapeID>) {}
void COrvaneWbEngineImpl::onPageNumUpdate(uint32_t, uint32_t) {}
void COrvaneWbEngineImpl::onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus, const std::string&) {}
void COrvaneWbEngineImpl::onWhiteboardViewInfoUpdate(OvPoint, OvSize, OvPoint) {}
void COrvaneWbEngineImpl::onWhiteboardContentUpdate() {}
void COrvaneWbEngineImpl::onSnapshotComplete(OrvaneResult, const std::string&) {}
void COrvaneWbEngineImpl::onSnapshotPartDone(OrvaneResult, bool, bool, const std::string&) {}
void COrvaneWbEngineImpl::onSnapPdfPageDone(const std::string&, const std::string&, const std::string&, uint32_t, uint32_t) {}
void COrvaneWbEngineImpl::onWhiteboardFileAdd(OrvaneResult, const std::string&) {}
void COrvaneWbEngineImpl::onWhiteboardFileRemove(OrvaneResult, std::string) {}
void COrvaneWbEngineImpl::onWhiteboardFileSwitch(OrvaneResult, const std::string&) {}
void COrvaneWbEngineImpl::onWhiteboardFileSave(const std::string&, const std::string&, uint32_t, uint32_t, bool) {}
void COrvaneWbEngineImpl::onScaleWhiteboardView(float, int, int) {}
void COrvaneWbEngineImpl::onMoveWhiteboardView(int, int) {}
void COrvaneWbEngineImpl::onVisionShareStart(orvane::UserID) {}
void COrvaneWbEngineImpl::onVisionShareStop(orvane::UserID) {}
void COrvaneWbEngineImpl::onVisionLockStop() {}
void COrvaneWbEngineImpl::onUndoRedoStatus(bool, bool) {}
void COrvaneWbEngineImpl::onVisionLimited(uint32_t, uint32_t) {}
void COrvaneWbEngineImpl::onDrawEvent(OrvaneWbDrawEvent) {}
void COrvaneWbEngineImpl::onRecordedData(std::string) {}
void COrvaneWbEngineImpl::onDrawError(std::string, int, std::string) {}
void COrvaneWbEngineImpl::onAspectRatioSynced() {}
void COrvaneWbEngineImpl::onPdfOpen(const std::string&, const std::shared_ptr<OrvanePdfFile>&) {}
void COrvaneWbEngineImpl::onPdfClose(const std::string&) {}
void COrvaneWbEngineImpl::onPdfShow(const std::string&) {}
void COrvaneWbEngineImpl::onPdfHide(const std::string&) {}
void COrvaneWbEngineImpl::onPdfSnapshotRequest(const std::string&, OrvaneSnapshotMode, const std::string&) {}
void COrvaneWbEngineImpl::onPdfSaveRequest(const std::string&, uint32_t, const std::string&) {}
