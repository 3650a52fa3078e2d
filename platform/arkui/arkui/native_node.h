// The ArkUI native node interface: the node function table, attribute items, node events and
// custom measure, layout and draw events, layout constraints, and node content.
//
// All of it may be called on the UI thread only.
#pragma once

#include "arkui/native_type.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    ARKUI_NODE_CUSTOM = 0,
    ARKUI_NODE_TEXT_AREA = 8,
    ARKUI_NODE_XCOMPONENT = 12,
    ARKUI_NODE_STACK = 1000,
} ArkUI_NodeType;

// Attributes. Geometry is in virtual pixels (vp); colours are 0xAARRGGBB.
typedef enum {
    NODE_WIDTH = 0,                  // f32
    NODE_HEIGHT = 1,                 // f32
    NODE_BACKGROUND_COLOR = 2,       // u32
    NODE_PADDING = 4,                // f32 x4
    NODE_MARGIN = 7,                 // f32 x4
    NODE_OPACITY = 16,               // f32
    NODE_BORDER_RADIUS = 18,         // f32
    NODE_HIT_TEST_BEHAVIOR = 26,     // i32, ArkUI_HitTestMode
    NODE_POSITION = 27,              // f32 x, f32 y, relative to the parent
    NODE_FOREGROUND_COLOR = 53,      // u32
    NODE_WIDTH_PERCENT = 71,         // f32, fraction of the parent's width
    NODE_HEIGHT_PERCENT = 72,        // f32, fraction of the parent's height
    NODE_FONT_COLOR = 1001,          // u32
    NODE_FONT_SIZE = 1002,           // f32
    NODE_FONT_STYLE = 1003,          // i32
    NODE_FONT_WEIGHT = 1004,         // i32
    NODE_TEXT_AREA_TEXT = 8001,      // string
    NODE_TEXT_AREA_CONTENT_RECT = 8016,  // f32 x, y, width, height
    NODE_XCOMPONENT_ID = 12000,      // string
    NODE_XCOMPONENT_TYPE = 12001,    // i32, 0: surface
} ArkUI_NodeAttributeType;

typedef union {
    float f32;
    int32_t i32;
    uint32_t u32;
} ArkUI_NumberValue;

typedef struct {
    const ArkUI_NumberValue* value;
    int32_t size;
    const char* string;
    void* object;
} ArkUI_AttributeItem;

typedef enum {
    NODE_EVENT_ON_AREA_CHANGE = 3,
    NODE_TEXT_AREA_ON_CHANGE = 8000,
    NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE = 8007,  // data[0].f32 width, data[1].f32 height
} ArkUI_NodeEventType;

typedef enum {
    ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE = 1 << 0,
    ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT = 1 << 1,
    ARKUI_NODE_CUSTOM_EVENT_ON_DRAW = 1 << 2,
} ArkUI_NodeCustomEventType;

typedef enum {
    NODE_NEED_MEASURE = 1,
    NODE_NEED_LAYOUT = 2,
    NODE_NEED_RENDER = 3,
} ArkUI_NodeDirtyFlag;

typedef struct ArkUI_NodeEvent ArkUI_NodeEvent;
typedef struct ArkUI_NodeCustomEvent ArkUI_NodeCustomEvent;

// Values of a component event.
typedef struct {
    ArkUI_NumberValue data[12];
} ArkUI_NodeComponentEvent;

// The node function table. Results of int32_t members are ArkUI_ErrorCode values.
typedef struct {
    int32_t version;
    ArkUI_NodeHandle (*createNode)(ArkUI_NodeType type);
    // Detaches the node from its parent and its children from it, then frees it.
    void (*disposeNode)(ArkUI_NodeHandle node);
    // Appends child (taking it from a previous parent).
    int32_t (*addChild)(ArkUI_NodeHandle parent, ArkUI_NodeHandle child);
    int32_t (*removeChild)(ArkUI_NodeHandle parent, ArkUI_NodeHandle child);
    // Inserts child before the child at position; a position outside the list appends.
    int32_t (*insertChildAt)(ArkUI_NodeHandle parent, ArkUI_NodeHandle child, int32_t position);
    int32_t (*setAttribute)(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute, const ArkUI_AttributeItem* item);
    // The stored item, valid until the next set of the same attribute; null when never set.
    const ArkUI_AttributeItem* (*getAttribute)(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute);
    int32_t (*registerNodeEvent)(ArkUI_NodeHandle node, ArkUI_NodeEventType eventType, int32_t targetId, void* userData);
    void (*unregisterNodeEvent)(ArkUI_NodeHandle node, ArkUI_NodeEventType eventType);
    void (*markDirty)(ArkUI_NodeHandle node, ArkUI_NodeDirtyFlag dirtyFlag);
    uint32_t (*getTotalChildCount)(ArkUI_NodeHandle node);
    ArkUI_NodeHandle (*getChildAt)(ArkUI_NodeHandle node, int32_t position);
    int32_t (*registerNodeCustomEvent)(ArkUI_NodeHandle node, ArkUI_NodeCustomEventType eventType, int32_t targetId,
                                       void* userData);
    void (*unregisterNodeCustomEvent)(ArkUI_NodeHandle node, ArkUI_NodeCustomEventType eventType);
    int32_t (*setMeasuredSize)(ArkUI_NodeHandle node, int32_t width, int32_t height);
    int32_t (*setLayoutPosition)(ArkUI_NodeHandle node, int32_t positionX, int32_t positionY);
    ArkUI_IntSize (*getMeasuredSize)(ArkUI_NodeHandle node);
    // A node with a registered custom measure event gets that event; any other node takes its size
    // from NODE_WIDTH/NODE_HEIGHT (converted to pixels), else the percent attributes of the
    // constraint's maximum, else its intrinsic size, else its largest child, clamped to the constraint.
    int32_t (*measureNode)(ArkUI_NodeHandle node, ArkUI_LayoutConstraint* constraint);
    // A node with a registered custom layout event gets that event; any other node takes the position
    // and lays its children out at their NODE_POSITION in pixels (0, 0 when unset).
    int32_t (*layoutNode)(ArkUI_NodeHandle node, int32_t positionX, int32_t positionY);
    int32_t (*addNodeEventReceiver)(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeEvent* event));
    int32_t (*removeNodeEventReceiver)(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeEvent* event));
    int32_t (*addNodeCustomEventReceiver)(ArkUI_NodeHandle node, void (*eventReceiver)(ArkUI_NodeCustomEvent* event));
    int32_t (*removeNodeCustomEventReceiver)(ArkUI_NodeHandle node,
                                             void (*eventReceiver)(ArkUI_NodeCustomEvent* event));
    int32_t (*setUserData)(ArkUI_NodeHandle node, void* userData);
    void* (*getUserData)(ArkUI_NodeHandle node);
    // The parent node; null at the root of a tree (also when the node hangs in a node content).
    ArkUI_NodeHandle (*getParent)(ArkUI_NodeHandle node);
} ArkUI_NativeNodeAPI_1;

// Node events.
ArkUI_NodeEventType OH_ArkUI_NodeEvent_GetEventType(ArkUI_NodeEvent* event);
ArkUI_NodeHandle OH_ArkUI_NodeEvent_GetNodeHandle(ArkUI_NodeEvent* event);
// The component values of the event; null for an event without them.
ArkUI_NodeComponentEvent* OH_ArkUI_NodeEvent_GetNodeComponentEvent(ArkUI_NodeEvent* event);

// Custom events.
int32_t OH_ArkUI_NodeCustomEvent_GetEventType(ArkUI_NodeCustomEvent* event);
// The user data given when the event was registered.
void* OH_ArkUI_NodeCustomEvent_GetUserData(ArkUI_NodeCustomEvent* event);
// The constraint of a measure event (null for other events); owned by the event.
ArkUI_LayoutConstraint* OH_ArkUI_NodeCustomEvent_GetLayoutConstraintInMeasure(ArkUI_NodeCustomEvent* event);
// The position of a layout event ({0, 0} for other events).
ArkUI_IntOffset OH_ArkUI_NodeCustomEvent_GetPositionInLayout(ArkUI_NodeCustomEvent* event);
// The draw context of a draw event (null for other events).
ArkUI_DrawContext* OH_ArkUI_NodeCustomEvent_GetDrawContextInDraw(ArkUI_NodeCustomEvent* event);
// The drawing canvas (an OH_Drawing_Canvas*) of a draw context, of the node's size.
void* OH_ArkUI_DrawContext_GetCanvas(ArkUI_DrawContext* context);

// Layout constraints, in pixels.
ArkUI_LayoutConstraint* OH_ArkUI_LayoutConstraint_Copy(const ArkUI_LayoutConstraint* constraint);
// Frees a copy.
void OH_ArkUI_LayoutConstraint_Dispose(ArkUI_LayoutConstraint* constraint);
int32_t OH_ArkUI_LayoutConstraint_GetMaxWidth(const ArkUI_LayoutConstraint* constraint);
int32_t OH_ArkUI_LayoutConstraint_GetMaxHeight(const ArkUI_LayoutConstraint* constraint);

// Node content: the place in the host's UI where native nodes are hung.
int32_t OH_ArkUI_NodeContent_AddNode(ArkUI_NodeContentHandle content, ArkUI_NodeHandle node);
int32_t OH_ArkUI_NodeContent_RemoveNode(ArkUI_NodeContentHandle content, ArkUI_NodeHandle node);

#ifdef __cplusplus
}
#endif
