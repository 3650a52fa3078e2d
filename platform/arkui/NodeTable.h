// The functions behind the members of ArkUI_NativeNodeAPI_1. Internal to the stand-in.
#pragma once

#include "arkui/native_node.h"

namespace zv::platform::arkui {

// Each call returns a distinct live node with the next creation serial.
ArkUI_NodeHandle createNode(ArkUI_NodeType type);
// Children stay live as parentless roots. A handle that is not live is ignored.
void disposeNode(ArkUI_NodeHandle node);
int32_t addChild(ArkUI_NodeHandle parent, ArkUI_NodeHandle child);
int32_t removeChild(ArkUI_NodeHandle parent, ArkUI_NodeHandle child);
// Positions outside the list append. A child already in the list is removed before the position is
// applied.
int32_t insertChildAt(ArkUI_NodeHandle parent, ArkUI_NodeHandle child, int32_t position);
int32_t setAttribute(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute, const ArkUI_AttributeItem* item);
const ArkUI_AttributeItem* getAttribute(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute);
int32_t registerNodeEvent(ArkUI_NodeHandle node, ArkUI_NodeEventType eventType, int32_t targetId, void* userData);
void unregisterNodeEvent(ArkUI_NodeHandle node, ArkUI_NodeEventType eventType);
// The flags accumulate per node; measureNode clears NODE_NEED_MEASURE and layoutNode clears
// NODE_NEED_LAYOUT.
void markDirty(ArkUI_NodeHandle node, ArkUI_NodeDirtyFlag dirtyFlag);
uint32_t getTotalChildCount(ArkUI_NodeHandle node);
ArkUI_NodeHandle getChildAt(ArkUI_NodeHandle node, int32_t position);
int32_t registerNodeCustomEvent(ArkUI_NodeHandle node, ArkUI_NodeCustomEventType eventType, int32_t targetId,
                                void* userData);
void unregisterNodeCustomEvent(ArkUI_NodeHandle node, ArkUI_NodeCustomEventType eventType);
// Meant for custom measure receivers, whose size stands because the default measuring is skipped
// for them.
int32_t setMeasuredSize(ArkUI_NodeHandle node, int32_t width, int32_t height);
int32_t setLayoutPosition(ArkUI_NodeHandle node, int32_t positionX, int32_t positionY);
ArkUI_IntSize getMeasuredSize(ArkUI_NodeHandle node);
// Fails with ARKUI_ERROR_CODE_PARAM_INVALID for a dead node or a null constraint.
int32_t measureNode(ArkUI_NodeHandle node, ArkUI_LayoutConstraint* constraint);
int32_t layoutNode(ArkUI_NodeHandle node, int32_t positionX, int32_t positionY);
int32_t addNodeEventReceiver(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeEvent* event));
int32_t removeNodeEventReceiver(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeEvent* event));
int32_t addNodeCustomEventReceiver(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeCustomEvent* event));
int32_t removeNodeCustomEventReceiver(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeCustomEvent* event));
// The pointer is only stored; disposing the node does not free it.
int32_t setUserData(ArkUI_NodeHandle node, void* userData);
void* getUserData(ArkUI_NodeHandle node);
// Null for a root, for a node held only by a content, or for a handle that is not live.
ArkUI_NodeHandle getParent(ArkUI_NodeHandle node);

}  // namespace zv::platform::arkui
