// Tool styles, pages, per-page undo and clears between two whole engines: A's host thread acts
// through the input controller A hands out, A's work thread and the relay carry it to B.
#include <gtest/gtest.h>

#include "engine/tests/EngineParticipant.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/tests/ManualClock.h"
#include "shapes/IOvShapeObj.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using namespace std::chrono_literals;

// Two participants built by the relay share one manual clock, and a and b are references into that
// relay, so the relay member must be declared before them.
class EngineStylesPages : public ::testing::Test {
protected:
    void SetUp() override {
        for (EngineParticipant* p : {&a, &b})
            ASSERT_EQ(p->controller().setWhiteboardViewSize({320, 240}), 0);
        // Drains both engines and the relay so that the page size has reached both sides before
        // any test acts.
        settle();
        // Past the page-turn interval that starts when the input controllers are made.
        clock->advance(1s);
    }
    // Draws a two-point stroke on A: a start, one move 10 ms later, and an end at that same point,
    // then settles so that B holds the shape. It returns null without settling if A refuses the
    // start.
    std::shared_ptr<IOvShapeObj> drawOnA(OvWbDrawType type, OvPoint from, OvPoint to) {
        auto shape = a.input().onShapeDrawStart(type, from);
        if (!shape) return nullptr;
        clock->advance(10ms);
        EXPECT_EQ(a.input().onShapeDrawInProgress(to, false), 0);
        EXPECT_EQ(a.input().onShapeDrawEnd(to), 0);
        settle();
        return shape;
    }
    // A is drained before B and before the relay, so that A's work-thread output is in its sink
    // when the relay carries it. Every settle also checks that no delivery failed.
    void settle() {
        EXPECT_EQ(a.drain(), 0);
        EXPECT_EQ(b.drain(), 0);
        relay.settle();
        EXPECT_EQ(relay.failedDeliveries(), 0u);
    }
    // A null shape yields a default style, so a shape missing on B fails the style checks rather
    // than crashing.
    static OvShapeObjStyle styleOf(const std::shared_ptr<IOvShapeObj>& shape) {
        OvShapeObjStyle style;
        if (shape) shape->getStyle(style);
        return style;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
};

TEST_F(EngineStylesPages, RestylingAsSelectionIsMirroredOnB) {
    auto rect = drawOnA(kOvDrawRect, {40, 40}, {120, 100});
    ASSERT_NE(rect, nullptr);
    ASSERT_TRUE(b.holds(rect->getShapeId()));
    // The point (40,70) lies on the rectangle's left edge, since x is 40 and y falls between 40
    // and 100.
    ASSERT_NE(a.input().onShapeSelect(OvPoint{40, 70}), nullptr);
    ASSERT_EQ(a.input().setLineColor({255, 0, 0, 255}), 0);
    ASSERT_EQ(a.input().setFillType(kOvFillColorBorder), 0);
    settle();
    const OvShapeObjStyle onB = styleOf(b.shape(rect->getShapeId()));
    // Colours given as 0–255 arrive on B scaled to 0–1, so 255 becomes 1 and 0 stays 0.
    EXPECT_EQ(onB.lineColor.r, 1);
    EXPECT_EQ(onB.lineColor.g, 0);
    EXPECT_EQ(onB.lineColor.a, 1);
    EXPECT_EQ(onB.fillType, kOvFillColorBorder);
}

TEST_F(EngineStylesPages, PagesAddedAndTurnedOnAReachB) {
    // The two adds must leave three pages on A, and B must match both the count and the current
    // page.
    ASSERT_EQ(a.input().addWbPage(1, true), 0);
    ASSERT_EQ(a.input().addWbPage(2, false), 0);
    settle();
    ASSERT_EQ(a.controller().getTotalPageNum(), 3u);
    EXPECT_EQ(b.controller().getTotalPageNum(), 3u);
    EXPECT_EQ(b.controller().getCurrentPageId(), a.controller().getCurrentPageId());

    const std::string before = a.controller().getCurrentPageId();
    ASSERT_EQ(a.input().nextWbPage(), 0);
    settle();
    EXPECT_NE(a.controller().getCurrentPageId(), before);
    EXPECT_EQ(b.controller().getCurrentPageId(), a.controller().getCurrentPageId());
    EXPECT_EQ(b.controller().getCurrentPageNum(), a.controller().getCurrentPageNum());

    // Moves the clock on after the previous turn so that the select is not held back by the
    // page-turn interval.
    clock->advance(300ms);
    ASSERT_EQ(a.input().selectWbPage(1), 0);
    settle();
    EXPECT_EQ(a.controller().getCurrentPageNum(), 1u);
    EXPECT_EQ(b.controller().getCurrentPageId(), a.controller().getCurrentPageId());
}

TEST_F(EngineStylesPages, UndoHistorySurvivesPageSwitches) {
    auto stroke = drawOnA(kOvDrawPen, {20, 20}, {90, 60});
    ASSERT_NE(stroke, nullptr);
    ASSERT_TRUE(b.holds(stroke->getShapeId()));
    ASSERT_EQ(a.input().addWbPage(1, true), 0);
    settle();
    // The added page became current as page 2. Selecting page 1 returns to the stroke, and undo
    // must still remove it on both engines.
    ASSERT_EQ(a.controller().getCurrentPageNum(), 2u);
    ASSERT_EQ(a.input().selectWbPage(1), 0);
    settle();
    ASSERT_TRUE(a.holds(stroke->getShapeId()));

    ASSERT_EQ(a.input().undo(), 0);
    settle();
    EXPECT_FALSE(a.holds(stroke->getShapeId()));
    EXPECT_FALSE(b.holds(stroke->getShapeId()));
}

TEST_F(EngineStylesPages, AnAdministratorsClearEmptiesBAndDropsBsSelection) {
    const OvShapeID fromA = drawOnA(kOvDrawRect, {40, 40}, {120, 100})->getShapeId();
    // B's input is cast to its concrete type, which is what reaches inActiveShapeList and the
    // region selection.
    auto* inputB = dynamic_cast<COrvaneWbExternalControllerImpl*>(&b.input());
    ASSERT_NE(inputB, nullptr);
    auto own = inputB->onShapeDrawStart(kOvDrawRect, {150, 40});
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(inputB->onShapeDrawEnd({220, 120}), 0);
    settle();
    const OvShapeID id = own->getShapeId();
    ASSERT_TRUE(a.holds(id));
    // The region covers the whole 320×240 view, yet only B's own rectangle must be selected.
    const auto selection = inputB->onShapeSelect(OvRectRgn{0, 0, 320, 240});
    ASSERT_EQ(selection.size(), 1u);
    const auto selected = selection.front();
    ASSERT_TRUE(inputB->inActiveShapeList(selected));

    // A acts as an administrator for the clear. After it, B must hold no shapes, and B's selected
    // shape must leave B's active list and stop being renderable.
    a.controller().setUserRole(kOrvaneRoleAdmin);
    ASSERT_EQ(a.engine().clearWhiteBoard(true, kOrvaneClearAll), 0);
    settle();
    EXPECT_FALSE(a.holds(id));
    EXPECT_FALSE(b.holds(id));
    EXPECT_FALSE(b.holds(fromA));
    EXPECT_TRUE(b.shapes().empty());
    EXPECT_FALSE(inputB->inActiveShapeList(selected));
    EXPECT_FALSE(selected->getRenderable());
}

}  // namespace
