// The host's XComponent that shows a whiteboard picture. It remembers the surface, the surface size
// and the overlay render, and hands each of them to the whiteboard render as soon as both exist, in
// whatever order they arrive: what came before the render is replayed to it in the order surface,
// size (only when both sides are non-zero), overlay render.
//
// Threads: surface, size and touch calls come from the host's UI thread, binding and unbinding the
// render from the thread on which the engine creates and destroys it. The mutex guards the fields
// only and is never held while the render is called. Surface, size, overlay and binding calls reach
// the render one at a time, in the order they were made (OrvaneCallTurns). Touches take no turn:
// a pen-down may wait inside the render for the engine's work loop, which may be the thread
// unbinding the render at that moment. A touch holds its own reference to the render, so a render
// unbound while a touch runs in it is destroyed when that touch lets go.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "ohos/OrvaneCallTurns.h"

class COrvaneWbRenderOhos;
class COrvaneWbLabelRenderOhos;

class COrvaneWbXComponentView {
public:
    COrvaneWbXComponentView();
    virtual ~COrvaneWbXComponentView();
    COrvaneWbXComponentView(const COrvaneWbXComponentView&) = delete;
    COrvaneWbXComponentView& operator=(const COrvaneWbXComponentView&) = delete;

    virtual int initialize(const std::string& id);
    // Binds the render and replays the remembered surface, size and overlay render to it; null
    // unbinds the render (detaching the overlay render from it first).
    virtual int setWbRender(std::shared_ptr<COrvaneWbRenderOhos> render);
    // Unbinds render when it is still the bound one; a render bound since stays (a render replaced
    // before the one it replaced was destroyed).
    virtual int releaseWbRender(const COrvaneWbRenderOhos* render);
    // Replaces the overlay render and passes it (null included) on to a bound render.
    virtual int setLabelRender(std::shared_ptr<COrvaneWbLabelRenderOhos> overlay);
    virtual int setRenderSize(uint32_t width, uint32_t height);
    virtual int uninit();
    virtual int onSurfaceReady(void* window);
    virtual int onSurfaceDestroyed();
    virtual int dispatchTouchEvent(OH_NativeXComponent_TouchEvent event);

    std::string getId();
    std::shared_ptr<COrvaneWbLabelRenderOhos> getLabelRender();
    bool hasWbRender();

private:
    // Binds render in place of the bound one; with onlyReplacing set, only when that is the bound one.
    int replaceRender(std::shared_ptr<COrvaneWbRenderOhos> render, const COrvaneWbRenderOhos* onlyReplacing);
    // Makes the overlay render the render's drawing delegate and lets the overlay ask that render
    // for passes; or undoes both (render or overlay null).
    static void attachOverlay(const std::shared_ptr<COrvaneWbRenderOhos>& render,
                              const std::shared_ptr<COrvaneWbLabelRenderOhos>& overlay);
    static void detachOverlay(const std::shared_ptr<COrvaneWbRenderOhos>& render,
                              const std::shared_ptr<COrvaneWbLabelRenderOhos>& overlay);

    orvane::OrvaneCallTurns turns_;
    std::mutex mutex_;
    std::shared_ptr<COrvaneWbRenderOhos> render_;
    std::shared_ptr<COrvaneWbLabelRenderOhos> overlay_;
    std::string id_;
    void* window_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
};
