/*
 * Hooks the whiteboard's stack node into the platform's custom measure and layout passes.
 * Construction registers the static receiver and both events, and the destructor undoes all three.
 * The receiver hands each event to orvane::nodes::onCentredCustomEvent. OnMeasure and OnLayout
 * pass this node's API and handle to the shared helpers.
 */
#include "ohos/OrvaneArkUIWbNode.h"

#include "foundation/LogMessage.h"
#include "ohos/OrvaneArkUICentredLayout.h"

OrvaneArkUIWbNode::OrvaneArkUIWbNode(ArkUI_NativeNodeAPI_1* api) : OrvaneArkUINode(api, ARKUI_NODE_STACK) {
    api_->addNodeCustomEventReceiver(handle_, &OrvaneArkUIWbNode::OnStaticCustomEvent);
    // The user data is the base-class pointer, so whatever reads it back must cast it to
    // OrvaneArkUIBaseNode*, not to this class.
    api_->registerNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE, 0, static_cast<OrvaneArkUIBaseNode*>(this));
    api_->registerNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT, 0, static_cast<OrvaneArkUIBaseNode*>(this));
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneArkUIWbNode " << static_cast<const void*>(handle_);
}

OrvaneArkUIWbNode::~OrvaneArkUIWbNode() {
    // Undoing the registration here means the platform holds no pointer to this node once it is
    // gone.
    api_->removeNodeCustomEventReceiver(handle_, &OrvaneArkUIWbNode::OnStaticCustomEvent);
    api_->unregisterNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE);
    api_->unregisterNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT);
    ORVANE_LOG_THIS(LS_INFO) << "~OrvaneArkUIWbNode";
}

void OrvaneArkUIWbNode::OnStaticCustomEvent(ArkUI_NodeCustomEvent* event) { orvane::nodes::onCentredCustomEvent(event); }

void OrvaneArkUIWbNode::OnMeasure(ArkUI_NodeCustomEvent* event) { orvane::nodes::measureLargestChild(api_, handle_, event); }

void OrvaneArkUIWbNode::OnLayout(ArkUI_NodeCustomEvent* event) { orvane::nodes::layoutChildrenCentred(api_, handle_, event); }
