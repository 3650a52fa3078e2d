#include "engine/RenderFactory.h"

#include "foundation/LogMessage.h"

RenderFactory RenderFactory::platform() {
#if defined(ZV_HAVE_RENDER_HOST)
    return {createOrvaneWbRender, destroyOrvaneWbRender, [] { return createOrvaneWbExternalRender(nullptr); }};
#else
    return {[](void*, OrvaneWbRenderProp, IOrvaneWbRender::Callback*) -> IOrvaneWbRender* {
                ORVANE_LOG(LS_ERROR) << "createOrvaneWbRender no render host in this build";
                return nullptr;
            },
            [](IOrvaneWbRender*& render) {
                delete render;
                render = nullptr;
            },
            []() -> IOrvaneWbExternalRender* { return nullptr; }};
#endif
}
