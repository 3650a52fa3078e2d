/*
 * Shared measure and layout for nodes whose custom events carry an OrvaneArkUIBaseNode as user
 * data. The receiver dispatches by event type. Measuring passes one copied constraint to every
 * child and takes the largest width and height. Layout then places each child centred at the
 * node's measured size.
 */
#include "ohos/OrvaneArkUICentredLayout.h"

#include <algorithm>
#include <cstdint>

#include "foundation/LogMessage.h"
#include "ohos/OrvaneArkUIBaseNode.h"

namespace orvane::nodes {

void onCentredCustomEvent(ArkUI_NodeCustomEvent* event) {
    auto* node = static_cast<OrvaneArkUIBaseNode*>(OH_ArkUI_NodeCustomEvent_GetUserData(event));
    if (node == nullptr) return;
    const int32_t type = OH_ArkUI_NodeCustomEvent_GetEventType(event);
    ORVANE_LOG(LS_INFO) << "OnStaticCustomEvent " << type;
    if (type == ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE) measureLargestChild(node->GetApi(), node->GetHandle(), event);
    if (type == ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT) layoutChildrenCentred(node->GetApi(), node->GetHandle(), event);
}

void measureLargestChild(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeHandle node, ArkUI_NodeCustomEvent* event) {
    const ArkUI_LayoutConstraint* given = OH_ArkUI_NodeCustomEvent_GetLayoutConstraintInMeasure(event);
    // Without a constraint the node's measured size is left unset.
    if (given == nullptr) return;
    ArkUI_LayoutConstraint* copy = OH_ArkUI_LayoutConstraint_Copy(given);
    const uint32_t count = api->getTotalChildCount(node);
    ORVANE_LOG(LS_INFO) << "OnMeasure totalSize:" << count << ", layoutConstrain "
                        << OH_ArkUI_LayoutConstraint_GetMaxWidth(given) << ","
                        << OH_ArkUI_LayoutConstraint_GetMaxHeight(given) << ", childLayoutConstrain "
                        << OH_ArkUI_LayoutConstraint_GetMaxWidth(copy) << ","
                        << OH_ArkUI_LayoutConstraint_GetMaxHeight(copy);
    // Starting at zero, a node with no children measures 0 by 0.
    int32_t width = 0;
    int32_t height = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ArkUI_NodeHandle child = api->getChildAt(node, static_cast<int32_t>(i));
        api->measureNode(child, copy);
        const ArkUI_IntSize size = api->getMeasuredSize(child);
        ORVANE_LOG(LS_INFO) << "OnMeasure child size :" << size.width << "," << size.height;
        width = std::max(width, size.width);
        height = std::max(height, size.height);
    }
    OH_ArkUI_LayoutConstraint_Dispose(copy);
    ORVANE_LOG(LS_INFO) << "OnMeasure " << width << "," << height;
    // Width and height are maxima taken separately: children of 80x20 and 30x50 give 80x50.
    api->setMeasuredSize(node, width, height);
}

void layoutChildrenCentred(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeHandle node, ArkUI_NodeCustomEvent* event) {
    const ArkUI_IntOffset position = OH_ArkUI_NodeCustomEvent_GetPositionInLayout(event);
    // The node itself is placed first, at the position the event hands it.
    api->setLayoutPosition(node, position.x, position.y);
    const uint32_t count = api->getTotalChildCount(node);
    const ArkUI_IntSize own = api->getMeasuredSize(node);
    for (uint32_t i = 0; i < count; ++i) {
        ArkUI_NodeHandle child = api->getChildAt(node, static_cast<int32_t>(i));
        const ArkUI_IntSize size = api->getMeasuredSize(child);
        // Differences in 64 bits: sizes come from the platform and must not overflow here.
        const int64_t x = (static_cast<int64_t>(own.width) - size.width) / 2;
        const int64_t y = (static_cast<int64_t>(own.height) - size.height) / 2;
        // Own 101 by 50 and a child 30 by 20 give 35 and 15. A child wider than the node gets a
        // negative x and overhangs both sides evenly. Half the difference of two int32 values
        // always fits back into int32.
        api->layoutNode(child, static_cast<int32_t>(x), static_cast<int32_t>(y));
        ORVANE_LOG(LS_INFO) << "OnLayout " << own.width << "," << own.height << ", " << size.width << ","
                            << size.height;
    }
}

}  // namespace orvane::nodes
