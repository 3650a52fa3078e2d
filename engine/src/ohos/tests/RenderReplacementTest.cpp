// One render replacing another on the same controller and input controller (a window removed and
// added again, two host threads adding and removing): whichever order the old render goes in, the
// new one keeps the registrations it made, presents later changes and follows later tool reports.
#include <atomic>

#include "foundation/CallbackSlot.h"
#include "input/tests/NullExternalController.h"
#include "ohos/tests/RenderTestKit.h"

namespace rendertest {
namespace {

constexpr Rgba kTeal{0, 128, 128, 255};
constexpr Rgba kOrange{255, 128, 0, 255};

// A controller whose user may draw (the kit's controller is a viewer's, who acts as the selection tool).
class PresenterController : public ColourController {
public:
    using ColourController::ColourController;
    OrvaneRoleType getUserRole() override { return kOrvaneRoleUser; }
};

// An input controller that keeps the render's callback and reports tool changes through it.
class ToolInput : public inputtest::NullExternalController {
public:
    void setCallback(Callback* callback) override { callback_.set(callback); }
    OvWbDrawType getDrawType() override { return tool_.load(); }
    int setDrawType(OvWbDrawType type) override {
        tool_ = type;
        callback_.call([type](Callback* cb) { cb->onShapeDrawTypeChanged(type); });
        return 0;
    }
    bool hasCallback() { return callback_.has(); }

private:
    std::atomic<OvWbDrawType> tool_{kOvDrawUnknown};
    orvane::CallbackSlot<Callback*> callback_;
};

// A render bound to the controllers, then `next` bound to the same ones, as the engine configures a
// replacement before it lets the old render go; returns the old render.
std::unique_ptr<COrvaneWbRenderOhos> bindTwice(const std::shared_ptr<PresenterController>& controller,
                                               const std::shared_ptr<ToolInput>& input,
                                               std::unique_ptr<COrvaneWbRenderOhos>& next, int width, int height) {
    auto old = makeRender(controller, width, height);
    old->setExternalController(input);
    next = makeRender(controller, width, height);
    next->setExternalController(input);
    return old;
}

// The engine's order: the new render is configured, then the one it replaces is destroyed.
TEST_F(RenderTest, ARenderThatReplacesAnotherStaysBoundWhenTheOldOneGoes) {
    auto controller = std::make_shared<PresenterController>(kTeal);
    auto input = std::make_shared<ToolInput>();
    auto old = bindTwice(controller, input, render, kWidth, kHeight);
    old.reset();

    EXPECT_TRUE(controller->hasObserver());
    EXPECT_TRUE(input->hasCallback());
    ASSERT_EQ(input->setDrawType(kOvDrawPen), 0);
    EXPECT_EQ(render->drawType(), kOvDrawPen);

    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    const uint64_t shown = frameNumber();
    controller->setColour(kOrange);
    controller->notifyChange();
    ASSERT_TRUE(waitForFrame(window, shown + 1));
    EXPECT_EQ(centre(), kOrange);
}

// uninit of the old render (the host removing its window) after the new one was bound leaves the
// new render's callback in place; the old render's own registrations go with it.
TEST_F(RenderTest, UninitOfAReplacedRenderLeavesTheNewRendersCallback) {
    auto controller = std::make_shared<PresenterController>(kTeal);
    auto input = std::make_shared<ToolInput>();
    auto old = bindTwice(controller, input, render, kWidth, kHeight);
    old->uninit();
    EXPECT_TRUE(input->hasCallback());
    old.reset();
    EXPECT_TRUE(input->hasCallback());
    EXPECT_TRUE(controller->hasObserver());

    // The render that holds the registrations clears them.
    render->uninit();
    EXPECT_FALSE(input->hasCallback());
    render.reset();
    EXPECT_FALSE(controller->hasObserver());
}

// The tool picked before the render was bound is the one its touches act on.
TEST_F(RenderTest, ARenderBoundAfterAToolWasPickedTakesThatTool) {
    auto controller = std::make_shared<PresenterController>(kTeal);
    auto input = std::make_shared<ToolInput>();
    ASSERT_EQ(input->setDrawType(kOvDrawPen), 0);
    render = makeRender(controller, kWidth, kHeight);
    render->setExternalController(input);
    EXPECT_EQ(render->drawType(), kOvDrawPen);
}

}  // namespace
}  // namespace rendertest
