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
    // Binds a render made by create to its window once the engine has configured it: 0, or
    // non-zero when the window has gone. Empty: create's renders are bound already.
    std::function<int(IOrvaneWbRender* render)> bind;

    // The render host's factory: create answers null for an id with no registered view (adding
    // the window then reports -3); its renders are bound by bind.
    static RenderFactory platform();
};
