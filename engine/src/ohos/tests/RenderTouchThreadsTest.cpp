// Touches on the UI thread, the input controller's callbacks on a work thread (calling back into
// the render as the real one does) and the input controller and overlay swapped on a third thread,
// all at once; then the render released while touches still run in it. Run under ThreadSanitizer.
#include <latch>
#include <thread>

#include "ohos/tests/TouchTestKit.h"

namespace touchtest {
namespace {

// An input controller that reports back into the render from inside its calls, as the real one
// does (an unselect reports the selection gone, a selection reports the new one).
class CallingBackInput : public RecordingInput {
public:
    CallingBackInput(CallLog& log, COrvaneWbRenderOhos& render, std::shared_ptr<IOvShapeObj> shape)
        : RecordingInput(log), render_(render) {
        selectResult = shape;
        segmentResult = {shape};
        regionResult = {shape};
        startResult = shape;
    }
    int onShapeUnselect() override {
        RecordingInput::onShapeUnselect();
        render_.onAllShapeUnselected();
        return 0;
    }
    std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint p) override {
        auto shape = RecordingInput::onShapeSelect(p);
        render_.onShapeSelected({shape});
        return shape;
    }

private:
    COrvaneWbRenderOhos& render_;
};

std::vector<OH_NativeXComponent_TouchEvent> gestureRound(float shift) {
    return {touchEvent({{0, kDown, 60 + shift, 60}}),
            touchEvent({{0, kMove, 70 + shift, 65}}),
            touchEvent({{0, kMove, 70 + shift, 65}, {1, kDown, 200, 100}}),
            touchEvent({{0, kMove, 90 + shift, 70}, {1, kMove, 240, 120}}),
            touchEvent({{0, kUp, 90 + shift, 70}, {1, kMove, 240, 120}}),
            touchEvent({{1, kUp, 240, 120}}),
            touchEvent({{0, kDown, 80, 80}}),
            touchEvent({{0, kUp, 80, 80}})};
}

TEST_F(TouchFixture, TouchesCallbacksAndRebindingTogether) {
    constexpr int kRounds = 150;
    auto shape = std::make_shared<overlaytest::RegionShape>(kOvDrawRect, OvRectRgn{50, 50, 100, 100}, "S");
    auto first = std::make_shared<CallingBackInput>(log, *render, shape);
    auto second = std::make_shared<CallingBackInput>(log, *render, shape);
    RecordingOverlay other{log};
    render->setExternalController(first);
    useOverlay();
    std::latch start(3);

    std::thread ui([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kRounds; ++i)
            for (const auto& event : gestureRound(static_cast<float>(i % 7))) {
                zv::platform::queueTouchEvent(host.component, event);
                zv::platform::fireTouchEvent(host.component, host.window);
            }
    });
    std::thread work([&] {
        start.arrive_and_wait();
        const int32_t tools[] = {1, 4, 10, 11, 14, 18, 3, 21, 15, 2};
        for (int i = 0; i < kRounds; ++i) {
            render->onShapeDrawTypeChanged(static_cast<OvWbDrawType>(tools[i % 10]));
            render->onFontSizeChanged(static_cast<uint32_t>(10 + i));
            render->onShapeSelected({shape});
            render->onCursorUpdated(overlaytest::cursor("peer", "Peer", 40, 50, kOrvaneCursorDraw, kOrvaneAlignLeft));
            if (i % 9 == 0) render->onRoleTypeChanged(i % 2 == 0 ? kOrvaneRoleViewer : kOrvaneRoleUser);
            render->onShapeStateChanged(shape, i % 3 == 0);
        }
    });
    std::thread binder([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kRounds; ++i) {
            render->setExternalController(i % 2 == 0 ? second : first);
            render->setLabelRender(i % 3 == 0 ? static_cast<OrvaneWbLabelRenderDelegate*>(&other) : &overlay);
            render->enableMultiSelect(i % 2 == 0);
        }
    });
    ui.join();
    work.join();
    binder.join();
    render->setLabelRender(nullptr);
    EXPECT_FALSE(log.take().empty());
}

// The render goes while a touch on the UI thread still runs in it: the touch finishes first.
TEST_F(TouchFixture, TheRenderIsReleasedWhileATouchRunsInIt) {
    std::latch inTouch(1), released(1);
    class BlockingInput : public RecordingInput {
    public:
        BlockingInput(CallLog& log, std::latch& inTouch, std::latch& released)
            : RecordingInput(log), inTouch_(inTouch), released_(released) {}
        std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType type, OvPoint p) override {
            inTouch_.count_down();
            released_.wait();  // the render is unbound and dropped meanwhile
            return RecordingInput::onShapeDrawStart(type, p);
        }

    private:
        std::latch& inTouch_;
        std::latch& released_;
    };
    auto blocking = std::make_shared<BlockingInput>(log, inTouch, released);
    render->setExternalController(blocking);
    setTool(4);
    std::thread ui([&] {
        zv::platform::queueTouchEvent(host.component, touchEvent({{0, kDown, 10, 10}}));
        zv::platform::fireTouchEvent(host.component, host.window);
    });
    inTouch.wait();
    std::weak_ptr<TouchRender> gone = render;
    view->setWbRender(nullptr);
    render.reset();
    EXPECT_FALSE(gone.expired());  // the touch still holds it
    released.count_down();
    ui.join();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"start 4 10,10"}));
    render = std::make_shared<TouchRender>(log);  // for the fixture's tear-down
}

}  // namespace
}  // namespace touchtest
