/*
 * Holds one host view's state (its id, the bound render, the overlay render, the window and the
 * size) under mutex_ and forwards the host's callbacks to the bound render. Each entry point
 * copies what it needs under the mutex and calls renders with it released. Binding changes, size
 * changes and surface callbacks hold a turn from turns_ for the whole call. A newly bound render
 * is given the recorded window, size and overlay, and an unbound render gives up the window, so a
 * render can be swapped at any point in the surface's life.
 */
#include "ohos/COrvaneWbXComponentView.h"

#include <utility>

#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbLabelRenderOhos.h"
#include "ohos/COrvaneWbRenderOhos.h"

COrvaneWbXComponentView::COrvaneWbXComponentView() { ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbXComponentView end"; }

COrvaneWbXComponentView::~COrvaneWbXComponentView() {
    // A view goes only after its render was unbound; an overlay render still held here was never
    // attached to a render.
    ORVANE_LOG_THIS(LS_INFO) << "~COrvaneWbXComponentView end";
}

int COrvaneWbXComponentView::initialize(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    id_ = id;
    return 0;
}

// The render must not be null. A null overlay clears the render's overlay. The pass requester
// holds the render only weakly, so once the render is gone the overlay's requests do nothing.
void COrvaneWbXComponentView::attachOverlay(const std::shared_ptr<COrvaneWbRenderOhos>& render,
                                            const std::shared_ptr<COrvaneWbLabelRenderOhos>& overlay) {
    render->setLabelRender(overlay.get());
    if (overlay) {
        std::weak_ptr<COrvaneWbRenderOhos> weak = render;
        overlay->setPassRequester([weak] {
            if (auto target = weak.lock()) target->onLabelUpdate();
        });
    }
}

void COrvaneWbXComponentView::detachOverlay(const std::shared_ptr<COrvaneWbRenderOhos>& render,
                                            const std::shared_ptr<COrvaneWbLabelRenderOhos>& overlay) {
    // The overlay stops asking for passes first, then the render lets go of it (waiting for a pass
    // that paints through it right now).
    if (overlay) overlay->setPassRequester(nullptr);
    if (render) render->setLabelRender(nullptr);
}

int COrvaneWbXComponentView::setWbRender(std::shared_ptr<COrvaneWbRenderOhos> render) {
    return replaceRender(std::move(render), nullptr);
}

// A null render changes nothing. Any other render is unbound only while it is still the bound one.
int COrvaneWbXComponentView::releaseWbRender(const COrvaneWbRenderOhos* render) {
    return render == nullptr ? 0 : replaceRender(nullptr, render);
}

int COrvaneWbXComponentView::replaceRender(std::shared_ptr<COrvaneWbRenderOhos> render,
                                           const COrvaneWbRenderOhos* onlyReplacing) {
    // The turn stays held across the calls to the old and new render made after mutex_ is
    // released.
    auto turn = turns_.take();
    std::shared_ptr<COrvaneWbRenderOhos> previous;
    std::shared_ptr<COrvaneWbLabelRenderOhos> overlay;
    void* window = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // For example, releaseWbRender(A) while B is bound returns 0 here and leaves B bound.
        if (onlyReplacing != nullptr && render_.get() != onlyReplacing) return 0;
        previous = std::exchange(render_, render);
        overlay = overlay_;
        window = window_;
        width = width_;
        height = height_;
    }
    // Binding the render that is already bound skips the teardown. The window is then sent again,
    // which the render answers as the same surface.
    if (previous && previous != render) {
        detachOverlay(previous, overlay);
        // The render let go of gives up the window before the binding ends: the host may destroy
        // the window as soon as its surface-destroyed callback returns, and that callback no
        // longer reaches this render.
        if (window != nullptr) previous->onSurfaceDestroyed();
    }
    if (!render) return 0;
    // The window and size recorded from earlier host callbacks let a render bound late start
    // drawing without waiting for new callbacks.
    if (window != nullptr) render->onSurfaceReady(window);
    // A size with a zero side is not forwarded, so the render keeps its own size until a real one
    // arrives.
    if (width != 0 && height != 0) render->setRenderSize(width, height);
    if (overlay) attachOverlay(render, overlay);
    return 0;
}

int COrvaneWbXComponentView::setLabelRender(std::shared_ptr<COrvaneWbLabelRenderOhos> overlay) {
    auto turn = turns_.take();
    std::shared_ptr<COrvaneWbRenderOhos> render;
    std::shared_ptr<COrvaneWbLabelRenderOhos> previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        previous = std::exchange(overlay_, overlay);
        render = render_;
    }
    // With no render bound, the overlay is only stored; replaceRender attaches it when a render is
    // bound.
    if (!render) return 0;
    if (previous && previous != overlay) previous->setPassRequester(nullptr);
    if (overlay) {
        attachOverlay(render, overlay);
    } else {
        render->setLabelRender(nullptr);
    }
    return 0;
}

int COrvaneWbXComponentView::setRenderSize(uint32_t width, uint32_t height) {
    auto turn = turns_.take();
    std::shared_ptr<COrvaneWbRenderOhos> render;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The size is recorded even with no render bound, so a render bound later gets it.
        width_ = width;
        height_ = height;
        render = render_;
    }
    if (render) render->setRenderSize(width, height);
    return 0;
}

int COrvaneWbXComponentView::uninit() {
    ORVANE_LOG_THIS(LS_INFO) << "uninit";
    return 0;
}

int COrvaneWbXComponentView::onSurfaceReady(void* window) {
    ORVANE_LOG_THIS(LS_INFO) << "onSurfaceReady surface=" << window << "," << getId();
    auto turn = turns_.take();
    std::shared_ptr<COrvaneWbRenderOhos> render;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The window is recorded even with no render bound, for the next render that is bound.
        window_ = window;
        render = render_;
    }
    if (render) render->onSurfaceReady(window);
    return 0;
}

int COrvaneWbXComponentView::onSurfaceDestroyed() {
    ORVANE_LOG_THIS(LS_INFO) << "onSurfaceDestroyed";
    auto turn = turns_.take();
    std::shared_ptr<COrvaneWbRenderOhos> render;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        window_ = nullptr;
        render = render_;
    }
    if (render) render->onSurfaceDestroyed();
    return 0;
}

int COrvaneWbXComponentView::dispatchTouchEvent(OH_NativeXComponent_TouchEvent event) {
    // Touch events take no turn. They go to whichever render is bound when the event arrives, or
    // are dropped if there is none.
    std::shared_ptr<COrvaneWbRenderOhos> render;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        render = render_;
    }
    if (render) render->dispatchTouchEvent(event);
    return 0;
}

std::string COrvaneWbXComponentView::getId() {
    std::lock_guard<std::mutex> lock(mutex_);
    return id_;
}

std::shared_ptr<COrvaneWbLabelRenderOhos> COrvaneWbXComponentView::getLabelRender() {
    std::lock_guard<std::mutex> lock(mutex_);
    return overlay_;
}

bool COrvaneWbXComponentView::hasWbRender() {
    std::lock_guard<std::mutex> lock(mutex_);
    return render_ != nullptr;
}
