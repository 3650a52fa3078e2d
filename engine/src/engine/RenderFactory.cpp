#include "engine/RenderFactory.h"

RenderFactory RenderFactory::platform() {
    return {createOrvaneWbRender, destroyOrvaneWbRender, [] { return createOrvaneWbExternalRender(nullptr); }};
}
