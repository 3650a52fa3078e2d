// Initialising the host's XComponents and dispatching their surface and touch events by id: node
// ids first (the XComponent nodes of node trees, whose callbacks come here too), then overlay ids,
// then whiteboard ids.
#include <cstdint>
#include <string>

#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbLabelXComponentView.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderHost.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"

using namespace orvane::renderids;

namespace {

// The component's id, "" when it cannot be read.
std::string getXComponentId(OH_NativeXComponent* component) {
    // The buffer holds one byte more than the platform's longest id and starts zero-filled, so an
    // id of the maximum length still has room for a terminator.
    char id[OH_XCOMPONENT_ID_LEN_MAX + 1] = {};
    // The call receives the buffer's capacity through size.
    uint64_t size = sizeof(id);
    if (OH_NativeXComponent_GetXComponentId(component, id, &size) != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) return {};
    // A terminator is forced into the last byte whatever the call wrote, so the std::string
    // constructor below never reads past the buffer.
    id[OH_XCOMPONENT_ID_LEN_MAX] = '\0';
    return std::string(id);
}

struct SurfaceSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The surface's size; false (logged with the handler's name) when the platform refuses it.
bool readSurfaceSize(OH_NativeXComponent* component, void* window, const char* handler, SurfaceSize& size) {
    uint64_t width = 0;
    uint64_t height = 0;
    const int32_t result = OH_NativeXComponent_GetXComponentSize(component, window, &width, &height);
    if (result != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) {
        ORVANE_LOG(LS_WARNING) << handler << " GetXComponentSize failed " << result;
        return false;
    }
    // The platform's 64-bit width and height are narrowed to the 32-bit values the boards and
    // views take.
    size = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    return true;
}

// The id of an event's component; "" (nothing to do) for a null component or window.
std::string eventTarget(OH_NativeXComponent* component, void* window) {
    // Both pointers are checked before the id is read, so no handler passes a null component to
    // the platform, and an event without a window is skipped.
    if (component == nullptr || window == nullptr) return {};
    return getXComponentId(component);
}

// Colours a label node takes on surface events; setting one re-renders the overlay.
constexpr uint32_t kLabelOnSurfaceCreated = 0xFFFF00FFu;
constexpr uint32_t kLabelOnSurfaceChanged = 0xFFFFFF00u;

// A node tree's board got a surface or a new size (window null: size only).
void nodeSurface(const char* handler, const std::string& id, void* window, SurfaceSize size, uint32_t labelColour) {
    auto registry = OrvaneWbRenderMgrOhos::instance();
    auto board = registry->getXComponentNode(id);
    if (!board) {
        ORVANE_LOG(LS_WARNING) << handler << " not find render for id:" << id;
        return;
    }
    // Only a created surface hands its window to the board; a size change passes null and the
    // board keeps the surface it has.
    if (window != nullptr) board->OnSurfaceReady(window);
    board->SetRenderSize(size.width, size.height);
    // The colour depends on the handler: kLabelOnSurfaceCreated for a new surface,
    // kLabelOnSurfaceChanged for a resize. An id without a label node still gets its board sized.
    if (auto label = registry->getLabelNode(id)) label->SetRectColor(labelColour);
}

}  // namespace

void initOrvaneRender(void* xcomponent) {
    auto* component = static_cast<OH_NativeXComponent*>(xcomponent);
    // A null component gives an empty id and takes the same early return as an id that cannot be
    // read.
    const std::string id = component == nullptr ? std::string() : getXComponentId(component);
    if (id.empty()) {
        ORVANE_LOG(LS_INFO) << "initOrvaneRender fail, OH_NativeXComponent_GetXComponentId fail";
        return;
    }
    auto registry = OrvaneWbRenderMgrOhos::instance();
    // The whiteboard view and its overlay are linked by whichever of the two is initialised
    // second. An overlay initialised after its whiteboard hands its render over here; otherwise
    // the whiteboard branch below picks it up.
    if (isLabelId(id)) {
        auto label = registry->createLabelXComponentView(id);
        if (!label) return;
        if (auto view = registry->getXComponentView(toRenderId(id))) view->setLabelRender(label->getLabelRender());
        return;
    }
    auto view = registry->createXComponentView(id);
    if (!view) return;
    // An overlay's id is its whiteboard's id followed by labelSuffix(), so this lookup finds an
    // overlay initialised before this view.
    if (auto label = registry->getLabelXComponentView(id + labelSuffix())) view->setLabelRender(label->getLabelRender());
}

void OnSurfaceCreatedCB(OH_NativeXComponent* component, void* window) {
    const std::string id = eventTarget(component, window);
    if (id.empty()) return;
    ORVANE_LOG(LS_INFO) << "OnSurfaceCreatedCB " << static_cast<const void*>(component) << "," << id;
    SurfaceSize size;
    // A failed size read drops the whole event, so no board or view receives the window.
    if (!readSurfaceSize(component, window, "OnSurfaceCreatedCB", size)) return;
    auto registry = OrvaneWbRenderMgrOhos::instance();
    // Node ids are tested first, then overlay ids. Any other id is taken as a whiteboard view's,
    // and an unknown one is logged.
    if (isNodeId(id)) return nodeSurface("OnSurfaceCreatedCB", id, window, size, kLabelOnSurfaceCreated);
    if (isLabelId(id)) {
        if (auto label = registry->getLabelXComponentView(id)) {
            label->onSurfaceReady(window);
            label->setRenderSize(size.width, size.height);
        }
        return;
    }
    auto view = registry->getXComponentView(id);
    if (!view) {
        ORVANE_LOG(LS_WARNING) << "OnSurfaceCreatedCB not find render for id:" << id;
        return;
    }
    // The registry learns of the surface before the view receives it. On destruction, below, the
    // registry is told only after the view has released it.
    registry->onViewSurface(id, true);
    view->onSurfaceReady(window);
    view->setRenderSize(size.width, size.height);
}

void OnSurfaceChangedCB(OH_NativeXComponent* component, void* window) {
    const std::string id = eventTarget(component, window);
    if (id.empty()) return;
    ORVANE_LOG(LS_INFO) << "OnSurfaceChangedCB " << static_cast<const void*>(component) << "," << id;
    SurfaceSize size;
    if (!readSurfaceSize(component, window, "OnSurfaceChangedCB", size)) return;
    auto registry = OrvaneWbRenderMgrOhos::instance();
    // A resize passes a null window, so the node's board only changes size.
    if (isNodeId(id)) return nodeSurface("OnSurfaceChangedCB", id, nullptr, size, kLabelOnSurfaceChanged);
    if (isLabelId(id)) {
        // An overlay with no view registered ignores the resize without logging, unlike the
        // whiteboard path below.
        if (auto label = registry->getLabelXComponentView(id)) label->setRenderSize(size.width, size.height);
        return;
    }
    auto view = registry->getXComponentView(id);
    if (!view) {
        ORVANE_LOG(LS_WARNING) << "OnSurfaceChangedCB not find render for id:" << id;
        return;
    }
    view->setRenderSize(size.width, size.height);
}

void OnSurfaceDestroyedCB(OH_NativeXComponent* component, void* window) {
    const std::string id = eventTarget(component, window);
    if (id.empty()) return;
    ORVANE_LOG(LS_INFO) << "OnSurfaceDestroyedCB " << static_cast<const void*>(component) << "," << id;
    auto registry = OrvaneWbRenderMgrOhos::instance();
    if (isNodeId(id)) {
        // The tree stays; its board shows again when a surface comes back.
        if (auto board = registry->getXComponentNode(id)) board->OnSurfaceDestroyed();
        return;
    }
    if (isLabelId(id)) {
        auto label = registry->getLabelXComponentView(id);
        if (!label) return;
        // The overlay render leaves the whiteboard render before its view goes, so no pass paints
        // through it once it is freed.
        auto view = registry->getXComponentView(toRenderId(id));
        // The link is cut only while the view still holds this overlay's render, so a different
        // render already set on that view stays in place.
        if (view && view->getLabelRender() == label->getLabelRender()) view->setLabelRender(nullptr);
        label->onSurfaceDestroyed();
        // The overlay view is removed from the registry. A later surface for this id finds no
        // overlay until initOrvaneRender creates one again.
        registry->disposeLabelXComponentView(id);
        return;
    }
    if (auto view = registry->getXComponentView(id)) {
        view->onSurfaceDestroyed();
        // Follows the view's release of the surface, the reverse of the order used on creation.
        registry->onViewSurface(id, false);
    }
}

void DispatchTouchEventCB(OH_NativeXComponent* component, void* window) {
    const std::string id = eventTarget(component, window);
    if (id.empty()) return;
    // The event is zero-filled before the read, and a failed read drops it entirely.
    OH_NativeXComponent_TouchEvent event{};
    if (OH_NativeXComponent_GetTouchEvent(component, window, &event) != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) {
        ORVANE_LOG(LS_WARNING) << "DispatchTouchEventCB GetTouchEvent failed " << id;
        return;
    }
    if (isNodeId(id)) {
        // A node's board takes the event even without a whiteboard view registered under the id.
        if (auto board = OrvaneWbRenderMgrOhos::instance()->getXComponentNode(id)) board->DispatchTouchEvent(event);
        return;
    }
    // Overlay ids have no whiteboard view: their touches reach nothing.
    if (auto view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(id)) view->dispatchTouchEvent(event);
}

// Each of these entry points casts the untyped pointer back to the component and reuses the
// matching callback, so both routes behave the same.
void onOrvaneSurfaceCreated(void* xcomponent, void* window) {
    OnSurfaceCreatedCB(static_cast<OH_NativeXComponent*>(xcomponent), window);
}

void onOrvaneSurfaceChanged(void* xcomponent, void* window) {
    OnSurfaceChangedCB(static_cast<OH_NativeXComponent*>(xcomponent), window);
}

void onOrvaneSurfaceDestroyed(void* xcomponent, void* window) {
    OnSurfaceDestroyedCB(static_cast<OH_NativeXComponent*>(xcomponent), window);
}

void onOrvaneTouchEvent(void* xcomponent, void* window) {
    DispatchTouchEventCB(static_cast<OH_NativeXComponent*>(xcomponent), window);
}
