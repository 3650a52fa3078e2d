// The render factory: a render is made for a registered whiteboard view (XComponent mode) or for
// the XComponent node of a NodeContent's node tree (node mode) and bound to it; destroying it
// unbinds it first. The engine makes a render unbound, configures it and binds it only then, so the
// window's surface, size and touches never meet a render without its controllers. The registry keeps the engine's reference to each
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
    registry->keepRender(render);
    return render;
}

bool bindXComponentRender(const std::shared_ptr<COrvaneWbRenderOhos>& render) {
    const std::string id = render->getRenderId();
    // The view may have gone with its surface meanwhile; then there is nothing to show on.
    auto view = OrvaneWbRenderMgrOhos::instance()->bindRender(id, render);
    if (!view) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent " << id;
        return false;
    }
    view->setWbRender(render);
    return true;
}

std::shared_ptr<COrvaneWbRenderOhos> makeNodeRender(void* handle, OrvaneWbRenderProp prop,
                                                    IOrvaneWbRender::Callback* callback) {
    auto registry = OrvaneWbRenderMgrOhos::instance();
    const std::string id = orvane::renderids::toNodeId(handle);
    if (!registry->getXComponentNode(id)) {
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
    return render;
}

bool bindNodeRender(const std::shared_ptr<COrvaneWbRenderOhos>& render) {
    auto registry = OrvaneWbRenderMgrOhos::instance();
    const std::string id = render->getRenderId();
    auto board = registry->getXComponentNode(id);
    if (board) board->SetRender(render);
    // The tree may have been taken down meanwhile; its overlay node is then no longer the render's.
    if (!board || registry->getXComponentNode(id) != board) {
        if (board) board->SetRender(nullptr);
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent node " << id;
        return false;
    }
    return true;
}

std::shared_ptr<COrvaneWbRenderOhos> makeRender(void* handle, OrvaneWbRenderProp prop,
                                                IOrvaneWbRender::Callback* callback) {
    if ((prop.handleIsId & 1) == 0) {
        if (handle == nullptr) {
            ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent node ";
            return nullptr;
        }
        return makeNodeRender(handle, prop, callback);
    }
    if (handle == nullptr) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent ";
        return nullptr;
    }
    return makeXComponentRender(static_cast<const char*>(handle), prop, callback);
}

}  // namespace

IOrvaneWbRender* makeOrvaneWbRender(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
    return makeRender(handle, prop, callback).get();  // the registry keeps it alive for the engine
}

int bindOrvaneWbRender(IOrvaneWbRender* render) {
    auto kept = OrvaneWbRenderMgrOhos::instance()->keptRender(render);
    if (!kept) return -2;
    const bool bound = kept->nodeMode() ? bindNodeRender(kept) : bindXComponentRender(kept);
    return bound ? 0 : -2;
}

IOrvaneWbRender* createOrvaneWbRender(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
    IOrvaneWbRender* render = makeOrvaneWbRender(handle, prop, callback);
    if (render == nullptr) return nullptr;
    if (bindOrvaneWbRender(render) != 0) {
        destroyOrvaneWbRender(render);
        return nullptr;
    }
    return render;
}

void destroyOrvaneWbRender(IOrvaneWbRender*& render) {
    if (render == nullptr) return;
    auto registry = OrvaneWbRenderMgrOhos::instance();
    const std::string id = render->getRenderId();
    auto released = registry->releaseRender(render);
    // The view or the board's node lets go of the render (and the render of the overlay), unless a
    // newer render has been bound to it since: that one stays.
    if (released.render) {
        if (auto board = registry->getXComponentNode(id)) board->ReleaseRender(released.render.get());
        if (released.view) released.view->releaseWbRender(released.render.get());
    } else {
        delete render;  // not one of the registry's renders
    }
    render = nullptr;
    // released.render goes here, or with the last call still running in it.
}
