// The engine operations whose work is not built yet. Each refuses with -7 (not supported) and
// changes nothing, so no caller mistakes it for done.
#include "engine/COrvaneWbEngineImpl.h"

namespace {
constexpr int kNotBuilt = -7;
}  // namespace

int COrvaneWbEngineImpl::onPdfLoadComplete(const std::string&, std::vector<OvSize>) { return kNotBuilt; }
int COrvaneWbEngineImpl::onPdfSnapshotComplete(const std::string&, const std::string&) { return kNotBuilt; }
int COrvaneWbEngineImpl::setWhiteboardFile(std::vector<std::string>) { return kNotBuilt; }
int COrvaneWbEngineImpl::addWhiteboardFile(std::string, std::string, OrvaneWhiteboardFile) { return kNotBuilt; }
int COrvaneWbEngineImpl::removeWhiteboardFile(std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::updateWhiteboardFile(std::string, OrvaneWhiteboardFile) { return kNotBuilt; }
int COrvaneWbEngineImpl::switchWhiteboardFile(std::string) { return kNotBuilt; }
int COrvaneWbEngineImpl::saveWhiteboardFile(std::string, std::string, OrvaneSnapshotMode) { return kNotBuilt; }
int COrvaneWbEngineImpl::copyWhiteboardFilePage(std::string, uint32_t, std::string, uint32_t, bool) { return kNotBuilt; }
int COrvaneWbEngineImpl::onPullExtRenderData(orvane::OvImgFormat&, unsigned char*, uint32_t&) { return kNotBuilt; }
int COrvaneWbEngineImpl::onVisionDataMsg(std::string) { return kNotBuilt; }
