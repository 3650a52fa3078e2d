// The common part of every ArkUI node wrapper: the platform node, the node function table it is
// called through, and the wrappers of its children, which it holds. Appending or removing a child
// changes the list and then calls a hook; this class's hooks do nothing, OrvaneArkUINode's make the
// platform calls.
//
// Threads: the UI thread only, as every node call. The table must not be null.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "arkui/native_node.h"

class OrvaneArkUIBaseNode {
public:
    OrvaneArkUIBaseNode(ArkUI_NativeNodeAPI_1* api, ArkUI_NodeHandle handle) : handle_(handle), api_(api) {}
    // Takes the children off the platform node, lets them go, then disposes the platform node.
    virtual ~OrvaneArkUIBaseNode();
    OrvaneArkUIBaseNode(const OrvaneArkUIBaseNode&) = delete;
    OrvaneArkUIBaseNode& operator=(const OrvaneArkUIBaseNode&) = delete;

    // Appends the child (drawn above the earlier ones).
    void AttachChild(std::shared_ptr<OrvaneArkUIBaseNode> child);
    // Removes the child; nothing when it is not one of this node's children.
    void DetachChild(const std::shared_ptr<OrvaneArkUIBaseNode>& child);

    ArkUI_NodeHandle GetHandle() const { return handle_; }
    ArkUI_NativeNodeAPI_1* GetApi() const { return api_; }
    const std::list<std::shared_ptr<OrvaneArkUIBaseNode>>& GetChildren() const { return children_; }

protected:
    virtual void ChildAttached(const std::shared_ptr<OrvaneArkUIBaseNode>&) {}
    virtual void ChildDetached(const std::shared_ptr<OrvaneArkUIBaseNode>&) {}
    virtual void ChildAttachedAt(const std::shared_ptr<OrvaneArkUIBaseNode>&, int32_t) {}

    ArkUI_NodeHandle handle_ = nullptr;
    ArkUI_NativeNodeAPI_1* api_ = nullptr;
    std::list<std::shared_ptr<OrvaneArkUIBaseNode>> children_;
};
