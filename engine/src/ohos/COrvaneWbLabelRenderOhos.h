// The overlay of a whiteboard in XComponent mode (remote cursors, selection frames, the tracker, the
// laser and its trail), painted on the CPU into the native window of a second XComponent lying
// above the whiteboard picture. Each pass takes a buffer from the window, waits for its fence, maps
// it, clears it to transparent, lets the painter (the base class) paint into a bitmap over it and
// hands the buffer back; a pass that fails at any step still returns the buffer and unmaps it.
//
// Threads: surface and size calls come from the host's UI thread, passes from the whiteboard
// render's render thread, refresh requests (onDrawUpdate) from the painter's trail timer. The window
// mutex guards the window and the size and is held for a whole pass, so a surface destroyed waits
// for a pass using its window; the pass calls only the platform and the painter's own routines
// under it. The pass requester (set by the whiteboard view) is called with no lock held.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/CallbackSlot.h"
#include "native_window/external_window.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"

class COrvaneWbLabelRenderOhos : public OrvaneWbLabelRenderDelegate {
public:
    explicit COrvaneWbLabelRenderOhos(TickSource tick = nullptr);
    ~COrvaneWbLabelRenderOhos() override;

    // The painter asks for a pass: passed on to the pass requester, so the trail fades on screen.
    void onDrawUpdate() override;
    // One pass into the current window; nothing without a window or a size.
    void drawCanvas() override;

    virtual int initialize(const std::string& id);
    // Ignored when either side is 0.
    virtual int setRenderSize(uint32_t width, uint32_t height);
    // -4 for a null window, 1 for the window already held, else 0.
    virtual int onSurfaceReady(void* window);
    virtual int onSurfaceDestroyed();
    virtual std::string getId();

    // Who schedules a pass when the painter asks for one (the whiteboard render the overlay is
    // bound to); null for none. Clearing waits for a request running on another thread.
    void setPassRequester(std::function<void()> requester);

private:
    struct Buffer;
    // The steps of a pass; each returns false when the pass cannot go on.
    bool requestBuffer(OHNativeWindow* window, Buffer& buffer);
    bool fitsBuffer(const Buffer& buffer, uint32_t width, uint32_t height) const;
    bool mapBuffer(Buffer& buffer);
    bool paintInto(Buffer& buffer, uint32_t width, uint32_t height);
    void releaseBuffer(OHNativeWindow* window, Buffer& buffer, bool present);
    static void waitForFence(int fence);

    std::string id_;
    std::mutex mutex_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    OHNativeWindow* window_ = nullptr;
    orvane::CallbackSlot<std::function<void()>> requester_;
};
