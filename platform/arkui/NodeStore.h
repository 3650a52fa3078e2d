// The node store behind the ArkUI handles. Internal to the stand-in.
//
// One process-wide recursive mutex guards every node, content and registration. Receivers are
// called with it released, so they may call back into the interface.
#pragma once

#include "arkui/node_control.h"
#include "ace/xcomponent/native_interface_xcomponent.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using NodeEventReceiver = void (*)(ArkUI_NodeEvent*);
using CustomEventReceiver = void (*)(ArkUI_NodeCustomEvent*);

struct StoredAttribute {
    std::vector<ArkUI_NumberValue> values;
    std::string text;
    bool hasText = false;
    void* object = nullptr;
    ArkUI_AttributeItem item{};  // points into this entry; handed out by getAttribute
};

struct EventRegistration {
    int32_t targetId = 0;
    void* userData = nullptr;
};

struct ArkUI_Node {
    uint64_t serial = 0;  // creation order
    ArkUI_NodeType type = ARKUI_NODE_CUSTOM;
    std::map<int32_t, StoredAttribute> attributes;
    std::vector<ArkUI_Node*> children;
    ArkUI_Node* parent = nullptr;
    ArkUI_NodeContent* content = nullptr;
    void* userData = nullptr;
    std::vector<NodeEventReceiver> eventReceivers;
    std::vector<CustomEventReceiver> customReceivers;
    std::map<int32_t, EventRegistration> events;
    std::map<int32_t, EventRegistration> customEvents;
    ArkUI_IntSize measured{0, 0};
    ArkUI_IntOffset position{0, 0};
    bool hasIntrinsicSize = false;
    ArkUI_IntSize intrinsic{0, 0};
    std::set<int32_t> dirty;
    zv::platform::arkui::DrawnPicture lastPicture;
    OH_NativeXComponent* xcomponent = nullptr;  // XComponent nodes only
};

struct ArkUI_NodeContent {
    std::vector<ArkUI_Node*> children;
};

struct ArkUI_LayoutConstraint {
    int32_t minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
};

struct ArkUI_DrawContext {
    void* canvas = nullptr;
};

struct ArkUI_NodeEvent {
    ArkUI_NodeEventType type{};
    ArkUI_Node* node = nullptr;
    bool hasComponentValues = false;
    ArkUI_NodeComponentEvent component{};
};

struct ArkUI_NodeCustomEvent {
    int32_t type = 0;
    void* userData = nullptr;
    ArkUI_LayoutConstraint* constraint = nullptr;
    ArkUI_IntOffset position{0, 0};
    ArkUI_DrawContext* drawContext = nullptr;
};

namespace zv::platform::arkui {

std::recursive_mutex& storeMutex();
// Whether the handle is a live node (a disposed or foreign pointer is not).
bool isLiveNode(ArkUI_Node* node);
// Live nodes, oldest first.
std::vector<ArkUI_Node*> liveNodesInCreationOrder();

// Virtual pixels to pixels at the default display's density.
int32_t vpToPx(float vp);

// Strict mode: notes a call of the named function on the calling thread.
void noteCall(const char* function);

// Delivers a custom event of the type to the node's custom receivers when the node registered it.
// Returns whether it was delivered. Takes and releases the store mutex itself.
bool deliverCustomEvent(ArkUI_Node* node, ArkUI_NodeCustomEvent& event);
// The same for node events.
bool deliverNodeEvent(ArkUI_Node* node, ArkUI_NodeEvent& event);

// The first number of an attribute as float; fallback when unset or empty.
float attributeFloat(const ArkUI_Node* node, int32_t attribute, size_t index, float fallback);
bool hasAttribute(const ArkUI_Node* node, int32_t attribute);
void storeAttribute(ArkUI_Node* node, int32_t attribute, const ArkUI_AttributeItem& item);

}  // namespace zv::platform::arkui
