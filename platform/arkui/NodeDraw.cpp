// Draw events: nodes marked for re-rendering get a fresh canvas of their size, and what they paint
// is kept for tests.
#include "NodeStore.h"

#include "native_drawing/drawing_bitmap.h"
#include "native_drawing/drawing_canvas.h"

namespace zv::platform::arkui {
namespace {

struct PendingDraw {
    ArkUI_Node* node;
    ArkUI_IntSize size;
};

ArkUI_IntSize drawSize(const ArkUI_Node* node) {
    if (node->measured.width > 0 && node->measured.height > 0) {
        return node->measured;
    }
    return {vpToPx(attributeFloat(node, NODE_WIDTH, 0, 0)), vpToPx(attributeFloat(node, NODE_HEIGHT, 0, 0))};
}

// Takes the render flag off every node and returns those that draw themselves.
std::vector<PendingDraw> takeNodesToDraw() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    std::vector<PendingDraw> pending;
    for (ArkUI_Node* node : liveNodesInCreationOrder()) {
        if (node->dirty.erase(NODE_NEED_RENDER) != 0 && node->customEvents.count(ARKUI_NODE_CUSTOM_EVENT_ON_DRAW) != 0) {
            pending.push_back({node, drawSize(node)});
        }
    }
    return pending;
}

// One draw event on a transparent canvas of the given size (a canvas without pixels when the size
// is empty); returns whether a receiver got it.
bool drawOnce(const PendingDraw& draw) {
    DrawnPicture picture;
    const bool hasPixels = draw.size.width > 0 && draw.size.height > 0;
    if (hasPixels) {
        picture.width = draw.size.width;
        picture.height = draw.size.height;
        picture.rgba.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    }
    OH_Drawing_Image_Info info{picture.width, picture.height, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_UNPREMUL};
    OH_Drawing_Bitmap* bitmap =
        hasPixels ? OH_Drawing_BitmapCreateFromPixels(&info, picture.rgba.data(), 4u * picture.width) : nullptr;
    OH_Drawing_Canvas* canvas = OH_Drawing_CanvasCreate();
    OH_Drawing_CanvasBind(canvas, bitmap);

    ArkUI_DrawContext context{canvas};
    ArkUI_NodeCustomEvent event;
    event.type = ARKUI_NODE_CUSTOM_EVENT_ON_DRAW;
    event.drawContext = &context;
    const bool delivered = deliverCustomEvent(draw.node, event);

    picture.operations = zv::platform::drawing::canvasOperations(canvas);
    OH_Drawing_CanvasDestroy(canvas);
    OH_Drawing_BitmapDestroy(bitmap);
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (delivered && isLiveNode(draw.node)) {
        draw.node->lastPicture = std::move(picture);
    }
    return delivered;
}

}  // namespace

int flushDrawEvents() {
    int sent = 0;
    for (const PendingDraw& draw : takeNodesToDraw()) {
        sent += drawOnce(draw) ? 1 : 0;
    }
    return sent;
}

DrawnPicture lastPicture(ArkUI_NodeHandle node) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    return isLiveNode(node) ? node->lastPicture : DrawnPicture{};
}

}  // namespace zv::platform::arkui

void* OH_ArkUI_DrawContext_GetCanvas(ArkUI_DrawContext* context) {
    zv::platform::arkui::noteCall(__func__);
    return context != nullptr ? context->canvas : nullptr;
}
