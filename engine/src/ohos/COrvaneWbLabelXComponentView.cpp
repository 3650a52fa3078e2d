/*
 * Forwards size and surface calls to an overlay render that initialize creates and names with the
 * view's id. Calls made before initialize find no overlay and do nothing. Every call returns 0, so
 * the overlay's own codes, such as -4 for a null window, are dropped. getLabelRender shares the
 * overlay, or gives null before initialize.
 */
#include "ohos/COrvaneWbLabelXComponentView.h"

#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbLabelRenderOhos.h"

COrvaneWbLabelXComponentView::COrvaneWbLabelXComponentView() {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbLabelXComponentView end";
}

COrvaneWbLabelXComponentView::~COrvaneWbLabelXComponentView() {
    ORVANE_LOG_THIS(LS_INFO) << "~COrvaneWbLabelXComponentView end";
}

int COrvaneWbLabelXComponentView::initialize(const std::string& id) {
    id_ = id;
    // Calling initialize again replaces the overlay with a new one that has no window or size
    // until they are sent again.
    overlay_ = std::make_shared<COrvaneWbLabelRenderOhos>();
    overlay_->initialize(id);
    return 0;
}

int COrvaneWbLabelXComponentView::setRenderSize(uint32_t width, uint32_t height) {
    if (overlay_) overlay_->setRenderSize(width, height);
    return 0;
}

int COrvaneWbLabelXComponentView::onSurfaceReady(void* window) {
    if (overlay_) overlay_->onSurfaceReady(window);
    return 0;
}

int COrvaneWbLabelXComponentView::onSurfaceDestroyed() {
    if (overlay_) overlay_->onSurfaceDestroyed();
    return 0;
}

std::string COrvaneWbLabelXComponentView::getId() { return id_; }

std::shared_ptr<COrvaneWbLabelRenderOhos> COrvaneWbLabelXComponentView::getLabelRender() { return overlay_; }
