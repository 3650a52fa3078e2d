// A render made as the engine makes one for an XComponent window, bound to a controller and sized.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ohos/COrvaneWbRenderOhos.h"

namespace benchsupport {

inline std::unique_ptr<COrvaneWbRenderOhos> makeXComponentRender(const std::string& id,
                                                                 std::shared_ptr<IOrvaneWbController> controller,
                                                                 int width, int height) {
    static int hostView = 0;  // the host's view object is only passed through
    OrvaneWbRenderProp prop;
    prop.opaque = 1;
    prop.visible = 1;
    prop.handleIsId = 1;
    auto render = std::make_unique<COrvaneWbRenderOhos>();
    render->initialize(&hostView, prop, nullptr);
    render->registerXComponentCallback(id);
    render->setController(std::move(controller));
    render->setRenderSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return render;
}

}  // namespace benchsupport
