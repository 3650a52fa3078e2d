// The render in node mode: it shows its board in the XComponent node of the tree that
// createOrvaneWhiteboardView built for its NodeContent and paints its overlay through that tree's
// label node. Settings that change the XComponent node are made on the UI thread, where node calls
// belong; the engine calls them from its own threads.
#include <string>
#include <utility>

#include "controller/IOrvaneWbController.h"
#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneArgbColor.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneUiThread.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"

namespace {

constexpr int kNoNodeTree = -2;
constexpr uint32_t kTransparent = 0;

}  // namespace

int COrvaneWbRenderOhos::initializeNodeMode(void* handle) {
    const std::string id = orvane::renderids::toNodeId(handle);
    {
        std::lock_guard<std::mutex> lock(idMutex_);
        renderId_ = id;
    }
    auto registry = OrvaneWbRenderMgrOhos::instance();
    if (registry->nodeApi() == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "initialize native node api unavailable " << id;
        return kNoNodeTree;
    }
    auto board = registry->getXComponentNode(id);
    if (!board) {
        ORVANE_LOG_THIS(LS_ERROR) << "initialize not found wb node " << id;
        return kNoNodeTree;
    }
    {
        std::lock_guard<std::mutex> lock(nodeMutex_);
        xcomponentNode_ = board;
    }
    nodeMode_ = true;
    if (auto label = registry->getLabelNode(id)) {
        ORVANE_LOG_THIS(LS_INFO) << "set lable render " << static_cast<const void*>(label.get());
        setLabelRender(label.get());
    } else {
        ORVANE_LOG_THIS(LS_WARNING) << "not found label node " << id;
    }
    return 0;
}

void COrvaneWbRenderOhos::withXComponentNode(std::function<void(OrvaneArkUIXComponentNode&)> step) {
    std::weak_ptr<OrvaneArkUIXComponentNode> node;
    {
        std::lock_guard<std::mutex> lock(nodeMutex_);
        node = xcomponentNode_;
    }
    orvane::ui::runOnUiThread([node = std::move(node), step = std::move(step)] {
        if (auto board = node.lock()) step(*board);
    });
}

void COrvaneWbRenderOhos::enableUIResponse(bool enable) {
    if (!nodeMode_.load()) return;
    const ArkUI_HitTestMode mode = enable ? ARKUI_HIT_TEST_MODE_DEFAULT : ARKUI_HIT_TEST_MODE_NONE;
    withXComponentNode([mode](OrvaneArkUIXComponentNode& board) { board.SetHitTestMode(mode); });
}

void COrvaneWbRenderOhos::setOpaque(bool opaque) {
    if (!nodeMode_.load()) return;
    uint32_t colour = kTransparent;
    if (opaque) {
        auto c = controller();
        if (!c) return;
        OvColor background{1, 1, 1, 1};
        c->getBgColor(background);
        colour = orvane::packArgb(background);
    }
    withXComponentNode([colour](OrvaneArkUIXComponentNode& board) { board.SetBackgroundColor(colour); });
}
