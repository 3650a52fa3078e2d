// An ArkUI node wrapper with platform children, attribute setters and getters, and node events:
// the wrapper is the platform node's user data, and the node's events (area changes, and what a
// derived class registers) reach its ProcessNodeEvent. Attributes are in virtual pixels.
//
// Threads: the UI thread only. The table must not be null.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "arkui/native_node.h"
#include "ohos/OrvaneArkUIBaseNode.h"

class OrvaneArkUINode : public OrvaneArkUIBaseNode {
public:
    // Creates the platform node of the type and registers for its area changes.
    OrvaneArkUINode(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeType type);
    ~OrvaneArkUINode() override;

    void SetWidth(float width);
    void SetHeight(float height);
    void SetBackgroundColor(uint32_t argb);
    void SetPadding(float top, float right, float bottom, float left);
    void SetMargin(float top, float right, float bottom, float left);
    void SetOpacity(float opacity);
    void SetBorderRadius(float radius);
    void SetHitTestMode(ArkUI_HitTestMode mode);
    void SetPosition(float x, float y);
    void SetPercentWidth(float fraction);
    void SetPercentHeight(float fraction);

    // 0 when the attribute was never set.
    float GetWidth();
    float GetHeight();
    // Leaves x and y as they are when no position was set.
    void GetPosition(float& x, float& y);

    // One of this node's events; the default reads its type and does nothing more.
    virtual void ProcessNodeEvent(ArkUI_NodeEvent* event);

protected:
    void ChildAttached(const std::shared_ptr<OrvaneArkUIBaseNode>& child) override;
    void ChildDetached(const std::shared_ptr<OrvaneArkUIBaseNode>& child) override;
    void ChildAttachedAt(const std::shared_ptr<OrvaneArkUIBaseNode>& child, int32_t index) override;

    void setNumbers(ArkUI_NodeAttributeType attribute, const ArkUI_NumberValue* values, int32_t count);
    // Up to four float values.
    void setFloats(ArkUI_NodeAttributeType attribute, std::initializer_list<float> values);
    void setString(ArkUI_NodeAttributeType attribute, const char* text);
    // The attribute's item when it holds at least `count` numbers, else null.
    const ArkUI_AttributeItem* numbers(ArkUI_NodeAttributeType attribute, int32_t count);

private:
    static void NodeEventReceiver(ArkUI_NodeEvent* event);
};
