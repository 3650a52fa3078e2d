// Node events and custom events: registrations, receivers, delivery and the event accessors.
#include "NodeStore.h"
#include "NodeTable.h"

#include <algorithm>

namespace zv::platform::arkui {
namespace {

// The pointer-to-member argument lets one template serve both receiver lists. Duplicates are not
// checked, so a receiver added twice is called twice per event.
template <typename Receiver>
int32_t addReceiver(ArkUI_Node* node, std::vector<Receiver> ArkUI_Node::*list, Receiver receiver) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node) || receiver == nullptr) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    (node->*list).push_back(receiver);
    return ARKUI_ERROR_CODE_NO_ERROR;
}

// Removes every copy of the receiver. Removing one that was never added still returns NO_ERROR, as
// long as the node is live.
template <typename Receiver>
int32_t removeReceiver(ArkUI_Node* node, std::vector<Receiver> ArkUI_Node::*list, Receiver receiver) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    auto& receivers = node->*list;
    receivers.erase(std::remove(receivers.begin(), receivers.end(), receiver), receivers.end());
    return ARKUI_ERROR_CODE_NO_ERROR;
}

// Keeps one registration per type; registering the same type again replaces its targetId and
// userData.
int32_t registerIn(ArkUI_Node* node, std::map<int32_t, EventRegistration> ArkUI_Node::*map, int32_t type,
                   int32_t targetId, void* userData) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    (node->*map)[type] = {targetId, userData};
    return ARKUI_ERROR_CODE_NO_ERROR;
}

// Silent for dead nodes and unregistered types, since there is no return code to report them.
void unregisterIn(ArkUI_Node* node, std::map<int32_t, EventRegistration> ArkUI_Node::*map, int32_t type) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (isLiveNode(node)) {
        (node->*map).erase(type);
    }
}

}  // namespace

// Like every exported entry point here, it records the call through noteCall before doing any
// work.
int32_t registerNodeEvent(ArkUI_NodeHandle node, ArkUI_NodeEventType eventType, int32_t targetId, void* userData) {
    noteCall(__func__);
    return registerIn(node, &ArkUI_Node::events, eventType, targetId, userData);
}

void unregisterNodeEvent(ArkUI_NodeHandle node, ArkUI_NodeEventType eventType) {
    noteCall(__func__);
    unregisterIn(node, &ArkUI_Node::events, eventType);
}

int32_t registerNodeCustomEvent(ArkUI_NodeHandle node, ArkUI_NodeCustomEventType eventType, int32_t targetId,
                                void* userData) {
    noteCall(__func__);
    return registerIn(node, &ArkUI_Node::customEvents, eventType, targetId, userData);
}

void unregisterNodeCustomEvent(ArkUI_NodeHandle node, ArkUI_NodeCustomEventType eventType) {
    noteCall(__func__);
    unregisterIn(node, &ArkUI_Node::customEvents, eventType);
}

int32_t addNodeEventReceiver(ArkUI_NodeHandle node, NodeEventReceiver receiver) {
    noteCall(__func__);
    return addReceiver(node, &ArkUI_Node::eventReceivers, receiver);
}

int32_t removeNodeEventReceiver(ArkUI_NodeHandle node, NodeEventReceiver receiver) {
    noteCall(__func__);
    return removeReceiver(node, &ArkUI_Node::eventReceivers, receiver);
}

int32_t addNodeCustomEventReceiver(ArkUI_NodeHandle node, CustomEventReceiver receiver) {
    noteCall(__func__);
    return addReceiver(node, &ArkUI_Node::customReceivers, receiver);
}

int32_t removeNodeCustomEventReceiver(ArkUI_NodeHandle node, CustomEventReceiver receiver) {
    noteCall(__func__);
    return removeReceiver(node, &ArkUI_Node::customReceivers, receiver);
}

// Under the lock, it checks that the node is live and the event type is registered, fills in
// userData and copies the receiver list. Receivers run after the lock scope ends. Working from a
// copy means a receiver that adds or removes receivers, or disposes the node, cannot break the
// loop.
bool deliverCustomEvent(ArkUI_Node* node, ArkUI_NodeCustomEvent& event) {
    std::vector<CustomEventReceiver> receivers;
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!isLiveNode(node)) {
            return false;
        }
        const auto it = node->customEvents.find(event.type);
        if (it == node->customEvents.end()) {
            return false;
        }
        // Receivers see the userData given at registration, not anything the caller put in the
        // event.
        event.userData = it->second.userData;
        receivers = node->customReceivers;
    }
    for (CustomEventReceiver receiver : receivers) {
        receiver(&event);
    }
    // True only if at least one receiver ran; a registered type with no receivers reports false.
    return !receivers.empty();
}

// Follows the same copy-then-call pattern as custom events. It stamps event.node so
// OH_ArkUI_NodeEvent_GetNodeHandle can return it.
bool deliverNodeEvent(ArkUI_Node* node, ArkUI_NodeEvent& event) {
    std::vector<NodeEventReceiver> receivers;
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!isLiveNode(node) || node->events.count(event.type) == 0) {
            return false;
        }
        event.node = node;
        receivers = node->eventReceivers;
    }
    for (NodeEventReceiver receiver : receivers) {
        receiver(&event);
    }
    return !receivers.empty();
}

bool dispatchNodeEvent(ArkUI_NodeHandle node, ArkUI_NodeEventType type, const std::vector<ArkUI_NumberValue>& values) {
    ArkUI_NodeEvent event;
    event.type = type;
    // An empty value list leaves hasComponentValues false, so
    // OH_ArkUI_NodeEvent_GetNodeComponentEvent returns nullptr for this event.
    event.hasComponentValues = !values.empty();
    // At most 12 values are copied, and any beyond that are dropped.
    std::copy_n(values.begin(), std::min<size_t>(values.size(), 12), event.component.data);
    return deliverNodeEvent(node, event);
}

// Appends the input to the current NODE_TEXT_AREA_TEXT, or to empty text if it is unset: "ab" plus
// "c" stores "abc". It then dispatches ON_CHANGE with no values, after the lock scope, so
// receivers that read the attribute see the new text.
bool typeText(ArkUI_NodeHandle textArea, const std::string& utf8) {
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!isLiveNode(textArea)) {
            return false;
        }
        const auto it = textArea->attributes.find(NODE_TEXT_AREA_TEXT);
        const std::string text = (it != textArea->attributes.end() ? it->second.text : "") + utf8;
        storeAttribute(textArea, NODE_TEXT_AREA_TEXT, {nullptr, 0, text.c_str(), nullptr});
    }
    return dispatchNodeEvent(textArea, NODE_TEXT_AREA_ON_CHANGE, {});
}

// For width 120 and height 40, it stores the content rect {0, 0, 120, 40} and then dispatches the
// size-change event with the values {120, 40}.
bool changeContentSize(ArkUI_NodeHandle textArea, float width, float height) {
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!isLiveNode(textArea)) {
            return false;
        }
        ArkUI_NumberValue rect[4];
        rect[0].f32 = 0, rect[1].f32 = 0, rect[2].f32 = width, rect[3].f32 = height;
        storeAttribute(textArea, NODE_TEXT_AREA_CONTENT_RECT, {rect, 4, nullptr, nullptr});
    }
    ArkUI_NumberValue size[2];
    size[0].f32 = width, size[1].f32 = height;
    return dispatchNodeEvent(textArea, NODE_TEXT_AREA_ON_CONTENT_SIZE_CHANGE, {size[0], size[1]});
}

}  // namespace zv::platform::arkui

using zv::platform::arkui::noteCall;

ArkUI_NodeEventType OH_ArkUI_NodeEvent_GetEventType(ArkUI_NodeEvent* event) {
    noteCall(__func__);
    // A null event yields the zero-initialized event type.
    return event != nullptr ? event->type : ArkUI_NodeEventType{};
}

ArkUI_NodeHandle OH_ArkUI_NodeEvent_GetNodeHandle(ArkUI_NodeEvent* event) {
    noteCall(__func__);
    return event != nullptr ? event->node : nullptr;
}

ArkUI_NodeComponentEvent* OH_ArkUI_NodeEvent_GetNodeComponentEvent(ArkUI_NodeEvent* event) {
    noteCall(__func__);
    // The result points into the event itself, so it is valid only while that event lives.
    return event != nullptr && event->hasComponentValues ? &event->component : nullptr;
}

int32_t OH_ArkUI_NodeCustomEvent_GetEventType(ArkUI_NodeCustomEvent* event) {
    noteCall(__func__);
    return event != nullptr ? event->type : 0;
}

void* OH_ArkUI_NodeCustomEvent_GetUserData(ArkUI_NodeCustomEvent* event) {
    noteCall(__func__);
    return event != nullptr ? event->userData : nullptr;
}

ArkUI_LayoutConstraint* OH_ArkUI_NodeCustomEvent_GetLayoutConstraintInMeasure(ArkUI_NodeCustomEvent* event) {
    noteCall(__func__);
    return event != nullptr ? event->constraint : nullptr;
}

ArkUI_IntOffset OH_ArkUI_NodeCustomEvent_GetPositionInLayout(ArkUI_NodeCustomEvent* event) {
    noteCall(__func__);
    // A null event yields the offset {0, 0}.
    return event != nullptr ? event->position : ArkUI_IntOffset{0, 0};
}

ArkUI_DrawContext* OH_ArkUI_NodeCustomEvent_GetDrawContextInDraw(ArkUI_NodeCustomEvent* event) {
    noteCall(__func__);
    return event != nullptr ? event->drawContext : nullptr;
}
