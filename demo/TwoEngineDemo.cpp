/*
 * Runs two whiteboard engines in one process and checks, from pixels, that a stroke drawn on one
 * appears in the other's window. Each DemoParticipant owns a cache directory, a host sink, two
 * DemoComponent windows and an engine; an engine's outgoing messages wait in its sink until
 * relay() passes them to the other engine's onDataReceived. runTwoEngineDemo draws a sine wave
 * through A's input controller, relays both ways while polling B's presented frames, then writes
 * both windows' last frames as PNG files.
 */
#include "TwoEngineDemo.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DemoConsole.h"
#include "DemoHostSink.h"
#include "ace/xcomponent/xcomponent_control.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "native_window/native_window_control.h"
#include "ohos/OrvaneWbRenderHost.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/StbCodec.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
// Per-frame wait inside waitForStroke, and the total budget of the relay loop for B.
constexpr auto kFrameWait = 10s;

// The host's callback table: every XComponent callback goes to the render host's entry points.
OH_NativeXComponent_Callback& forwardingCallbacks() {
    // A function-local static, so the address registered for every component stays valid for the
    // whole process; the lambdas capture nothing and so convert to the plain function pointers the
    // struct holds.
    static OH_NativeXComponent_Callback table{
        [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceCreated(c, w); },
        [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceChanged(c, w); },
        [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceDestroyed(c, w); },
        [](OH_NativeXComponent* c, void* w) { onOrvaneTouchEvent(c, w); },
    };
    return table;
}

// One XComponent the host declares, with the native window of its surface.
class DemoComponent {
public:
    explicit DemoComponent(const std::string& id)
        : component_(zv::platform::createXComponent(id)), window_(zv::platform::createNativeWindow(kWidth, kHeight)) {
        // fireSurfaceCreated comes last, after the surface size, the callback table and
        // initOrvaneRender are in place.
        zv::platform::setXComponentSurfaceSize(component_, window_, kWidth, kHeight);
        OH_NativeXComponent_RegisterCallback(component_, &forwardingCallbacks());
        initOrvaneRender(component_);
        zv::platform::fireSurfaceCreated(component_, window_);
    }
    ~DemoComponent() {
        // The window goes only after its surface-destroyed callback has returned.
        zv::platform::fireSurfaceDestroyed(component_, window_);
        zv::platform::destroyNativeWindow(window_);
        // The component goes last, after its window.
        zv::platform::destroyXComponent(component_);
    }
    DemoComponent(const DemoComponent&) = delete;
    DemoComponent& operator=(const DemoComponent&) = delete;

    OHNativeWindow* window() const { return window_; }

private:
    OH_NativeXComponent* component_;
    OHNativeWindow* window_;
};

// One participant: an engine, its window pair ("<id>" and "<id>-kelvo-label") and its host sink.
class DemoParticipant {
public:
    DemoParticipant(const std::string& windowId, const std::string& node, const std::filesystem::path& cacheDir)
        : windowId_(windowId), board_(windowId), overlay_(windowId + "-kelvo-label") {
        std::filesystem::create_directories(cacheDir);
        cache_.setLocalTempPath(cacheDir.string().c_str());
        OrvaneWbEngineConfig config;
        config.id = "demo-board";
        config.opaque = true;
        config.renderLocal = true;  // draw every shape on the page, received ones included
        engine_ = createOrvaneWbEngine(config, &cache_, nullptr, &sink_);
        if (engine_ == nullptr) return;
        // ok_ is true only when every call returns 0 and a controller comes back; && stops at the
        // first failure, leaving later steps undone while the engine still exists for the
        // destructor.
        ok_ = engine_->setUserName({"user-" + node, "demo"}, ("Participant " + node).c_str()) == 0 &&
              engine_->onWhiteboardJoined("demo-channel", node) == 0 && engine_->addWhiteBoardView(windowId_) == 0 &&
              engine_->setWhiteboardViewSize({kWidth, kHeight}) == 0 &&
              engine_->getWbExternalController(&input_) == 0 && input_ != nullptr;
    }
    ~DemoParticipant() {
        // Runs before any member is destroyed, so the view is removed and the engine destroyed
        // while windows, sink and cache still exist.
        if (engine_ == nullptr) return;
        engine_->removeWhiteBoardView(windowId_);
        destroyOrvaneWbEngine(engine_);
    }
    DemoParticipant(const DemoParticipant&) = delete;
    DemoParticipant& operator=(const DemoParticipant&) = delete;

    bool ok() const { return ok_; }
    // engine() and input() dereference unchecked; call them only when ok() is true.
    IOrvaneWbEngine& engine() { return *engine_; }
    IOrvaneWbExternalController& input() { return *input_; }
    DemoHostSink& sink() { return sink_; }
    OHNativeWindow* window() const { return board_.window(); }

private:
    std::string windowId_;
    orvane::OrvaneCacheMgr cache_;
    DemoHostSink sink_;
    DemoComponent board_;
    DemoComponent overlay_;
    IOrvaneWbEngine* engine_ = nullptr;
    IOrvaneWbExternalController* input_ = nullptr;
    bool ok_ = false;
};

// The signalling service's part: whatever one participant sent reaches the other.
size_t relay(DemoParticipant& from, DemoParticipant& to) {
    size_t delivered = 0;
    // Each taken message is offered once; a message onDataReceived rejects is not retried, and
    // only those returning 0 are counted.
    for (std::string& message : from.sink().takeOutgoing()) {
        if (to.engine().onDataReceived(reinterpret_cast<unsigned char*>(message.data()),
                                       static_cast<int>(message.size())) == 0)
            ++delivered;
    }
    return delivered;
}

// A wave across the board, in view pixels.
std::vector<OvPoint> strokePoints() {
    std::vector<OvPoint> points;
    for (int i = 0; i <= 60; ++i)
        points.push_back({60.0f + i * 8.5f, 200.0f + 90.0f * std::sin(i * 0.16f)});
    return points;
}

// Whether the frame shows ink (a pixel well darker than the white board) near every tenth point.
bool showsStroke(const zv::platform::PresentedFrame& frame, const std::vector<OvPoint>& points) {
    // Frame number 0 means nothing has been presented yet.
    if (frame.number == 0) return false;
    auto darkNear = [&](OvPoint p) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = static_cast<int>(p.x) + dx;
                const int y = static_cast<int>(p.y) + dy;
                // Near the edges only the part of the 7x7 box inside the frame is checked.
                if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                const uint8_t* px = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
                // Dark means an RGB sum below 384, an average under 128; white paper sums to 765.
                if (px[0] + px[1] + px[2] < 3 * 128) return true;
            }
        return false;
    };
    // Samples points 0, 10, …, 60, seven in all; one sample without ink rejects the frame.
    for (size_t i = 0; i < points.size(); i += 10)
        if (!darkNear(points[i])) return false;
    return true;
}

// Waits for a frame the window presents that shows the stroke; the last frame seen otherwise.
zv::platform::PresentedFrame waitForStroke(OHNativeWindow* window, const std::vector<OvPoint>& points) {
    zv::platform::PresentedFrame frame = zv::platform::presentedFrame(window);
    while (!showsStroke(frame, points)) {
        // Waits for the frame after the current one; a timeout ends the loop with the last frame
        // seen, which the caller still writes.
        if (!zv::platform::waitForPresentedFrame(window, frame.number + 1, kFrameWait)) break;
        frame = zv::platform::presentedFrame(window);
    }
    return frame;
}

bool writeFrame(const zv::platform::PresentedFrame& frame, const std::filesystem::path& path) {
    if (frame.number == 0) return false;
    // The PNG writer returns 0 on failure.
    if (orvane::stbcodec::writePng(path.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                                   frame.width * 4) == 0)
        return false;
    demoOut("zorvi_demo: wrote %s\n", std::filesystem::absolute(path).string().c_str());
    return true;
}

int fail(const char* what) {
    demoErr("zorvi_demo: two engines: %s\n", what);
    return 1;
}

}  // namespace

int runTwoEngineDemo(const std::filesystem::path& out) {
    // Both participants exist before drawing so B can receive A's messages; they are destroyed in
    // reverse order, B first.
    DemoParticipant a("wbA", "nodeA", out / "cache-A");
    DemoParticipant b("wbB", "nodeB", out / "cache-B");
    if (!a.ok() || !b.ok()) return fail("an engine could not be set up");

    // A draws through its input controller, as the render does for a finger on A's window.
    const std::vector<OvPoint> points = strokePoints();
    IOrvaneWbExternalController& pen = a.input();
    if (!pen.onShapeDrawStart(kOvDrawPen, points.front())) return fail("A could not start a stroke");
    // Relaying after each point hands B the stroke while it is being drawn, not only at its end.
    for (size_t i = 1; i < points.size(); ++i) {
        pen.onShapeDrawInProgress(points[i], false);
        relay(a, b);
    }
    if (pen.onShapeDrawEnd(points.back()) != 0) return fail("A could not end its stroke");

    // Relay until B's window presents the stroke.
    zv::platform::PresentedFrame inB = zv::platform::presentedFrame(b.window());
    const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
    // Each round relays both ways, then waits up to 100ms for a newer B frame; the whole loop
    // stops at kFrameWait.
    while (!showsStroke(inB, points) && std::chrono::steady_clock::now() < deadline) {
        relay(a, b);
        relay(b, a);
        zv::platform::waitForPresentedFrame(b.window(), inB.number + 1, 100ms);
        inB = zv::platform::presentedFrame(b.window());
    }
    // Checked again because the loop can also end on the deadline.
    const bool shown = showsStroke(inB, points);
    const zv::platform::PresentedFrame inA = waitForStroke(a.window(), points);
    // Both frames are written before B's result is judged, so a failing picture still reaches
    // disk.
    if (!writeFrame(inB, out / "two_engines_wbB.png") || !writeFrame(inA, out / "two_engines_wbA.png"))
        return fail("no presented frame to write");
    if (!shown) return fail("B's window never showed A's stroke");
    demoOut("zorvi_demo: A's stroke shown in B's window (frame %llu)\n", static_cast<unsigned long long>(inB.number));
    return 0;
}
