#include "ohos/OrvaneArkUILabelNode.h"

#include "foundation/LogMessage.h"
#include "ohos/OrvaneUiThread.h"

OrvaneArkUILabelNode::OrvaneArkUILabelNode(ArkUI_NativeNodeAPI_1* api) : OrvaneArkUINode(api, ARKUI_NODE_CUSTOM) {
    api_->addNodeCustomEventReceiver(handle_, &OrvaneArkUILabelNode::OnStaticCustomEvent);
    api_->registerNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_DRAW, 0, this);
    SetHitTestMode(ARKUI_HIT_TEST_MODE_NONE);
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneArkUILabelNode";
}

OrvaneArkUILabelNode::~OrvaneArkUILabelNode() {
    stopLaserTimer();
    api_->removeNodeCustomEventReceiver(handle_, &OrvaneArkUILabelNode::OnStaticCustomEvent);
    api_->unregisterNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_DRAW);
    ORVANE_LOG_THIS(LS_INFO) << "~OrvaneArkUILabelNode";
}

void OrvaneArkUILabelNode::OnStaticCustomEvent(ArkUI_NodeCustomEvent* event) {
    auto* node = static_cast<OrvaneArkUILabelNode*>(OH_ArkUI_NodeCustomEvent_GetUserData(event));
    if (node == nullptr) return;
    const int32_t type = OH_ArkUI_NodeCustomEvent_GetEventType(event);
    ORVANE_LOG(LS_INFO) << "OnStaticCustomEvent " << type;
    if (type == ARKUI_NODE_CUSTOM_EVENT_ON_DRAW) node->OnDraw(event);
}

void OrvaneArkUILabelNode::OnDraw(ArkUI_NodeCustomEvent* event) {
    ArkUI_DrawContext* context = OH_ArkUI_NodeCustomEvent_GetDrawContextInDraw(event);
    if (context == nullptr) return;
    setCanvas(static_cast<OH_Drawing_Canvas*>(OH_ArkUI_DrawContext_GetCanvas(context)));
    if (canvas() != nullptr) {
        drawShapeBorder();
        drawTracker();
        drawCursor();
        drawLaser();
    }
    setCanvas(nullptr);  // the canvas belongs to this one event
}

void OrvaneArkUILabelNode::SetRectColor(uint32_t argb) {
    rectColor_ = argb;
    markForRender();
}

void OrvaneArkUILabelNode::markForRender() { api_->markDirty(handle_, NODE_NEED_RENDER); }

void OrvaneArkUILabelNode::onDrawUpdate() {
    if (orvane::ui::onUiThread()) {
        markForRender();
        return;
    }
    // One refresh at a time waits for the UI thread: it marks the node for whatever changed
    // meanwhile, so a burst of cursor reports does not fill the host's task queue.
    if (refreshPending_.exchange(true)) return;
    // The node may be gone by the time the UI thread runs the task; then there is nothing to mark.
    std::weak_ptr<OrvaneArkUILabelNode> weak = weak_from_this();
    const bool queued = orvane::ui::runOnUiThread([weak] {
        if (auto node = weak.lock()) {
            node->refreshPending_ = false;
            node->markForRender();
        }
    });
    if (!queued) refreshPending_ = false;
}
