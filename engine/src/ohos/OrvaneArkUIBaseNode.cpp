/*
 * Keeps the children list and the platform node in step: attaching or detaching changes the list
 * first, then calls the derived hook that makes the platform call.
 */
#include "ohos/OrvaneArkUIBaseNode.h"

#include <algorithm>
#include <utility>

OrvaneArkUIBaseNode::~OrvaneArkUIBaseNode() {
    // Children come off the platform node before it is disposed.
    for (const auto& child : children_) api_->removeChild(handle_, child->GetHandle());
    children_.clear();
    api_->disposeNode(handle_);
}

void OrvaneArkUIBaseNode::AttachChild(std::shared_ptr<OrvaneArkUIBaseNode> child) {
    if (!child) return;
    children_.push_back(child);
    ChildAttached(child);
}

void OrvaneArkUIBaseNode::DetachChild(const std::shared_ptr<OrvaneArkUIBaseNode>& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    ChildDetached(child);
}
