// The render's drawing passes: the dirty flag that collapses bursts of notifications into one pass,
// and the drawing backend the controller draws through. Passes and clean-ups run on the render
// thread; markDirty() is called from any thread.
#pragma once

#include <atomic>
#include <memory>

class IOrvaneWbController;
class IOvGraphicsDraw;
class OrvaneEglSurface;

class OrvaneFrameDrawer {
public:
    // logTag is the address written in the log lines (the render's).
    explicit OrvaneFrameDrawer(const void* logTag);
    ~OrvaneFrameDrawer();
    OrvaneFrameDrawer(const OrvaneFrameDrawer&) = delete;
    OrvaneFrameDrawer& operator=(const OrvaneFrameDrawer&) = delete;

    void markDirty() { dirty_.store(true); }
    bool dirty() const { return dirty_.load(); }

    // What a pass did with the picture.
    enum class Pass {
        kUpToDate,  // not dirty: nothing to draw
        kShown,     // drawn and presented (or nothing to draw with: no controller bound)
        kNotShown,  // no current context, or the present failed: the picture is still dirty
    };

    // One pass: nothing when the picture is not dirty; otherwise clears the flag before the
    // controller draws (so a pass the controller asks for while drawing comes next), lets the
    // controller draw into the surface at the given size and presents the frame. Without a current
    // context the flag stays set; with a failed present it is set again.
    Pass drawPass(OrvaneEglSurface& surface, IOrvaneWbController* controller, int width, int height);
    // Releases the controller's GL objects of the backend, clears the surface and deletes the
    // backend (the next pass makes a new one). False when the context cannot be made current: the
    // backend and its objects are then kept in the context.
    bool cleanGL(OrvaneEglSurface& surface, IOrvaneWbController* controller);
    // Deletes a backend that cleanGL could not release; for the end of the context's life.
    void dropBackend();

private:
    IOvGraphicsDraw* backend();

    const void* tag_;
    std::atomic<bool> dirty_{true};
    std::unique_ptr<IOvGraphicsDraw> backend_;
};
