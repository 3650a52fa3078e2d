// Building and removing a whiteboard node tree in a host's NodeContent.
#include <string>

#include "arkui/native_node.h"
#include "foundation/LogMessage.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"
#include "ohos/OrvaneWhiteboardView.h"

namespace {

constexpr uint32_t kTransparent = 0;
constexpr uint32_t kLabelRectColor = 0xFFFF007Fu;

auto* contentOf(void* nodeContent) { return static_cast<ArkUI_NodeContentHandle>(nodeContent); }

}  // namespace

OrvaneWhiteboardView* createOrvaneWhiteboardView(void* nodeContent, bool flag, bool xcomponentOpaque) {
    if (nodeContent == nullptr) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWhiteboardView failed. parentView is null";
        return nullptr;
    }
    orvane::ui::markUiThread();
    auto registry = OrvaneWbRenderMgrOhos::instance();
    if (registry->nodeApi() == nullptr) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWhiteboardView failed. native node api unavailable";
        return nullptr;
    }
    const std::string id = orvane::renderids::toNodeId(nodeContent);
    auto container = registry->createWbNode(id);
    container->SetBackgroundColor(kTransparent);
    auto board = registry->createXComponentNode(id);
    if (!xcomponentOpaque) board->SetBackgroundColor(kTransparent);
    auto label = registry->createLabelNode(id);
    label->SetBackgroundColor(kTransparent);
    label->SetPercentWidth(1.0f);
    label->SetPercentHeight(1.0f);
    label->SetRectColor(kLabelRectColor);
    // A tree built before for this NodeContent already holds its two children.
    if (container->GetChildren().empty()) {
        container->AttachChild(board);
        container->AttachChild(label);  // above the board
    }
    ORVANE_LOG(LS_INFO) << "createOrvaneWhiteboardView " << nodeContent;
    OH_ArkUI_NodeContent_AddNode(contentOf(nodeContent), container->GetHandle());
    return new OrvaneWhiteboardView{nodeContent, nullptr, flag};
}

void destroyOrvaneWhiteboardView(OrvaneWhiteboardView*& view) {
    if (view == nullptr) return;
    ORVANE_LOG(LS_INFO) << "destroyOrvaneWhiteboardView " << view->nodeContent;
    if (view->nodeContent != nullptr) {
        auto registry = OrvaneWbRenderMgrOhos::instance();
        const std::string id = orvane::renderids::toNodeId(view->nodeContent);
        if (auto container = registry->getWbNode(id)) {
            OH_ArkUI_NodeContent_RemoveNode(contentOf(view->nodeContent), container->GetHandle());
        }
        // The render bound to the board lets go of the overlay node (waiting for a paint through
        // it) before the node goes, so remote cursors reported later reach nothing freed.
        if (auto board = registry->getXComponentNode(id)) board->SetRender(nullptr);
        registry->disposeWbNode(id);
        registry->disposeXComponentNode(id);
        registry->disposeLabelNode(id);
    }
    delete view;
    view = nullptr;
}
