// The render factory of XComponent mode: a render is made for a registered whiteboard view and
// bound to it; destroying it unbinds it first. The registry keeps the engine's reference to each
// render it made; views hold references while they call it, so a render unbound while a call on the
// UI thread still runs in it (a pen-down waiting for the engine's work loop, which is the thread
// destroying it) is deleted when that call lets go, and the work loop never waits for it.
#include <string>

#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/IOrvaneWbRender.h"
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

}  // namespace

IOrvaneWbRender* createOrvaneWbRender(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
    if ((prop.handleIsId & 1) == 0) {
        // Node mode: node trees are not built, so no node is registered under the handle.
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender not find xcomponent node "
                             << orvane::renderids::toNodeId(handle);
        return nullptr;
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
    auto released = OrvaneWbRenderMgrOhos::instance()->releaseRender(render);
    if (!released.render) {
        delete render;  // not one of the registry's renders
    } else if (released.view) {
        released.view->setWbRender(nullptr);
    }
    render = nullptr;
    // released.render goes here, or with the last call still running in it.
}
