// The engine operations whose work is not built yet. Each refuses with -7 (not supported) and
// changes nothing, so no caller mistakes it for done; the two snapshot reports of the controller
// reach nothing yet.
#include "engine/COrvaneWbEngineImpl.h"

namespace {
constexpr int kNotBuilt = -7;
}  // namespace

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
int COrvaneWbEngineImpl::onPullExtRenderData(orvane::OvImgFormat&, unsigned char*, uint32_t&) { return kNotBuilt; }
int COrvaneWbEngineImpl::onVisionDataMsg(std::string) { return kNotBuilt; }

void COrvaneWbEngineImpl::onSnapshotPartDone(OrvaneResult, bool, bool, const std::string&) {}
void COrvaneWbEngineImpl::onSnapPdfPageDone(const std::string&, const std::string&, const std::string&, uint32_t, uint32_t) {}
