// Edits between two whole engines: shapes drawn, selected and edited on A's host thread through
// the input controller A hands out, carried by A's work thread and the relay to B, and probed on
// B's page as B's controller draws it. Time is one manual clock of both input controllers.
#include <gtest/gtest.h>

#include "engine/tests/EngineParticipant.h"
#include "engine/tests/EnginePagePicture.h"
#include "input/tests/ManualClock.h"
#include "shapes/IOvShapeObj.h"

namespace {

using enginetest::drawPage;
using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using enginetest::PagePicture;
using namespace std::chrono_literals;

constexpr OrvaneWbDrawEvent kObjectEraserStart = 6;
constexpr OrvaneWbDrawEvent kObjectEraserEnd = 7;

class EngineEdits : public ::testing::Test {
protected:
    void SetUp() override {
        for (EngineParticipant* p : {&a, &b})
            ASSERT_EQ(p->controller().setWhiteboardViewSize({PagePicture::kWidth, PagePicture::kHeight}), 0);
        relay.settle();
    }

    // A stroke on A's host thread through its points, carried to B.
    std::shared_ptr<IOvShapeObj> draw(OvWbDrawType type, const std::vector<OvPoint>& points) {
        auto shape = in().onShapeDrawStart(type, points.front());
        if (!shape) return nullptr;
        for (size_t i = 1; i < points.size(); ++i) {
            clock->advance(10ms);
            EXPECT_EQ(in().onShapeDrawInProgress(points[i], false), 0);
        }
        EXPECT_EQ(in().onShapeDrawEnd(points.back()), 0);
        settle();
        return shape;
    }
    // Runs everything queued on A's work thread, then carries it to B.
    void settle() {
        EXPECT_EQ(a.drain(), 0);
        relay.settle();
        EXPECT_EQ(relay.failedDeliveries(), 0u);
    }
    IOrvaneWbExternalController& in() { return a.input(); }
    OvRectRgn regionOn(EngineParticipant& p, const OvShapeID& id) {
        OvRectRgn rgn;
        if (auto shape = p.shape(id)) shape->getShapeRect(rgn);
        return rgn;
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
};

TEST_F(EngineEdits, AMoveOnAMovesTheShapeOnB) {
    auto rect = draw(kOvDrawRect, {{40, 40}, {100, 100}});
    ASSERT_NE(rect, nullptr);
    const OvShapeID id = rect->getShapeId();
    ASSERT_TRUE(b.holds(id));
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

    ASSERT_EQ(in().undo(), 0);
    settle();
    EXPECT_FLOAT_EQ(regionOn(b, id).left, 40) << "one undo takes the whole drag back";
}

TEST_F(EngineEdits, AnObjectEraserRemovalOnARemovesTheShapeOnBAndUndoBringsItBack) {
    auto keep = draw(kOvDrawRect, {{20, 20}, {60, 60}});
    auto gone = draw(kOvDrawRect, {{140, 140}, {200, 200}});
    ASSERT_TRUE(keep && gone);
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
    EXPECT_TRUE(page.darkNear({20, 40}));

    ASSERT_EQ(in().undo(), 0);
    settle();
    EXPECT_TRUE(b.holds(gone->getShapeId()));
    page = drawPage(b);
    EXPECT_TRUE(page.darkNear({140, 170}));
}

TEST_F(EngineEdits, ATextUpdateOnAShowsOnB) {
    // Made through A's controller: typing a new text is not the edit under test.
    auto text = a.controller().createShapeObj(kOvDrawText, {30, 30});
    ASSERT_NE(text, nullptr);
    OvTextFormat format;
    format.size = 24;
    format.color = {0, 0, 0, 1};
    ASSERT_EQ(in().onTextUpdate(format, "hello", 5, {30, 30, 120, 40}, text), 0);
    settle();
    auto theirs = b.shape(text->getShapeId());
    ASSERT_NE(theirs, nullptr);
    OvShapeObjInfo info;
    info.type = kOvDrawText;
    info.flags = kOvInfoText;
    theirs->getShapeInfo(info);
    EXPECT_EQ(info.textInfo.text, "hello");
    EXPECT_EQ(info.textInfo.format.size, 24u);
}

}  // namespace

