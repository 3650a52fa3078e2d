// Shared pieces of the render's tests: a controller whose pass clears the frame to its colour, a
// stand-in window per test, the render made as the engine makes it, and readers of what the window
// presented and what the render logged.
#pragma once

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "downloads/tests/LogCapture.h"
#include "egl_window_shim_control.h"
#include "foundation/CallbackSlot.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "undo/tests/NullWbController.h"

namespace rendertest {

using namespace std::chrono_literals;

// Generous bound for something that happens at once; only a hang reaches it.
constexpr auto kHangLimit = 30s;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

inline Rgba pixelAt(const zv::platform::PresentedFrame& frame, int x, int y) {
    const uint8_t* p = frame.rgba.data() + (static_cast<size_t>(y) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Opens once; a pass held at it waits inside the controller's draw.
class Gate {
public:
    void arm() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        held_ = false;
    }
    // Called by the pass: waits while armed.
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!armed_) return;
        held_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !armed_; });
    }
    bool waitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, kHangLimit, [this] { return held_; });
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = false;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool armed_ = false;
    bool held_ = false;
};

// A controller whose drawing pass clears the frame to its colour. It reports changes through the
// object-update observer the render installs, as the real controller does (with no lock held, and
// waiting for reports in flight when the observer is replaced).
class ColourController : public undotest::NullWbController {
public:
    explicit ColourController(Rgba colour) : colour_(colour) {}

    void draw(void*) override {
        gate.pass();
        const Rgba c = colour();
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threadName_ = name;
        }
        passes_.fetch_add(1);
        // A picture still pending asks for the next pass from inside this one.
        if (morePasses_.load() > 0) {
            morePasses_.fetch_sub(1);
            notifyChange();
        }
    }
    void clearDraw(void*) override { clears_.fetch_add(1); }
    void setObjUpdateObserver(std::function<void()> observer) override { observer_.set(std::move(observer)); }
    OrvaneRoleType getUserRole() override { return kOrvaneRoleViewer; }
    int setWhiteboardViewSize(OvSize size) override {
        std::lock_guard<std::mutex> lock(mutex_);
        viewSize_ = size;
        return 0;
    }

    // A change of the picture, reported to the render.
    void notifyChange() {
        observer_.call([](const std::function<void()>& observer) { observer(); });
    }
    bool hasObserver() { return observer_.has(); }
    void setColour(Rgba c) {
        std::lock_guard<std::mutex> lock(mutex_);
        colour_ = c;
    }
    Rgba colour() {
        std::lock_guard<std::mutex> lock(mutex_);
        return colour_;
    }
    // The next `n` passes each ask for one more pass while they draw.
    void requestMorePasses(int n) { morePasses_ = n; }
    int passes() const { return passes_.load(); }
    int clears() const { return clears_.load(); }
    std::string threadName() {
        std::lock_guard<std::mutex> lock(mutex_);
        return threadName_;
    }
    OvSize viewSize() {
        std::lock_guard<std::mutex> lock(mutex_);
        return viewSize_;
    }

    Gate gate;

private:
    std::mutex mutex_;
    Rgba colour_;
    std::string threadName_;
    OvSize viewSize_{0, 0};
    std::atomic<int> passes_{0};
    std::atomic<int> clears_{0};
    std::atomic<int> morePasses_{0};
    orvane::CallbackSlot<std::function<void()>> observer_;
};

inline OrvaneWbRenderProp xcomponentProp() {
    OrvaneWbRenderProp prop;
    prop.opaque = 1;
    prop.visible = 1;
    prop.handleIsId = 1;
    return prop;
}

// A render made and configured as the engine makes one for an XComponent window.
inline std::unique_ptr<COrvaneWbRenderOhos> makeRender(const std::shared_ptr<IOrvaneWbController>& controller,
                                                       int width, int height) {
    static int hostView = 0;  // the host's view object is only passed through
    auto render = std::make_unique<COrvaneWbRenderOhos>();
    EXPECT_EQ(render->initialize(&hostView, xcomponentProp(), nullptr), 0);
    render->registerXComponentCallback("wb-view");
    render->setController(controller);
    render->setRenderSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return render;
}

// The text of a log line of one render: its address, then the text.
inline std::string lineOf(const void* render, const std::string& text) {
    std::ostringstream out;
    out << "[" << render << "] " << text;
    return out.str();
}

inline bool waitForFrame(OHNativeWindow* window, uint64_t number) {
    return zv::platform::waitForPresentedFrame(window, number, std::chrono::duration_cast<std::chrono::milliseconds>(kHangLimit));
}

// A stand-in window destroyed at the end of its scope; renders drawing into it are declared after
// it, so they go first.
struct OwnedWindow {
    OwnedWindow(int32_t width, int32_t height) : window(zv::platform::createNativeWindow(width, height)) {}
    ~OwnedWindow() { zv::platform::destroyNativeWindow(window); }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;
    OHNativeWindow* window;
};

// A test with its own stand-in window and nothing injected into EGL. Each test ends with no window
// surface and no context left.
class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        zv::platform::resetEglShimFailures();
        window = zv::platform::createNativeWindow(kWidth, kHeight);
    }
    void TearDown() override {
        if (render) {
            render->onSurfaceDestroyed();
            render.reset();
        }
        zv::platform::resetEglShimFailures();
        EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
        EXPECT_EQ(zv::platform::eglShimContextCount(), 0);
        zv::platform::destroyNativeWindow(window);
    }
    uint64_t frameNumber() { return zv::platform::presentedFrame(window).number; }
    Rgba centre() {
        const auto frame = zv::platform::presentedFrame(window);
        return pixelAt(frame, frame.width / 2, frame.height / 2);
    }

    LogCapture logs;
    OHNativeWindow* window = nullptr;
    std::unique_ptr<COrvaneWbRenderOhos> render;
};

}  // namespace rendertest
