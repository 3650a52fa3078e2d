// Measuring and laying out nodes, layout constraints and dirty flags. Attributes are in virtual
// pixels, measured sizes and layout positions in pixels (px = vp * dpi / 160 with the default
// display's density).
#include "NodeStore.h"
#include "NodeTable.h"

#include "window_manager/oh_display_manager.h"

#include <algorithm>
#include <cmath>

namespace zv::platform::arkui {

// Looks up the density on every call, so a density change applies to the next conversion. If the
// lookup fails, the default of 160 is kept and 1 vp maps to 1 px.
int32_t vpToPx(float vp) {
    int32_t dpi = 160;
    if (OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi) != DISPLAY_MANAGER_OK) {
        dpi = 160;
    }
    // Rounds to the nearest pixel, with halves going away from zero: 10.4 vp at 240 dpi is 15.6
    // and becomes 16.
    return static_cast<int32_t>(std::lround(vp * static_cast<float>(dpi) / 160.0f));
}

namespace {

// Returns a copy taken under the mutex. Callers can then iterate it with the mutex released, and
// receivers can add or remove children without invalidating the loop.
std::vector<ArkUI_Node*> childrenOf(ArkUI_Node* node) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return node->children;
}

// Liveness is checked again because a receiver run during the event may have disposed the node.
void clearDirty(ArkUI_Node* node, int32_t flag) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (isLiveNode(node)) {
        node->dirty.erase(flag);
    }
}

// One side of the default size: the attribute, else the percent of the constraint, else the
// intrinsic size, else -1 (taken from the children).
int32_t ownLength(const ArkUI_Node* node, int32_t attribute, int32_t percentAttribute, int32_t maximum,
                  int32_t intrinsic) {
    // The caller holds the store mutex. An explicit size wins: 100 vp at 320 dpi gives 200 px.
    if (hasAttribute(node, attribute)) {
        return vpToPx(attributeFloat(node, attribute, 0, 0));
    }
    // The percent is a fraction of the constraint's maximum, truncated: 0.5 of 720 gives 360.
    if (hasAttribute(node, percentAttribute)) {
        return static_cast<int32_t>(attributeFloat(node, percentAttribute, 0, 0) * maximum);
    }
    return node->hasIntrinsicSize ? intrinsic : -1;
}

// Every child is measured with the parent's own constraint, not a reduced one, before the node's
// size is chosen.
void measureByDefault(ArkUI_Node* node, ArkUI_LayoutConstraint* constraint) {
    int32_t width, height;
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        width = ownLength(node, NODE_WIDTH, NODE_WIDTH_PERCENT, constraint->maxWidth, node->intrinsic.width);
        height = ownLength(node, NODE_HEIGHT, NODE_HEIGHT_PERCENT, constraint->maxHeight, node->intrinsic.height);
    }
    int32_t widest = 0, tallest = 0;
    for (ArkUI_Node* child : childrenOf(node)) {
        measureNode(child, constraint);
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        widest = std::max(widest, child->measured.width);
        tallest = std::max(tallest, child->measured.height);
    }
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // An unset side (-1) falls back to the largest child. With children 120 and 80 wide and a
    // width constraint of 0 to 100, the width becomes 100. With no children the fallback is 0,
    // which is then clamped up to the minimum.
    node->measured.width = std::clamp(width >= 0 ? width : widest, constraint->minWidth, constraint->maxWidth);
    node->measured.height = std::clamp(height >= 0 ? height : tallest, constraint->minHeight, constraint->maxHeight);
}

// The node's own position is stored as given. Each child is placed at its own NODE_POSITION and is
// not offset by x and y.
void layoutByDefault(ArkUI_Node* node, int32_t x, int32_t y) {
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        node->position = {x, y};
    }
    for (ArkUI_Node* child : childrenOf(node)) {
        int32_t childX, childY;
        {
            std::lock_guard<std::recursive_mutex> lock(storeMutex());
            // A missing attribute, or a missing y value, gives 0.
            childX = vpToPx(attributeFloat(child, NODE_POSITION, 0, 0));
            childY = vpToPx(attributeFloat(child, NODE_POSITION, 1, 0));
        }
        layoutNode(child, childX, childY);
    }
}

}  // namespace

// Lets a custom measure receiver report its result. measureNode keeps that result because the
// default measuring is skipped once the event is delivered.
int32_t setMeasuredSize(ArkUI_NodeHandle node, int32_t width, int32_t height) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    node->measured = {width, height};
    return ARKUI_ERROR_CODE_NO_ERROR;
}

int32_t setLayoutPosition(ArkUI_NodeHandle node, int32_t positionX, int32_t positionY) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!isLiveNode(node)) {
        return ARKUI_ERROR_CODE_PARAM_INVALID;
    }
    node->position = {positionX, positionY};
    return ARKUI_ERROR_CODE_NO_ERROR;
}

// A node that is not live reads as {0, 0}, the same as a measured empty node.
ArkUI_IntSize getMeasuredSize(ArkUI_NodeHandle node) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? node->measured : ArkUI_IntSize{0, 0};
}

// The mutex is released before delivery so that receivers run without it; a held recursive mutex
// would otherwise stay held through the callback.
int32_t measureNode(ArkUI_NodeHandle node, ArkUI_LayoutConstraint* constraint) {
    noteCall(__func__);
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!isLiveNode(node) || constraint == nullptr) {
            return ARKUI_ERROR_CODE_PARAM_INVALID;
        }
    }
    ArkUI_NodeCustomEvent event;
    event.type = ARKUI_NODE_CUSTOM_EVENT_ON_MEASURE;
    event.constraint = constraint;
    if (!deliverCustomEvent(node, event)) {
        measureByDefault(node, constraint);
    }
    // The flag is cleared after either path, so a node with a custom measure receiver counts as
    // measured even if the receiver sets no size.
    clearDirty(node, NODE_NEED_MEASURE);
    return ARKUI_ERROR_CODE_NO_ERROR;
}

// Mirrors measureNode: liveness is checked under the mutex, the event is delivered without it, and
// NODE_NEED_LAYOUT is cleared either way.
int32_t layoutNode(ArkUI_NodeHandle node, int32_t positionX, int32_t positionY) {
    noteCall(__func__);
    {
        std::lock_guard<std::recursive_mutex> lock(storeMutex());
        if (!isLiveNode(node)) {
            return ARKUI_ERROR_CODE_PARAM_INVALID;
        }
    }
    ArkUI_NodeCustomEvent event;
    event.type = ARKUI_NODE_CUSTOM_EVENT_ON_LAYOUT;
    event.position = {positionX, positionY};
    if (!deliverCustomEvent(node, event)) {
        layoutByDefault(node, positionX, positionY);
    }
    clearDirty(node, NODE_NEED_LAYOUT);
    return ARKUI_ERROR_CODE_NO_ERROR;
}

// The flags form a set, so repeated marks collapse into one. A node that is not live is ignored.
void markDirty(ArkUI_NodeHandle node, ArkUI_NodeDirtyFlag dirtyFlag) {
    noteCall(__func__);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (isLiveNode(node)) {
        node->dirty.insert(dirtyFlag);
    }
}

bool isDirty(ArkUI_NodeHandle node, ArkUI_NodeDirtyFlag flag) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) && node->dirty.count(flag) != 0;
}

// The constraint's minimums stay 0 from the struct's initializers, so the root may be anything
// from 0 up to the maximums. Layout then starts the tree at the origin.
void measureAndLayout(ArkUI_NodeHandle root, int32_t maxWidth, int32_t maxHeight) {
    ArkUI_LayoutConstraint constraint;
    constraint.maxWidth = maxWidth;
    constraint.maxHeight = maxHeight;
    measureNode(root, &constraint);
    layoutNode(root, 0, 0);
}

ArkUI_IntOffset layoutPosition(ArkUI_NodeHandle node) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? node->position : ArkUI_IntOffset{0, 0};
}

}  // namespace zv::platform::arkui

using zv::platform::arkui::noteCall;

// Returns a heap copy that the caller frees with OH_ArkUI_LayoutConstraint_Dispose. A null input
// gives null.
ArkUI_LayoutConstraint* OH_ArkUI_LayoutConstraint_Copy(const ArkUI_LayoutConstraint* constraint) {
    noteCall(__func__);
    return constraint != nullptr ? new ArkUI_LayoutConstraint(*constraint) : nullptr;
}

// Deleting null does nothing.
void OH_ArkUI_LayoutConstraint_Dispose(ArkUI_LayoutConstraint* constraint) {
    noteCall(__func__);
    delete constraint;
}

// Both getters read a null constraint as 0.
int32_t OH_ArkUI_LayoutConstraint_GetMaxWidth(const ArkUI_LayoutConstraint* constraint) {
    noteCall(__func__);
    return constraint != nullptr ? constraint->maxWidth : 0;
}

int32_t OH_ArkUI_LayoutConstraint_GetMaxHeight(const ArkUI_LayoutConstraint* constraint) {
    noteCall(__func__);
    return constraint != nullptr ? constraint->maxHeight : 0;
}
