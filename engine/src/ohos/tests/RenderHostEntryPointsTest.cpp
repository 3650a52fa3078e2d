/*
 * Drives the host entry points through HostComponent (init, create, resize, touch, destroy) and
 * checks the OrvaneWbRenderMgrOhos registry, which keeps one view per id and pairs an id ending in
 * "-kelvo-label" with the whiteboard view of the id before it. A render is bound to a view with
 * bindRender and setWbRender, receives that view's surface, size and touch events as records, and
 * is freed with destroyOrvaneWbRender. A view goes once its surface is lost and no render holds
 * it. The registry is one shared instance, so the tests use their own ids and destroy the
 * components they start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "downloads/tests/LogCapture.h"
#include "ohos/COrvaneWbLabelRenderOhos.h"
#include "ohos/COrvaneWbLabelXComponentView.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/IOrvaneWbRender.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"
#include "XComponentHostKit.h"

namespace {

using namespace zv::platform;
using xctest::HostComponent;
using xctest::RecordingRender;
using Calls = std::vector<std::string>;

// Every test reads and changes this one shared registry.
std::shared_ptr<OrvaneWbRenderMgrOhos> registry() { return OrvaneWbRenderMgrOhos::instance(); }

// Binds a recording render to the view under id, as the factory binds the engine's render.
// The window, when given, is named "W" in the render's records.
std::shared_ptr<RecordingRender> bindRecording(const std::string& id, std::atomic<int>* destroyed = nullptr,
                                               const void* window = nullptr) {
    // When a counter is given, the test reads it afterwards to see the render destroyed exactly
    // once.
    auto render = std::make_shared<RecordingRender>(destroyed);
    if (window != nullptr) render->nameObject(window, "W");
    // Gives null when no view is registered under id, and the render is then returned as null so
    // callers can test for it.
    auto view = registry()->bindRender(id, render);
    // Binding after the surface exists still records "surface W" and the size first, so the view
    // hands its live surface to a render set on it.
    if (view) view->setWbRender(render);
    return view ? render : nullptr;
}

void release(const std::shared_ptr<RecordingRender>& render) {
    // The entry point takes the engine's interface pointer, so the recording render goes through
    // it as a render made by the factory would.
    IOrvaneWbRender* engineRender = render.get();
    destroyOrvaneWbRender(engineRender);
}

TEST(RenderHostEntryPoints, PairsAViewAndItsOverlayInEitherOrder) {
    // The pair must form whichever of the two components the host initialises first.
    for (const bool overlayFirst : {false, true}) {
        SCOPED_TRACE(overlayFirst ? "overlay first" : "whiteboard first");
        const std::string id = overlayFirst ? "pairA" : "pairB";
        HostComponent board(id, 64, 48);
        HostComponent overlay(id + "-kelvo-label", 64, 48);
        if (overlayFirst) overlay.init();
        board.init();
        if (!overlayFirst) overlay.init();
        auto view = registry()->getXComponentView(id);
        auto label = registry()->getLabelXComponentView(id + "-kelvo-label");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->getLabelRender(), nullptr);
        // The whiteboard view holds the very render its overlay view made.
        EXPECT_EQ(view->getLabelRender(), label->getLabelRender());
        // The overlay id names no whiteboard view, and the whiteboard id no overlay view.
        EXPECT_EQ(registry()->getXComponentView(id + "-kelvo-label"), nullptr);
        EXPECT_EQ(registry()->getLabelXComponentView(id), nullptr);
        overlay.destroy();
        board.destroy();
        EXPECT_EQ(registry()->getXComponentView(id), nullptr);
        EXPECT_EQ(registry()->getLabelXComponentView(id + "-kelvo-label"), nullptr);
    }
}

TEST(RenderHostEntryPoints, SuffixAloneIsAWhiteboardAndASecondInitKeepsTheFirstView) {
    HostComponent suffix("-kelvo-label", 32, 32);
    suffix.init();
    auto first = registry()->getXComponentView("-kelvo-label");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry()->getLabelXComponentView("-kelvo-label"), nullptr);
    // Initialising an id twice must not replace the view already bound under it.
    suffix.init();
    EXPECT_EQ(registry()->getXComponentView("-kelvo-label"), first);
    suffix.destroy();
}

TEST(RenderHostEntryPoints, SurfaceEventsReachTheBoundRender) {
    HostComponent board("events", 200, 100);
    board.init();
    board.create();
    auto render = bindRecording("events", nullptr, board.window);
    ASSERT_NE(render, nullptr);
    board.resize(300, 150);
    board.touch(12, 34);
    // Creating at 200x100 gives the surface and its size, resizing gives "size 300x150", and the
    // touch gives "touch 12,34".
    EXPECT_EQ(render->calls(), (Calls{"surface W", "size 200x100", "size 300x150", "touch 12,34"}));
    board.destroy();
    release(render);
}

struct TouchCase {
    const char* name;
    std::function<void(HostComponent& board, HostComponent& overlay)> fire;
};

TEST(RenderHostEntryPoints, TouchesThatReachNothing) {
    HostComponent board("touchy", 64, 64);
    HostComponent overlay("touchy-kelvo-label", 64, 64);
    HostComponent other("elsewhere", 64, 64);
    board.init();
    overlay.init();
    board.create();
    auto render = bindRecording("touchy");
    ASSERT_NE(render, nullptr);
    // Each case fires an event that must leave no record starting with "touch" on the bound
    // render.
    const TouchCase cases[] = {
        {"a touch on the overlay", [](HostComponent&, HostComponent& o) { o.touch(1, 1); }},
        {"the touch event cannot be read",
         [](HostComponent& b, HostComponent&) {
             // The read is failed only for this call and set back to success, so the cases after
             // it read their events again.
             setXComponentResult(b.component, XComponentCall::GetTouchEvent, OH_NATIVEXCOMPONENT_RESULT_FAILED);
             b.touch(2, 2);
             setXComponentResult(b.component, XComponentCall::GetTouchEvent, OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
         }},
        {"a null window", [](HostComponent& b, HostComponent&) { onOrvaneTouchEvent(b.component, nullptr); }},
        {"a null component", [](HostComponent& b, HostComponent&) { onOrvaneTouchEvent(nullptr, b.window); }},
        {"an id never initialised", [&other](HostComponent&, HostComponent&) { other.touch(3, 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render->forget();
        c.fire(board, overlay);
        // rfind with position 0 tests only for a record that begins with "touch".
        for (const auto& call : render->calls()) EXPECT_EQ(call.rfind("touch", 0), std::string::npos) << call;
    }
    // An event forwarded with a window other than the one it was fired for reaches nothing.
    board.touch(9, 9);
    // Clears the 9,9 record. The component still holds that event, so the forward with the
    // matching window below reads it again.
    render->forget();
    onOrvaneTouchEvent(board.component, other.window);
    EXPECT_TRUE(render->calls().empty());
    onOrvaneTouchEvent(board.component, board.window);
    EXPECT_EQ(render->calls(), Calls{"touch 9,9"});
    board.destroy();
    release(render);
}

TEST(RenderHostEntryPoints, SurfaceEventsWithoutAViewOrSizeAreLoggedAndDropped) {
    LogCapture log;
    HostComponent stray("stray", 16, 16);
    // "stray" was never initialised, so there is no view and both surface events are only logged.
    stray.create();
    EXPECT_EQ(log.count("OnSurfaceCreatedCB not find render for id:stray"), 1u);
    stray.resize(20, 20);
    EXPECT_EQ(log.count("OnSurfaceChangedCB not find render for id:stray"), 1u);
    stray.destroy();

    HostComponent sized("sized", 16, 16);
    sized.init();
    auto render = bindRecording("sized");
    // When the size cannot be read, create is dropped whole: the render gets neither the surface
    // nor a size.
    setXComponentResult(sized.component, XComponentCall::GetSize, OH_NATIVEXCOMPONENT_RESULT_FAILED);
    sized.create();
    EXPECT_EQ(log.count("OnSurfaceCreatedCB GetXComponentSize failed"), 1u);
    EXPECT_TRUE(render->calls().empty());
    setXComponentResult(sized.component, XComponentCall::GetSize, OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
    sized.destroy();
    release(render);
}

TEST(RenderHostEntryPoints, FactoryRefusesUnknownIdsAndNodeHandles) {
    char id[] = "never-initialised";
    OrvaneWbRenderProp prop;
    // With handleIsId set, the handle is read as an id string; an unknown id and a null handle
    // both give no render.
    prop.handleIsId = 1;
    EXPECT_EQ(createOrvaneWbRender(id, prop, nullptr), nullptr);
    EXPECT_EQ(createOrvaneWbRender(nullptr, prop, nullptr), nullptr);
    prop.handleIsId = 0;
    int node = 0;
    // A handle that is not an id is refused too.
    EXPECT_EQ(createOrvaneWbRender(&node, prop, nullptr), nullptr);
    IOrvaneWbRender* none = nullptr;
    // Destroying a null render is accepted and leaves the pointer null.
    destroyOrvaneWbRender(none);
    EXPECT_EQ(none, nullptr);
}

// The app goes to the background and comes back: the XComponent's surface is destroyed and made
// again, and the host does not remove and re-add the window.
TEST(RenderHostEntryPoints, ASurfaceThatReturnsShowsTheBoundRenderAgain) {
    std::atomic<int> destroyed{0};
    HostComponent board("comeback", 120, 80);
    board.init();
    board.create();
    auto render = bindRecording("comeback", &destroyed, board.window);
    ASSERT_NE(render, nullptr);
    board.destroy();
    board.create();
    // The lost surface shows as "surface gone", and the new one replays the surface and the same
    // 120x80 size.
    EXPECT_EQ(render->calls(), (Calls{"surface W", "size 120x80", "surface gone", "surface W", "size 120x80"}));

    // Lost again and then the render destroyed: the view goes with it.
    board.destroy();
    release(render);
    render.reset();
    // Only after the surface is gone and the render is destroyed does the view leave the registry.
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(registry()->getXComponentView("comeback"), nullptr);
}

TEST(RenderHostEntryPoints, ARenderDestroyedWhileItsSurfaceLivesLeavesTheViewForTheNext) {
    HostComponent board("readd", 50, 50);
    board.init();
    board.create();
    auto first = bindRecording("readd");
    release(first);
    // The surface is still live, so the view stays for another render.
    ASSERT_NE(registry()->getXComponentView("readd"), nullptr);
    auto second = bindRecording("readd", nullptr, board.window);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->calls(), (Calls{"surface W", "size 50x50"}));
    board.destroy();
    release(second);
    EXPECT_EQ(registry()->getXComponentView("readd"), nullptr);
}

// The overlay's surface goes first: its render is taken off the whiteboard render before the
// overlay view that owns it is dropped, so the overlay render is freed with no pointer left to it.
TEST(RenderHostEntryPoints, OverlayLeavesTheRenderBeforeItsViewGoes) {
    HostComponent board("ovl", 64, 64);
    HostComponent overlay("ovl-kelvo-label", 64, 64);
    board.init();
    overlay.init();
    board.create();
    overlay.create();
    auto render = bindRecording("ovl");
    std::weak_ptr<COrvaneWbLabelRenderOhos> overlayRender =
        registry()->getLabelXComponentView("ovl-kelvo-label")->getLabelRender();
    // Names the overlay render "O" in the records.
    render->nameObject(static_cast<OrvaneWbLabelRenderDelegate*>(overlayRender.lock().get()), "O");
    render->forget();
    overlay.destroy();
    // Losing the overlay's surface detaches its render from the whiteboard render ("overlay none")
    // before that overlay render is freed.
    EXPECT_EQ(render->calls(), Calls{"overlay none"});
    EXPECT_TRUE(overlayRender.expired());
    // The overlay comes back: the host initialises it again and the pair is made again.
    overlay.init();
    overlay.create();
    // After "overlay none", exactly one more record comes in, and it attaches the new overlay
    // render.
    EXPECT_EQ(render->calls().size(), 2u);
    EXPECT_NE(render->calls().back(), "overlay none");
    overlay.destroy();
    board.destroy();
    release(render);
}

// The UI thread adds and removes views while the engine's work thread binds and releases renders.
TEST(RenderHostEntryPoints, RegistryTakesViewsAndRendersFromTwoThreads) {
    constexpr int kRounds = 300;
    std::atomic<bool> done{false};
    std::thread work([&] {
        while (!done.load()) {
            for (const char* id : {"race0", "race1"}) {
                auto render = bindRecording(id);
                // A bind fails while the UI thread has no view under the id, so only a bound
                // render is released.
                if (render) release(render);
            }
        }
    });
    {
        HostComponent a("race0", 8, 8);
        HostComponent b("race1", 8, 8);
        for (int i = 0; i < kRounds; ++i) {
            a.init();
            b.init();
            a.create();
            b.create();
            a.destroy();
            b.destroy();
        }
    }
    // The work thread stops only after the UI loop has destroyed both components for the last
    // time.
    done = true;
    work.join();
    // Both views lost their surfaces last; once no render is bound any more they are gone.
    EXPECT_EQ(registry()->getXComponentView("race0"), nullptr);
    EXPECT_EQ(registry()->getXComponentView("race1"), nullptr);
}

}  // namespace
