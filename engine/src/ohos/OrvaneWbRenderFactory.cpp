// The render factory: a render is made for a registered whiteboard view (XComponent mode) or for
// the XComponent node of a NodeContent's node tree (node mode) and bound to it; destroying it
// unbinds it first. The registry keeps the engine's reference to each
// render it made; views hold references while they call it, so a render unbound while a call on the
// UI thread still runs in it (a pen-down waiting for the engine's work loop, which is the thread
// destroying it) is deleted when that call lets go, and the work loop never waits for it.
#include <string>

#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/IOrvaneWbRender.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"

namespace {

std::shared_ptr<COrvaneWbRenderOhos> makeXComponentRender(const std::string& id, OrvaneWbRenderProp prop,
                                                          IOrvaneWbRender::Callback* callback) {
    auto registry = OrvaneWbRenderMgrOhos::instance();
    auto view = registry->getXComponentView(id);
    if (!view) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent " << id;
        return nullptr;
    }
    auto render = std::make_shared<COrvaneWbRenderOhos>();
    if (render->initialize(view.get(), prop, callback) != 0) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender initialize engine failed";
        return nullptr;
    }
    render->registerXComponentCallback(id);
    render->setOpaque((prop.opaque & 1) != 0);
    render->setVisible((prop.visible & 1) != 0);
    // The view may have gone with its surface meanwhile; then there is nothing to show on.
    view = registry->bindRender(id, render);
    if (!view) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent " << id;
        return nullptr;
    }
    view->setWbRender(render);
    return render;
}

std::shared_ptr<COrvaneWbRenderOhos> makeNodeRender(void* handle, OrvaneWbRenderProp prop,
                                                    IOrvaneWbRender::Callback* callback) {
    auto registry = OrvaneWbRenderMgrOhos::instance();
    const std::string id = orvane::renderids::toNodeId(handle);
    auto board = registry->getXComponentNode(id);
    if (!board) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent node " << id;
        return nullptr;
    }
    auto render = std::make_shared<COrvaneWbRenderOhos>();
    if (render->initialize(handle, prop, callback) != 0) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender initialize engine failed";
        return nullptr;
    }
    // Not opaque: the render makes the board's node transparent.
    render->setOpaque((prop.opaque & 1) != 0);
    render->setVisible((prop.visible & 1) != 0);
    registry->keepRender(render);
    board->SetRender(render);
    // The tree may have been taken down meanwhile; its overlay node is then no longer the render's.
    if (registry->getXComponentNode(id) != board) {
        board->SetRender(nullptr);
        registry->releaseRender(render.get());
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent node " << id;
        return nullptr;
    }
    return render;
}

}  // namespace

IOrvaneWbRender* createOrvaneWbRender(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
    if ((prop.handleIsId & 1) == 0) {
        if (handle == nullptr) {
            ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent node ";
            return nullptr;
        }
        return makeNodeRender(handle, prop, callback).get();  // the registry keeps it alive
    }
    if (handle == nullptr) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent ";
        return nullptr;
    }
    auto render = makeXComponentRender(static_cast<const char*>(handle), prop, callback);
    return render.get();  // the registry keeps it alive for the engine
}

void destroyOrvaneWbRender(IOrvaneWbRender*& render) {
    if (render == nullptr) return;
    auto registry = OrvaneWbRenderMgrOhos::instance();
    const std::string id = render->getRenderId();
    auto released = registry->releaseRender(render);
    // In node mode the board's node lets go of the render (and the render of the overlay node).
    if (auto board = registry->getXComponentNode(id)) board->SetRender(nullptr);
    if (!released.render) {
        delete render;  // not one of the registry's renders
    } else if (released.view) {
        released.view->setWbRender(nullptr);
    }
    render = nullptr;
    // released.render goes here, or with the last call still running in it.
}
