// The tool style setters the engine's options reach. The eraser size is only stored here, under
// the tool lock with the rest of the tool style.
#include "input/COrvaneWbExternalControllerImpl.h"

int COrvaneWbExternalControllerImpl::setEraserSize(float size) {
    std::lock_guard<std::mutex> lock(toolMutex_);
    eraserSize_ = size;
    return 0;
}
