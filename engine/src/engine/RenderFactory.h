// How the engine makes and destroys its renders. The platform's factory is the render host's
// createOrvaneWbRender / destroyOrvaneWbRender and createOrvaneWbExternalRender; tests put a
// recording render behind the same seam (COrvaneWbEngineImpl::setRenderFactory).
#pragma once

#include <functional>

#include "ohos/IOrvaneWbRender.h"

struct RenderFactory {
    std::function<IOrvaneWbRender*(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback)> create;
    std::function<void(IOrvaneWbRender*& render)> destroy;
    std::function<IOrvaneWbExternalRender*()> createExternal;

    // The render host's factory: create answers null for an id with no registered view (adding
    // the window then reports -3).
    static RenderFactory platform();
};
