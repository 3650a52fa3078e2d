#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ohos/COrvaneWbLabelRenderOhos.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/IOrvaneWbRender.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"
#include "XComponentHostKit.h"

namespace {

using xctest::RecordingRender;
using Calls = std::vector<std::string>;

void* const kWindow = reinterpret_cast<void*>(uintptr_t{0x1000});

OH_NativeXComponent_TouchEvent touchAt(float x, float y) {
    OH_NativeXComponent_TouchEvent event{};
    event.x = x;
    event.y = y;
    return event;
}

struct ReplayCase {
    const char* name;
    bool surface;
    uint32_t width, height;
    bool overlay;
    Calls expected;
};

// What reaches the view before a render is bound is handed to the render in the order surface,
// size, overlay render, whatever order it arrived in; a size with a zero side is not handed on.
TEST(XComponentView, ReplaysWhatCameBeforeTheRenderInOrder) {
    const ReplayCase cases[] = {
        {"all three", true, 800, 600, true, {"surface W", "size 800x600", "overlay O"}},
        {"zero width", true, 0, 600, true, {"surface W", "overlay O"}},
        {"zero height", false, 800, 0, false, {}},
        {"size only", false, 320, 200, false, {"size 320x200"}},
        {"overlay only", false, 0, 0, true, {"overlay O"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<COrvaneWbXComponentView>();
        view->initialize("replay");
        auto overlay = std::make_shared<COrvaneWbLabelRenderOhos>();
        // Arrival order: overlay first, then size, then surface.
        if (c.overlay) view->setLabelRender(overlay);
        view->setRenderSize(c.width, c.height);
        if (c.surface) view->onSurfaceReady(kWindow);
        auto render = std::make_shared<RecordingRender>();
        render->nameObject(kWindow, "W");
        render->nameObject(static_cast<OrvaneWbLabelRenderDelegate*>(overlay.get()), "O");
        view->setWbRender(render);
        EXPECT_EQ(render->calls(), c.expected);
        view->setWbRender(nullptr);
    }
}

TEST(XComponentView, ForwardsAtOnceOnceBoundAndNothingAfterUnbinding) {
    auto view = std::make_shared<COrvaneWbXComponentView>();
    auto render = std::make_shared<RecordingRender>();
    auto overlay = std::make_shared<COrvaneWbLabelRenderOhos>();
    render->nameObject(kWindow, "W");
    render->nameObject(static_cast<OrvaneWbLabelRenderDelegate*>(overlay.get()), "O");
    view->setWbRender(render);
    view->onSurfaceReady(kWindow);
    view->setRenderSize(640, 480);
    view->setLabelRender(overlay);
    view->setLabelRender(nullptr);
    view->setLabelRender(overlay);
    view->dispatchTouchEvent(touchAt(5, 7));
    view->onSurfaceDestroyed();
    EXPECT_EQ(render->calls(), (Calls{"surface W", "size 640x480", "overlay O", "overlay none", "overlay O",
                                      "touch 5,7", "surface gone"}));

    // Unbinding takes the overlay render off the render; nothing reaches it afterwards.
    render->forget();
    view->setWbRender(nullptr);
    view->onSurfaceReady(kWindow);
    view->dispatchTouchEvent(OH_NativeXComponent_TouchEvent{});
    EXPECT_EQ(render->calls(), Calls{"overlay none"});
    EXPECT_FALSE(view->hasWbRender());
}

struct UnbindCase {
    const char* name;
    bool surface;
    bool replaced;  // another render is bound in its place
    Calls previous;
    Calls next;
};

// A render that lets go of a view holding a surface gives the surface up within the unbinding:
// the engine may release its render while the host already destroys the window, and once the
// host's surface-destroyed callback has returned (finding no render) the window must not be used.
TEST(XComponentView, AnUnboundRenderGivesUpTheViewsSurface) {
    const UnbindCase cases[] = {
        {"unbound with a surface", true, false, {"surface W", "overlay none", "surface gone"}, {}},
        {"unbound without a surface", false, false, {"overlay none"}, {}},
        {"replaced with a surface", true, true, {"surface W", "overlay none", "surface gone"}, {"surface W"}},
        {"replaced without a surface", false, true, {"overlay none"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<COrvaneWbXComponentView>();
        auto previous = std::make_shared<RecordingRender>();
        auto next = std::make_shared<RecordingRender>();
        previous->nameObject(kWindow, "W");
        next->nameObject(kWindow, "W");
        view->setWbRender(previous);
        if (c.surface) view->onSurfaceReady(kWindow);
        view->setWbRender(c.replaced ? next : nullptr);
        // The host's surface callback after the unbinding reaches the render bound now, if any.
        EXPECT_EQ(previous->calls(), c.previous);
        EXPECT_EQ(next->calls(), c.next);
        view->setWbRender(nullptr);
    }
}

// A pen-down on the UI thread waits inside the render for the engine's work loop while that loop
// destroys the render. The release must not wait for the touch, and the render must outlive it.
TEST(XComponentView, RenderReleasedOnTheWorkLoopWhileATouchWaitsForThatLoop) {
    const std::string id = "touch-release";
    auto registry = OrvaneWbRenderMgrOhos::instance();
    auto view = registry->createXComponentView(id);
    std::atomic<int> destroyed{0};
    IOrvaneWbRender* engineRender = nullptr;
    std::promise<void> touchEntered;
    std::promise<void> loopDrained;
    std::shared_future<void> drained = loopDrained.get_future().share();
    {
        auto render = std::make_shared<RecordingRender>(&destroyed);
        render->onTouch = [&] {
            touchEntered.set_value();
            drained.wait();  // the work loop must get past the release
        };
        ASSERT_EQ(registry->bindRender(id, render), view);
        view->setWbRender(render);
        engineRender = render.get();
    }
    std::thread workLoop([&] {
        touchEntered.get_future().wait();
        destroyOrvaneWbRender(engineRender);
        EXPECT_EQ(engineRender, nullptr);
        // Still in use by the touch: not destroyed yet.
        EXPECT_EQ(destroyed.load(), 0);
        loopDrained.set_value();
    });
    view->dispatchTouchEvent(OH_NativeXComponent_TouchEvent{});
    workLoop.join();
    EXPECT_EQ(destroyed.load(), 1);  // went with the touch's reference
    EXPECT_FALSE(view->hasWbRender());
    registry->disposeXComponentView(id);
}

}  // namespace
