// Edits between two whole engines: shapes drawn, selected and edited on A's host thread through
// the input controller A hands out, carried by A's work thread and the relay to B, and probed on
// B's page as B's controller draws it. Time is one manual clock of both input controllers.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>

#include "controller/tests/GlRenderThread.h"
#include "engine/tests/EngineParticipant.h"
#include "engine/tests/PagePicture.h"
#include "foundation/SystemUtils.h"
#include "input/tests/ManualClock.h"
#include "shapes/IOvShapeObj.h"

namespace {

using enginetest::drawPage;
using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using enginetest::PagePicture;
using namespace std::chrono_literals;

// The group kinds passed to onShapeActionGroupBegin and onShapeActionGroupEnd: the object-eraser
// test opens and closes its group with this pair, the area-eraser tests with the pair below, and
// plain moves and reorders use 0.
constexpr OrvaneWbDrawEvent kObjectEraserStart = 6;
constexpr OrvaneWbDrawEvent kObjectEraserEnd = 7;
constexpr OrvaneWbDrawEvent kAreaEraserStart = 10;
constexpr OrvaneWbDrawEvent kAreaEraserEnd = 11;

// Members are built in declaration order: the clock before the relay that takes it, and the relay
// before a and b, which are references into it.
class EngineEdits : public ::testing::Test {
protected:
    // Both controllers get the same view size, which the tests rely on when they probe B's picture
    // at the points they drew on A.
    void SetUp() override {
        for (EngineParticipant* p : {&a, &b})
            ASSERT_EQ(p->controller().setWhiteboardViewSize({enginetest::kWidth, enginetest::kHeight}), 0);
        relay.settle();
    }

    // A stroke on A's host thread through its points, carried to B.
    std::shared_ptr<IOvShapeObj> draw(OvWbDrawType type, const std::vector<OvPoint>& points) {
        // A refused start gives null, and draw then returns null for the caller to assert on.
        auto shape = in().onShapeDrawStart(type, points.front());
        if (!shape) return nullptr;
        // Each later point comes 10 ms after the one before. The last point is sent both as a
        // point in progress and as the end, so {{40,40},{100,100}} makes one step and then the end
        // at (100,100).
        for (size_t i = 1; i < points.size(); ++i) {
            clock->advance(10ms);
            EXPECT_EQ(in().onShapeDrawInProgress(points[i], false), 0);
        }
        EXPECT_EQ(in().onShapeDrawEnd(points.back()), 0);
        // Settling here means the shape already exists on B when draw returns.
        settle();
        return shape;
    }
    // Runs everything queued on A's work thread, then carries it to B.
    void settle() {
        // The order matters: the relay can only carry what A's work thread has already produced,
        // so A drains first.
        EXPECT_EQ(a.drain(), 0);
        relay.settle();
        EXPECT_EQ(relay.failedDeliveries(), 0u);
    }
    IOrvaneWbExternalController& in() { return a.input(); }
    // If the participant does not hold the shape, the region stays as it was default-built.
    OvRectRgn regionOn(EngineParticipant& p, const OvShapeID& id) {
        OvRectRgn rgn;
        if (auto shape = p.shape(id)) shape->getShapeRect(rgn);
        return rgn;
    }
    // The pen shapes of A's user on B's page other than `except`.
    std::vector<std::shared_ptr<IOvShapeObj>> pensOnB(const OvShapeID& except) {
        std::vector<std::shared_ptr<IOvShapeObj>> out;
        // The type starts as unknown, so a shape whose getType leaves it unchanged is never
        // counted as a pen.
        for (auto& shape : b.shapes()) {
            OvWbDrawType type = kOvDrawUnknown;
            shape->getType(type);
            if (type == kOvDrawPen && shape->getShapeId() != except) out.push_back(shape);
        }
        return out;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
};

// Ten moves of 14 each give a final dx of 140, so the rectangle spanning 40 to 100 ends at 180 to
// 240.
TEST_F(EngineEdits, AMoveOnAMovesTheShapeOnB) {
    auto rect = draw(kOvDrawRect, {{40, 40}, {100, 100}});
    ASSERT_NE(rect, nullptr);
    const OvShapeID id = rect->getShapeId();
    ASSERT_TRUE(b.holds(id));
    // (40,70) lies on the rectangle's left edge, halfway down.
    ASSERT_EQ(in().onShapeSelect(OvPoint{40, 70}), rect);
    ASSERT_EQ(in().onShapeActionGroupBegin(0), 0);
    for (int i = 1; i <= 10; ++i) {
        clock->advance(20ms);
        const float dx = 14.0f * i;
        ASSERT_EQ(in().onShapeMove({40 + dx, 40, 100 + dx, 100}, rect, nullptr), 0);
    }
    ASSERT_EQ(in().onShapeActionGroupEnd(0), 0);
    settle();
    EXPECT_FLOAT_EQ(regionOn(b, id).left, 180);
    EXPECT_FLOAT_EQ(regionOn(b, id).right, 240);

    const PagePicture page = drawPage(b);
    ASSERT_TRUE(page.glOk);
    EXPECT_TRUE(page.darkNear({180, 70})) << "its new left edge";
    EXPECT_TRUE(page.darkNear({240, 70}));
    EXPECT_TRUE(page.background({40, 70})) << "its old left edge";

    // Group 0 wraps all ten moves, so a single undo must take the rectangle back to a left edge of
    // 40.
    ASSERT_EQ(in().undo(), 0);
    settle();
    EXPECT_FLOAT_EQ(regionOn(b, id).left, 40) << "one undo takes the whole drag back";
}

TEST_F(EngineEdits, AnObjectEraserRemovalOnARemovesTheShapeOnBAndUndoBringsItBack) {
    auto keep = draw(kOvDrawRect, {{20, 20}, {60, 60}});
    auto gone = draw(kOvDrawRect, {{140, 140}, {200, 200}});
    ASSERT_TRUE(keep && gone);
    // Selecting and removing inside the eraser group makes the removal one step that a single undo
    // reverses.
    ASSERT_EQ(in().onShapeActionGroupBegin(kObjectEraserStart), 0);
    ASSERT_EQ(in().onShapeSelect(OvPoint{140, 170}), gone);
    ASSERT_EQ(in().onShapeRemove(), 0);
    ASSERT_EQ(in().onShapeActionGroupEnd(kObjectEraserEnd), 0);
    settle();
    EXPECT_FALSE(a.holds(gone->getShapeId()));
    EXPECT_FALSE(b.holds(gone->getShapeId()));
    EXPECT_TRUE(b.holds(keep->getShapeId()));
    PagePicture page = drawPage(b);
    ASSERT_TRUE(page.glOk);
    EXPECT_TRUE(page.background({140, 170}));
    // (20,40) lies on the left edge of the rectangle that is kept.
    EXPECT_TRUE(page.darkNear({20, 40}));

    ASSERT_EQ(in().undo(), 0);
    settle();
    EXPECT_TRUE(b.holds(gone->getShapeId()));
    page = drawPage(b);
    EXPECT_TRUE(page.darkNear({140, 170}));
}

TEST_F(EngineEdits, AReorderOnAReordersOnB) {
    auto first = draw(kOvDrawRect, {{20, 20}, {60, 60}});
    auto second = draw(kOvDrawRect, {{40, 40}, {80, 80}});
    ASSERT_TRUE(first && second);
    // Both to the front, the second first: the first, stamped later, ends on top. Shapes are
    // ordered only within their class, so the second's move sets the class they share.
    ASSERT_EQ(in().onShapeActionGroupBegin(0), 0);
    ASSERT_EQ(in().onShapeReorder(kOvOrderFront, second), 0);
    ASSERT_EQ(in().onShapeActionGroupEnd(0), 0);
    // A drains here without the relay, so the second shape's stamp is set on A before it is read.
    ASSERT_EQ(a.drain(), 0);
    // The stamps are UTC times in milliseconds: the next one must be a later one.
    OvOrderType order = kOvOrderNormal;
    std::string stamp;
    second->getOrderInfo(order, stamp);
    // The loop spins until the current time string sorts after the stamp, so the first shape's
    // stamp is strictly later.
    while (orvane::getDateTimeString(true) <= stamp) {
    }
    ASSERT_EQ(in().onShapeActionGroupBegin(0), 0);
    ASSERT_EQ(in().onShapeReorder(kOvOrderFront, first), 0);
    ASSERT_EQ(in().onShapeActionGroupEnd(0), 0);
    settle();
    for (EngineParticipant* p : {&a, &b}) {
        SCOPED_TRACE(p->node());
        // The expected order is the same on both pages: the second shape, then the first.
        std::vector<OvShapeID> ids;
        for (const auto& shape : p->shapes()) ids.push_back(shape->getShapeId());
        const std::vector<OvShapeID> expected{second->getShapeId(), first->getShapeId()};
        EXPECT_EQ(ids, expected) << "the first drawn last, on top";
    }
}

TEST_F(EngineEdits, ATextUpdateOnAShowsOnB) {
    // Made through A's controller: typing a new text is not the edit under test.
    auto text = a.controller().createShapeObj(kOvDrawText, {30, 30});
    ASSERT_NE(text, nullptr);
    OvTextFormat format;
    format.size = 24;
    format.color = {0, 0, 0, 1};
    // The length 5 matches "hello". The last argument names the existing text shape that is
    // updated.
    ASSERT_EQ(in().onTextUpdate(format, "hello", 5, {30, 30, 120, 40}, text), 0);
    settle();
    auto theirs = b.shape(text->getShapeId());
    ASSERT_NE(theirs, nullptr);
    OvShapeObjInfo info;
    info.type = kOvDrawText;
    info.flags = kOvInfoText;
    // The request carries kOvInfoText in its flags, and only textInfo is read afterwards.
    theirs->getShapeInfo(info);
    EXPECT_EQ(info.textInfo.text, "hello");
    EXPECT_EQ(info.textInfo.format.size, 24u);
}

TEST_F(EngineEdits, TheAreaEraserCutsAPenStrokeInTwoOnBothAndOneUndoRestoresIt) {
    std::vector<OvPoint> points;
    // There are 21 points, 14 apart on y = 120, running from x = 20 to x = 300.
    for (int i = 0; i <= 20; ++i) points.push_back({20.0f + 14 * i, 120});
    auto pen = draw(kOvDrawPen, points);
    ASSERT_NE(pen, nullptr);
    const OvShapeID id = pen->getShapeId();
    ASSERT_TRUE(b.holds(id));

    ASSERT_EQ(in().onShapeActionGroupBegin(kAreaEraserStart), 0);
    // The cut runs from (160,110) to (160,130), a vertical segment crossing the stroke at x = 160.
    ASSERT_EQ(in().onShapeClip(OvPoint{160, 110}), 0);
    clock->advance(30ms);
    ASSERT_EQ(in().onShapeClip(OvPoint{160, 130}, OvPoint{160, 110}), 0);
    ASSERT_EQ(in().onShapeActionGroupEnd(kAreaEraserEnd), 0);
    settle();

    EXPECT_FALSE(a.holds(id));
    EXPECT_FALSE(b.holds(id));
    // The original id is gone, and its two halves remain as new pens that must exist on both
    // engines.
    const auto pieces = pensOnB(id);
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& piece : pieces) EXPECT_TRUE(a.holds(piece->getShapeId()));
    PagePicture page = drawPage(b);
    ASSERT_TRUE(page.glOk);
    // The probes at 40 and 280 fall on the two halves, one on each side of the cut.
    EXPECT_TRUE(page.darkNear({40, 120}));
    EXPECT_TRUE(page.darkNear({280, 120}));
    EXPECT_TRUE(page.background({160, 120})) << "cut through";

    // One undo of the eraser group brings the original id back and removes both pieces.
    ASSERT_EQ(in().undo(), 0);
    settle();
    EXPECT_TRUE(a.holds(id));
    EXPECT_TRUE(b.holds(id));
    EXPECT_TRUE(pensOnB(id).empty()) << "the pieces are gone";
    page = drawPage(b);
    EXPECT_TRUE(page.darkNear({160, 120})) << "whole again";
}

}  // namespace

namespace {

TEST_F(EngineEdits, SelectionsClipsAndMovesWhileARenderThreadDrawsAsPage) {
    std::vector<std::shared_ptr<IOvShapeObj>> pens;
    // The four pens lie at y = 40, 90, 140 and 190, each 280 wide.
    for (int s = 0; s < 4; ++s) {
        std::vector<OvPoint> points;
        for (int i = 0; i <= 20; ++i) points.push_back({20.0f + 14 * i, 40.0f + 50 * s});
        pens.push_back(draw(kOvDrawPen, points));
        ASSERT_NE(pens.back(), nullptr);
    }
    // The latch of 2 holds both the test and the render thread until both have arrived, so no edit
    // starts before drawing does.
    std::latch start(2);
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    ctltest::GlRenderThread render(start, enginetest::kWidth, enginetest::kHeight, [&](IOvGraphicsDraw* backend) {
        // Drawing continues until the test sets done and at least three passes have run, and then
        // clearDraw releases what was drawn.
        while (!done || passes < 3) {
            a.controller().draw(backend);
            ++passes;
        }
        a.controller().clearDraw(backend);
    });
    start.arrive_and_wait();
    for (int round = 0; round < 4; ++round) {
        const float y = 40.0f + 50 * round;
        // A band 10 above and 10 below the pen's y must select exactly that one pen.
        const auto selected = in().onShapeSelect(OvRectRgn{0, y - 10, 320, y + 10});
        ASSERT_EQ(selected.size(), 1u);
        ASSERT_EQ(in().onShapeActionGroupBegin(0), 0);
        // Twenty moves of 1 each run as one group, and their return values are not checked.
        for (int i = 1; i <= 20; ++i) {
            clock->advance(20ms);
            in().onShapeMove({20.0f + i, y, 300.0f + i, y + 2}, selected.front(), nullptr);  // work thread
        }
        ASSERT_EQ(in().onShapeActionGroupEnd(0), 0);
        ASSERT_EQ(in().onShapeActionGroupBegin(kAreaEraserStart), 0);
        ASSERT_EQ(in().onShapeClip(OvPoint{150, y}), 0);
        for (int i = 1; i <= 10; ++i) {
            clock->advance(30ms);
            // Ten diagonal segments cross the pen from y-6 to y+6 between x = 150 and 190.
            in().onShapeClip(OvPoint{150.0f + 4 * i, y + 6}, OvPoint{150.0f + 4 * (i - 1), y - 6});
        }
        ASSERT_EQ(in().onShapeActionGroupEnd(kAreaEraserEnd), 0);
    }
    // A drains before done is set, so every queued edit runs while the render thread is still
    // drawing.
    ASSERT_EQ(a.drain(), 0);
    done = true;
    render.join();
    ASSERT_TRUE(render.glOk());
    for (const auto& pen : pens) EXPECT_FALSE(a.holds(pen->getShapeId())) << "each one split";
    // Each of the four pens must have split into at least two pieces, which gives at least eight
    // shapes.
    EXPECT_GE(a.shapes().size(), 2u * pens.size());
}

}  // namespace
