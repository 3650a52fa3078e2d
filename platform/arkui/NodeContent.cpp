// Node content: the host's slot for native nodes, with its list of top-level nodes.
#include "NodeStore.h"

#include <algorithm>

namespace zv::platform::arkui {
namespace {

// The registry of contents created and not yet disposed. It is a function-local static, so it
// exists on first use, and callers must hold storeMutex when using it.
std::set<ArkUI_NodeContent*>& liveContents() {
    static std::set<ArkUI_NodeContent*> contents;
    return contents;
}

// Checks membership before any dereference, so null, disposed or foreign pointers are rejected;
// the caller must hold storeMutex.
bool isLiveContent(ArkUI_NodeContent* content) { return content != nullptr && liveContents().count(content) != 0; }

}  // namespace

ArkUI_NodeContentHandle createNodeContent() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // The content stays registered, and accepted by later calls, until disposeNodeContent deletes
    // it.
    auto* content = new ArkUI_NodeContent;
    liveContents().insert(content);
    return content;
}

void disposeNodeContent(ArkUI_NodeContentHandle content) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // Unknown or already disposed content returns without action, so a second dispose does
    // nothing.
    if (!isLiveContent(content)) {
        return;
    }
    // Children are only detached, not deleted, so each one can be added to another content
    // afterwards.
    for (ArkUI_Node* node : content->children) {
        node->content = nullptr;
    }
    liveContents().erase(content);
    delete content;
}

std::vector<ArkUI_NodeHandle> nodeContentChildren(ArkUI_NodeContentHandle content) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // Returns a copy, so the caller can walk the nodes without holding the lock; a dead content
    // yields an empty list.
    return isLiveContent(content) ? content->children : std::vector<ArkUI_NodeHandle>{};
}

}  // namespace zv::platform::arkui

using namespace zv::platform::arkui;

int32_t OH_ArkUI_NodeContent_AddNode(ArkUI_NodeContentHandle content, ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // A node may sit in only one place, so it is rejected if it already belongs to a content or
    // has a parent node.
    if (!isLiveContent(content) || !isLiveNode(node) || node->content != nullptr || node->parent != nullptr) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    content->children.push_back(node);
    node->content = content;
    return ARKUI_ERROR_CODE_NO_ERROR;
}

int32_t OH_ArkUI_NodeContent_RemoveNode(ArkUI_NodeContentHandle content, ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveContent(content) || !isLiveNode(node) || node->content != content) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    auto& nodes = content->children;
    // Erase-remove drops every occurrence of the node from the list.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    node->content = nullptr;
    return ARKUI_ERROR_CODE_NO_ERROR;
}
