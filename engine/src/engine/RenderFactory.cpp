/*
 * Wires the render host's functions into the factory; externals get null.
 */
#include "engine/RenderFactory.h"

RenderFactory RenderFactory::platform() {
    return {makeOrvaneWbRender, destroyOrvaneWbRender, [] { return createOrvaneWbExternalRender(nullptr); },
            bindOrvaneWbRender};
}
