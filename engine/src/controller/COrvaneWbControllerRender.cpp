// Drawing passes of the render thread. Each holds docMutex for its whole walk, so the work thread
// cannot change pages or canvases under it.
#include "controller/COrvaneWbControllerImpl.h"

void COrvaneWbControllerImpl::draw(void* frame) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    beginPassView();
    for (auto& retired : retiredCanvases) {
        if (retired) retired->clearDraw(frame);
    }
    retiredCanvases.clear();
    if (currentCanvas) currentCanvas->draw(frame, showDraws_);
}

void COrvaneWbControllerImpl::drawTex(void* frame) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    beginPassView();
    if (currentCanvas) currentCanvas->drawTex(frame, showDraws_);
}

void COrvaneWbControllerImpl::clearDraw(void* frame) {
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    for (auto& [pageId, canvas] : canvases) {
        if (canvas) canvas->clearDraw(frame);
    }
    for (auto& retired : retiredCanvases) {
        if (retired) retired->clearDraw(frame);
    }
    retiredCanvases.clear();
}
