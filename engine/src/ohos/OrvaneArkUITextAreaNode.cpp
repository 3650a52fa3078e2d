/*
 * Wraps a platform text area node. It sets and reads its text and font through node attributes,
 * grows with its content, and centres its children with the shared measure and layout.
 * Content-size events reach ProcessNodeEvent, which widens the node up to its parent's right edge
 * and only ever raises its height. SetTextFormat and GetTextFormat use the same attributes and
 * constants, so a format that is written reads back alike.
 */
#include "ohos/OrvaneArkUITextAreaNode.h"

#include <cmath>
#include <cstdint>

#include "foundation/LogMessage.h"
#include "ohos/OrvaneArgbColor.h"
#include "ohos/OrvaneArkUICentredLayout.h"

namespace {

// Text area events that have no name in the platform's headers.
constexpr auto kEventFocus = static_cast<ArkUI_NodeEventType>(1000);
constexpr auto kEventTextAreaPaste = static_cast<ArkUI_NodeEventType>(8004);
constexpr auto kEventTextAreaSelection = static_cast<ArkUI_NodeEventType>(8005);
// The constructor registers and the destructor unregisters exactly this list, so the two stay
// matched.
constexpr ArkUI_NodeEventType kTextAreaEvents[] = {kEventFocus, NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE,
                                                   kEventTextAreaSelection, kEventTextAreaPaste};

// Written by SetTextFormat and compared by GetTextFormat; any other style or weight value reads
// back as upright or regular.
constexpr int32_t kItalic = 1;
constexpr int32_t kUpright = 0;
constexpr int32_t kBold = 11;
constexpr int32_t kRegular = 10;

// A float attribute value as an unsigned integer, truncated; 0 for negative or NaN values.
uint32_t truncatedSize(float value) {
    if (!(value > 0)) return 0;
    // The float literal rounds up to 2 to the 32nd, so every value below it fits the cast. For
    // example, 12.9 gives 12, while -3 and NaN give 0.
    if (value >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

}  // namespace

OrvaneArkUITextAreaNode::OrvaneArkUITextAreaNode(ArkUI_NativeNodeAPI_1* api) : OrvaneArkUINode(api, ARKUI_NODE_TEXT_AREA) {
    api_->addNodeCustomEventReceiver(handle_, &OrvaneArkUITextAreaNode::OnStaticCustomEvent);
    // User data is passed as the base-class pointer because the shared receiver reads it as
    // OrvaneArkUIBaseNode.
    api_->registerNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE, 0, static_cast<OrvaneArkUIBaseNode*>(this));
    api_->registerNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT, 0, static_cast<OrvaneArkUIBaseNode*>(this));
    for (ArkUI_NodeEventType type : kTextAreaEvents) api_->registerNodeEvent(handle_, type, 0, nullptr);
    SetPadding(0, 0, 0, 0);
    SetBorderRadius(0);
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneArkUITextAreaNode";
}

OrvaneArkUITextAreaNode::~OrvaneArkUITextAreaNode() {
    api_->removeNodeCustomEventReceiver(handle_, &OrvaneArkUITextAreaNode::OnStaticCustomEvent);
    api_->unregisterNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE);
    api_->unregisterNodeCustomEvent(handle_, ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT);
    for (ArkUI_NodeEventType type : kTextAreaEvents) api_->unregisterNodeEvent(handle_, type);
}

void OrvaneArkUITextAreaNode::SetTextContent(const std::string& text) { setString(NODE_TEXT_AREA_TEXT, text.c_str()); }

std::string OrvaneArkUITextAreaNode::GetTextContent() {
    const ArkUI_AttributeItem* item = api_->getAttribute(handle_, NODE_TEXT_AREA_TEXT);
    return item == nullptr || item->string == nullptr ? std::string() : std::string(item->string);
}

void OrvaneArkUITextAreaNode::SetTextFormat(const OvTextFormat& format) {
    ArkUI_NumberValue v[1];
    v[0].u32 = orvane::packArgb(format.color);
    setNumbers(NODE_FONT_COLOR, v, 1);
    // v is reused: each setNumbers call reads it before the next value overwrites it.
    v[0].f32 = static_cast<float>(format.size);
    setNumbers(NODE_FONT_SIZE, v, 1);
    v[0].i32 = (format.style & kOvFontItalic) != 0 ? kItalic : kUpright;
    setNumbers(NODE_FONT_STYLE, v, 1);
    v[0].i32 = (format.style & kOvFontBold) != 0 ? kBold : kRegular;
    setNumbers(NODE_FONT_WEIGHT, v, 1);
}

OvTextFormat OrvaneArkUITextAreaNode::GetTextFormat() {
    OvTextFormat format;
    // The colour is read from the attribute it was written to; the platform's foreground colour
    // is another attribute and would lose what the user chose.
    if (const ArkUI_AttributeItem* item = numbers(NODE_FONT_COLOR, 1)) format.color = orvane::unpackArgb(item->value[0].u32);
    if (const ArkUI_AttributeItem* item = numbers(NODE_FONT_SIZE, 1)) format.size = truncatedSize(item->value[0].f32);
    uint32_t style = kOvFontNormal;
    if (const ArkUI_AttributeItem* item = numbers(NODE_FONT_STYLE, 1); item && item->value[0].i32 == kItalic) {
        style |= kOvFontItalic;
    }
    if (const ArkUI_AttributeItem* item = numbers(NODE_FONT_WEIGHT, 1); item && item->value[0].i32 == kBold) {
        style |= kOvFontBold;
    }
    format.style = static_cast<OvFontStyle>(style);
    return format;
}

OvRect OrvaneArkUITextAreaNode::GetContentRect() {
    const ArkUI_AttributeItem* item = numbers(NODE_TEXT_AREA_CONTENT_RECT, 4);
    // Fewer than four values give an empty rectangle.
    if (item == nullptr) return {};
    return {item->value[0].f32, item->value[1].f32, item->value[2].f32, item->value[3].f32};
}

void OrvaneArkUITextAreaNode::ProcessNodeEvent(ArkUI_NodeEvent* event) {
    if (OH_ArkUI_NodeEvent_GetEventType(event) != NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE) {
        OrvaneArkUINode::ProcessNodeEvent(event);
        return;
    }
    const ArkUI_NodeComponentEvent* values = OH_ArkUI_NodeEvent_GetNodeComponentEvent(event);
    if (values == nullptr) return;
    // The event's first two values are the content's width and height.
    UpdateTextAreaSize({values->data[0].f32, values->data[1].f32});
}

float OrvaneArkUITextAreaNode::parentWidth() {
    ArkUI_NodeHandle parent = api_->getParent(handle_);
    // 0 means no width limit: UpdateTextAreaSize then leaves the width as it is.
    if (parent == nullptr) return 0;
    const ArkUI_AttributeItem* item = api_->getAttribute(parent, NODE_WIDTH);
    if (item == nullptr || item->value == nullptr || item->size < 1) return 0;
    return item->value[0].f32;
}

void OrvaneArkUITextAreaNode::UpdateTextAreaSize(OvSize size) {
    const bool usable = std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0;
    // NaN, infinite or negative sizes change nothing.
    if (!usable) return;
    const float parent = parentWidth();
    const float currentHeight = GetHeight();
    float x = 0;
    float y = 0;
    GetPosition(x, y);
    if (parent > 0) {
        // Clipped at the parent's right edge: with parent 300 and x 50, content 280 gives 250,
        // while content 200 keeps 200.
        const float width = size.width + x > parent ? parent - x : size.width;
        SetWidth(width);
        ORVANE_LOG_THIS(LS_INFO) << "updateTextAreaSize width to:" << width << ", currentX:" << x
                                 << ", parentWidth:" << parent;
    }
    const uint32_t height = truncatedSize(currentHeight);
    // Height only grows: a current 40.7 truncates to 40, so content 40.5 raises it while 30 leaves
    // it.
    if (size.height > static_cast<float>(height)) {
        SetHeight(size.height);
        ORVANE_LOG_THIS(LS_INFO) << "updateTextAreaSize height to:" << size.height << ", currentHeight:" << height;
    }
}

// Measure and layout events are handled by the shared receiver through the registered user data,
// not by OnMeasure and OnLayout.
void OrvaneArkUITextAreaNode::OnStaticCustomEvent(ArkUI_NodeCustomEvent* event) { orvane::nodes::onCentredCustomEvent(event); }

// Does the same as the receiver's measure branch, using this node's table and handle.
void OrvaneArkUITextAreaNode::OnMeasure(ArkUI_NodeCustomEvent* event) {
    orvane::nodes::measureLargestChild(api_, handle_, event);
}

void OrvaneArkUITextAreaNode::OnLayout(ArkUI_NodeCustomEvent* event) {
    orvane::nodes::layoutChildrenCentred(api_, handle_, event);
}
