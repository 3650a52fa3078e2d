// Nodes: creation and disposal, the child tree, attributes and user data.
#include "NodeStore.h"
#include "NodeTable.h"

#include "ace/xcomponent/xcomponent_control.h"

#include <algorithm>

namespace zv::platform::arkui {
namespace {

// Nodes are identified by address: a handle is live exactly while its pointer is in this set, and
// disposeNode removes it before deleting.
std::set<ArkUI_Node*>& liveNodes() {
    static std::set<ArkUI_Node*> nodes;
    return nodes;
}

// The caller holds the store mutex. Every occurrence is removed from the parent's list, then the
// link is cleared, so the node becomes a root.
void detachFromParent(ArkUI_Node* node) {
    if (node->parent != nullptr) {
        auto& siblings = node->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        node->parent = nullptr;
    }
}

// Does the same for a node content, which tracks its nodes separately from the parent link.
void detachFromContent(ArkUI_Node* node) {
    if (node->content != nullptr) {
        auto& nodes = node->content->children;
        nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
        node->content = nullptr;
    }
}

}  // namespace

// The mutex is recursive, so a thread holding it can call other functions that lock it again. As a
// function-local static, it exists from its first use.
std::recursive_mutex& storeMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// Does not lock; callers hold the store mutex.
bool isLiveNode(ArkUI_Node* node) { return node != nullptr && liveNodes().count(node) != 0; }

std::vector<ArkUI_Node*> liveNodesInCreationOrder() {
    std::vector<ArkUI_Node*> nodes(liveNodes().begin(), liveNodes().end());
    // Serials grow by one per createNode, so sorting by serial restores creation order from the
    // address-ordered set.
    std::sort(nodes.begin(), nodes.end(), [](ArkUI_Node* a, ArkUI_Node* b) { return a->serial < b->serial; });
    return nodes;
}

// Reads the f32 member of the value at index, whatever kind was stored. An unset attribute or a
// too short value list gives the fallback.
float attributeFloat(const ArkUI_Node* node, int32_t attribute, size_t index, float fallback) {
    const auto it = node->attributes.find(attribute);
    if (it == node->attributes.end() || it->second.values.size() <= index) {
        return fallback;
    }
    return it->second.values[index].f32;
}

bool hasAttribute(const ArkUI_Node* node, int32_t attribute) { return node->attributes.count(attribute) != 0; }

// Copies the numbers and string into the map entry and points item at those copies, so the
// caller's buffers can go away. A null value or a negative size stores no numbers: size 3 with a
// null value stores 0. Map entries keep their address when other attributes are added, so an item
// pointer from getAttribute stays valid until this attribute is stored again.
void storeAttribute(ArkUI_Node* node, int32_t attribute, const ArkUI_AttributeItem& item) {
    StoredAttribute& stored = node->attributes[attribute];
    const int32_t count = item.value != nullptr ? std::max(item.size, 0) : 0;
    stored.values.assign(item.value, item.value + count);
    stored.hasText = item.string != nullptr;
    stored.text = stored.hasText ? item.string : "";
    stored.object = item.object;
    stored.item = {stored.values.data(), count, stored.hasText ? stored.text.c_str() : nullptr, stored.object};
}

size_t liveNodeCount() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return liveNodes().size();
}

ArkUI_NodeType nodeType(ArkUI_NodeHandle node) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? node->type : ARKUI_NODE_CUSTOM;
}

void setIntrinsicSize(ArkUI_NodeHandle node, int32_t width, int32_t height) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (isLiveNode(node)) {
        node->hasIntrinsicSize = true;
        node->intrinsic = {width, height};
    }
}

ArkUI_NodeHandle createNode(ArkUI_NodeType type) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // Incremented under the mutex, so serials are unique and increase with each call.
    static uint64_t nextSerial = 0;
    auto* node = new ArkUI_Node;
    node->serial = nextSerial++;
    node->type = type;
    // XComponent nodes get their own XComponent, attached to the node here and destroyed in
    // disposeNode.
    if (type == ARKUI_NODE_XCOMPONENT) {
        // Its id comes later through NODE_XCOMPONENT_ID.
        node->xcomponent = zv::platform::createXComponent("");
        zv::platform::attachXComponentToNode(node, node->xcomponent);
    }
    liveNodes().insert(node);
    return node;
}

void disposeNode(ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return;
    }
    // Unlinks the node from both its parent and its content before deletion, so neither list keeps
    // the freed pointer.
    detachFromParent(node);
    detachFromContent(node);
    // Children are not disposed; they stay live as parentless roots.
    for (ArkUI_Node* child : node->children) {
        child->parent = nullptr;
    }
    if (node->xcomponent != nullptr) {
        zv::platform::destroyXComponent(node->xcomponent);
    }
    liveNodes().erase(node);
    delete node;
}

namespace {

int32_t insertChild(ArkUI_NodeHandle parent, ArkUI_NodeHandle child, int32_t position) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(parent) || !isLiveNode(child) || parent == child) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    // Detaching first keeps the child in one list only, and makes the position count the list
    // without it. For example, with [A, B, C], inserting A at 2 first gives [B, C]; 2 is then
    // outside the list, so A is appended as [B, C, A].
    detachFromParent(child);
    auto& children = parent->children;
    // A position inside the list inserts before that child: [A, B, C] with D at 1 gives [A, D, B,
    // C]. A negative position, or one at or past the size, appends.
    const bool inside = position >= 0 && static_cast<size_t>(position) < children.size();
    children.insert(inside ? children.begin() + position : children.end(), child);
    child->parent = parent;
    return ARKUI_ERROR_CODE_NO_ERROR;
}

}  // namespace

int32_t addChild(ArkUI_NodeHandle parent, ArkUI_NodeHandle child) {
    noteCall(__func__);
    return insertChild(parent, child, -1);
}

int32_t insertChildAt(ArkUI_NodeHandle parent, ArkUI_NodeHandle child, int32_t position) {
    noteCall(__func__);
    return insertChild(parent, child, position);
}

int32_t removeChild(ArkUI_NodeHandle parent, ArkUI_NodeHandle child) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // The child must be a current child of this parent. After removal it stays live as a root.
    if (!isLiveNode(parent) || !isLiveNode(child) || child->parent != parent) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    detachFromParent(child);
    return ARKUI_ERROR_CODE_NO_ERROR;
}

uint32_t getTotalChildCount(ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? static_cast<uint32_t>(node->children.size()) : 0;
}

ArkUI_NodeHandle getChildAt(ArkUI_NodeHandle node, int32_t position) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // Out-of-range positions and dead nodes give null rather than failing.
    if (!isLiveNode(node) || position < 0 || static_cast<size_t>(position) >= node->children.size()) {
        return nullptr;
    }
    return node->children[position];
}

ArkUI_NodeHandle getParent(ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? node->parent : nullptr;
}

int32_t setAttribute(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute, const ArkUI_AttributeItem* item) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node) || item == nullptr) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    // Only XComponent nodes check the id. A missing string, or an id refused by setXComponentId,
    // fails the call and stores nothing; other nodes just store the attribute.
    if (attribute == NODE_XCOMPONENT_ID && node->xcomponent != nullptr &&
        (item->string == nullptr || !zv::platform::setXComponentId(node->xcomponent, item->string))) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    storeAttribute(node, attribute, *item);
    return ARKUI_ERROR_CODE_NO_ERROR;
}

const ArkUI_AttributeItem* getAttribute(ArkUI_NodeHandle node, ArkUI_NodeAttributeType attribute) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return nullptr;
    }
    const auto it = node->attributes.find(attribute);
    // Null when never set; otherwise the entry's own item, which the same pointer serves on every
    // call.
    return it != node->attributes.end() ? &it->second.item : nullptr;
}

int32_t setUserData(ArkUI_NodeHandle node, void* userData) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    // The pointer is only held; disposeNode neither reads nor frees it.
    node->userData = userData;
    return ARKUI_ERROR_CODE_NO_ERROR;
}

void* getUserData(ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? node->userData : nullptr;
}

}  // namespace zv::platform::arkui
