/*
 * Wraps a platform node created from the shared node table. The wrapper becomes the node's user
 * data, so the static event receiver finds it from the event's handle and calls its virtual
 * ProcessNodeEvent. Child hooks turn list changes into addChild, removeChild and insertChildAt.
 * Attributes are written as small number or string items, and the getters check an item's length
 * before reading it.
 */
#include "ohos/OrvaneArkUINode.h"

#include <atomic>

namespace {

// The table node events are read through: the receiver is a plain function, and the process has
// one node table, which every wrapper is made with.
std::atomic<ArkUI_NativeNodeAPI_1*>& eventApi() {
    // Holds the last table a wrapper was created with; it stays null until the first wrapper
    // exists, and events arriving before then are dropped.
    static std::atomic<ArkUI_NativeNodeAPI_1*> api{nullptr};
    return api;
}

}  // namespace

OrvaneArkUINode::OrvaneArkUINode(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeType type)
    : OrvaneArkUIBaseNode(api, api->createNode(type)) {
    // Stored before any event is registered, so the receiver has a table to read user data
    // through.
    eventApi().store(api);
    api_->setUserData(handle_, this);
    api_->addNodeEventReceiver(handle_, &OrvaneArkUINode::NodeEventReceiver);
    api_->registerNodeEvent(handle_, NODE_EVENT_ON_AREA_CHANGE, 0, nullptr);
}

OrvaneArkUINode::~OrvaneArkUINode() {
    // Runs before the base destructor disposes the node, so the registrations end while the handle
    // is still valid.
    api_->unregisterNodeEvent(handle_, NODE_EVENT_ON_AREA_CHANGE);
    api_->removeNodeEventReceiver(handle_, &OrvaneArkUINode::NodeEventReceiver);
}

void OrvaneArkUINode::NodeEventReceiver(ArkUI_NodeEvent* event) {
    ArkUI_NodeHandle handle = OH_ArkUI_NodeEvent_GetNodeHandle(event);
    ArkUI_NativeNodeAPI_1* api = eventApi().load();
    if (handle == nullptr || api == nullptr) return;
    // The user data is the OrvaneArkUINode pointer set in the constructor.
    auto* node = static_cast<OrvaneArkUINode*>(api->getUserData(handle));
    if (node != nullptr) node->ProcessNodeEvent(event);
}

// Derived classes override this for the events they register.
void OrvaneArkUINode::ProcessNodeEvent(ArkUI_NodeEvent* event) { (void)OH_ArkUI_NodeEvent_GetEventType(event); }

void OrvaneArkUINode::ChildAttached(const std::shared_ptr<OrvaneArkUIBaseNode>& child) {
    api_->addChild(handle_, child->GetHandle());
}

void OrvaneArkUINode::ChildDetached(const std::shared_ptr<OrvaneArkUIBaseNode>& child) {
    api_->removeChild(handle_, child->GetHandle());
}

// This hook touches only the platform node; keeping children_ in step is up to its caller.
void OrvaneArkUINode::ChildAttachedAt(const std::shared_ptr<OrvaneArkUIBaseNode>& child, int32_t index) {
    api_->insertChildAt(handle_, child->GetHandle(), index);
}

void OrvaneArkUINode::setNumbers(ArkUI_NodeAttributeType attribute, const ArkUI_NumberValue* values, int32_t count) {
    // Numbers only; the string and object fields are null.
    ArkUI_AttributeItem item{values, count, nullptr, nullptr};
    api_->setAttribute(handle_, attribute, &item);
}

void OrvaneArkUINode::setFloats(ArkUI_NodeAttributeType attribute, std::initializer_list<float> values) {
    ArkUI_NumberValue v[4];
    int32_t count = 0;
    for (float value : values) {
        // Values past the fourth are dropped; padding and margin use exactly four.
        if (count == 4) break;
        v[count++].f32 = value;
    }
    setNumbers(attribute, v, count);
}

void OrvaneArkUINode::setString(ArkUI_NodeAttributeType attribute, const char* text) {
    ArkUI_AttributeItem item{nullptr, 0, text, nullptr};
    api_->setAttribute(handle_, attribute, &item);
}

const ArkUI_AttributeItem* OrvaneArkUINode::numbers(ArkUI_NodeAttributeType attribute, int32_t count) {
    const ArkUI_AttributeItem* item = api_->getAttribute(handle_, attribute);
    // Checking the size guards the getters' reads of value[0] up to value[count-1].
    if (item == nullptr || item->value == nullptr || item->size < count) return nullptr;
    return item;
}

void OrvaneArkUINode::SetWidth(float width) { setFloats(NODE_WIDTH, {width}); }

void OrvaneArkUINode::SetHeight(float height) { setFloats(NODE_HEIGHT, {height}); }

void OrvaneArkUINode::SetBackgroundColor(uint32_t argb) {
    ArkUI_NumberValue v[1];
    // Colours travel as one unsigned 0xAARRGGBB value.
    v[0].u32 = argb;
    setNumbers(NODE_BACKGROUND_COLOR, v, 1);
}

void OrvaneArkUINode::SetPadding(float top, float right, float bottom, float left) { setFloats(NODE_PADDING, {top, right, bottom, left}); }

void OrvaneArkUINode::SetMargin(float top, float right, float bottom, float left) { setFloats(NODE_MARGIN, {top, right, bottom, left}); }

void OrvaneArkUINode::SetOpacity(float opacity) { setFloats(NODE_OPACITY, {opacity}); }

void OrvaneArkUINode::SetBorderRadius(float radius) { setFloats(NODE_BORDER_RADIUS, {radius}); }

void OrvaneArkUINode::SetHitTestMode(ArkUI_HitTestMode mode) {
    ArkUI_NumberValue v[1];
    v[0].i32 = static_cast<int32_t>(mode);
    setNumbers(NODE_HIT_TEST_BEHAVIOR, v, 1);
}

void OrvaneArkUINode::SetPosition(float x, float y) { setFloats(NODE_POSITION, {x, y}); }

void OrvaneArkUINode::SetPercentWidth(float fraction) { setFloats(NODE_WIDTH_PERCENT, {fraction}); }

void OrvaneArkUINode::SetPercentHeight(float fraction) { setFloats(NODE_HEIGHT_PERCENT, {fraction}); }

float OrvaneArkUINode::GetWidth() {
    const ArkUI_AttributeItem* item = numbers(NODE_WIDTH, 1);
    return item == nullptr ? 0.0f : item->value[0].f32;
}

float OrvaneArkUINode::GetHeight() {
    const ArkUI_AttributeItem* item = numbers(NODE_HEIGHT, 1);
    return item == nullptr ? 0.0f : item->value[0].f32;
}

void OrvaneArkUINode::GetPosition(float& x, float& y) {
    const ArkUI_AttributeItem* item = numbers(NODE_POSITION, 2);
    if (item == nullptr) return;
    // Index 0 is x and 1 is y, as SetPosition writes them.
    x = item->value[0].f32;
    y = item->value[1].f32;
}
