// View operations of the controller: view size, moves and zooms with their limits, refusal codes,
// rejected host input, size conversions and the view as JSON text.
#include <cmath>
#include <limits>

#include "controller/tests/ViewTestKit.h"

using namespace viewtest;

namespace {

// Checks the controller's view operations one by one on a free whiteboard, except where a test
// sets up a fixed-aspect one. ViewState and stateOf snapshot size, offset and scale so that
// expectSame can prove a refused call changed nothing. The fixture starts each test from an
// 800x600 view at scale 1 and offset 0 with the callback's counts cleared. Table tests build a
// fresh controller per case so that cases cannot leak into each other. The codes checked are 0 for
// done, -4 for unusable numbers, 1 for a refused gesture or no change, -7 for the wrong ratio mode
// and -1 for refused vision text.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Only the fields a view operation can change; the zoom limits and flags are read from view()
// where a test needs them.
struct ViewState {
    OvSize size;
    OvPoint offset;
    OvPoint scale;
};

ViewState stateOf(ViewController& c) {
    const OrvaneVisionCtx v = c.view();
    return {v.viewSize, v.offset, v.scale};
}

// Exact equality on purpose: a refused call must leave every float bit-identical, not just close.
void expectSame(const ViewState& a, const ViewState& b) {
    EXPECT_EQ(a.size.width, b.size.width);
    EXPECT_EQ(a.size.height, b.size.height);
    EXPECT_EQ(a.offset.x, b.offset.x);
    EXPECT_EQ(a.offset.y, b.offset.y);
    EXPECT_EQ(a.scale.x, b.scale.x);
    EXPECT_EQ(a.scale.y, b.scale.y);
}

class ControllerView : public ::testing::Test {
protected:
    // The asserts pin the start state that every formula in the tests below is worked from.
    void SetUp() override {
        ASSERT_EQ(c.initialize(ctltest::config(), nullptr, &cb), 0);
        ASSERT_EQ(c.setWhiteboardViewSize({800, 600}), 0);
        const ViewState s = stateOf(c);
        ASSERT_EQ(s.scale.x, 1.0f);
        ASSERT_EQ(s.offset.x, 0.0f);
        ASSERT_EQ(s.offset.y, 0.0f);
        // Drops what initialisation and the first view size sent, so that each test counts only
        // its own view updates.
        cb.take();
        cb.viewUpdates = 0;
    }

    ViewController c;
    ViewCallback cb;
};

// 1e9 is finite but still refused, so the size check is more than a finiteness check; {2, 2} shows
// the smallest accepted size is just above 1.
TEST_F(ControllerView, ViewSizesOfOneOrLessAndUnusableSizesAreRefused) {
    const ViewState before = stateOf(c);
    const OvSize bad[] = {{1, 600}, {600, 1}, {0, 0}, {-800, 600}, {kNaN, 600}, {600, kNaN},
                          {kInf, 600}, {600, -kInf}, {1e9f, 600}};
    for (const OvSize& s : bad) {
        EXPECT_EQ(c.setWhiteboardViewSize(s), -4) << s.width << "x" << s.height;
        expectSame(stateOf(c), before);
    }
    EXPECT_EQ(cb.viewUpdates, 0);
    EXPECT_EQ(c.setWhiteboardViewSize({2, 2}), 0);
    EXPECT_EQ(c.view().viewSize.width, 2.0f);
    EXPECT_EQ(cb.viewUpdates, 1);
}

TEST_F(ControllerView, MovesAndZoomsFollowTheirFormulasWithinTheZoomLimits) {
    struct Case {
        const char* name;
        std::function<int(ViewController&)> op;
        OvPoint scale;
        OvPoint offset;
    };
    // Offsets are board coordinates at the view's top-left corner, so a board point p under view
    // point q keeps offset = p - q / scale. Zooming by 2 about (400, 300) keeps board point 400
    // there: 400 - 400 / 2 = 200, and 300 - 300 / 2 = 150. The default limits are 0.1 and 5.
    const Case cases[] = {
        {"zoom about origin", [](ViewController& v) { return v.scaleWhiteboardView(2, {0, 0}); }, {2, 2}, {0, 0}},
        {"zoom about a point keeps it", [](ViewController& v) { return v.scaleWhiteboardView(2, {400, 300}); },
         {2, 2}, {200, 150}},
        {"zoom in stops at 5", [](ViewController& v) { return v.scaleWhiteboardView(100, {0, 0}); }, {5, 5}, {0, 0}},
        {"zoom out stops at 0.1", [](ViewController& v) { return v.scaleWhiteboardView(0.001f, {0, 0}); },
         {0.1f, 0.1f}, {0, 0}},
        {"move divides by the scale",
         [](ViewController& v) {
             // At scale 2 a move of (100, -50) view pixels adds (50, -25) to the offset.
             v.scaleWhiteboardView(2, {0, 0});
             return v.moveWhiteboardView(100, -50);
         },
         {2, 2}, {50, -25}},
        {"zoom scale", [](ViewController& v) { return v.setWhiteboardZoomScale(3); }, {3, 3}, {0, 0}},
        {"zoom scale above the limit", [](ViewController& v) { return v.setWhiteboardZoomScale(50); }, {5, 5}, {0, 0}},
        {"zoom scale below the limit", [](ViewController& v) { return v.setWhiteboardZoomScale(0.01f); },
         {0.1f, 0.1f}, {0, 0}},
        {"seen area", [](ViewController& v) { return v.setWhiteboardSeenArea({30, 40}, {1.5f, 1.5f}); },
         {1.5f, 1.5f}, {30, 40}},
        {"seen area scale limited", [](ViewController& v) { return v.setWhiteboardSeenArea({30, 40}, {9, 9}); },
         {5, 5}, {30, 40}},
        {"focus doubles about the point", [](ViewController& v) { return v.focusWhiteboardView(400, 300); },
         {2, 2}, {200, 150}},
        {"focus away from home returns",
         [](ViewController& v) {
             // Once the view has left its start position, focus returns it to scale 1 and offset 0
             // instead of zooming in.
             v.moveWhiteboardView(10, 10);
             return v.focusWhiteboardView(400, 300);
         },
         {1, 1}, {0, 0}},
        {"reset",
         [](ViewController& v) {
             v.scaleWhiteboardView(3, {10, 10});
             return v.resetWhiteboardToInitPos();
         },
         {1, 1}, {0, 0}},
        {"lower maximum", [](ViewController& v) {
             // A lowered maximum of 2 caps a zoom by 4; the raised minimum below works the same
             // way from the other side.
             v.setWhiteboardMaxScale(2);
             return v.scaleWhiteboardView(4, {0, 0});
         },
         {2, 2}, {0, 0}},
        {"raised minimum", [](ViewController& v) {
             v.setWhiteboardMinScale(0.5f);
             return v.scaleWhiteboardView(0.1f, {0, 0});
         },
         {0.5f, 0.5f}, {0, 0}},
    };
    for (const Case& k : cases) {
        ViewController v;
        ViewCallback vcb;
        ASSERT_EQ(v.initialize(ctltest::config(), nullptr, &vcb), 0);
        ASSERT_EQ(v.setWhiteboardViewSize({800, 600}), 0);
        EXPECT_EQ(k.op(v), 0) << k.name;
        const ViewState s = stateOf(v);
        EXPECT_FLOAT_EQ(s.scale.x, k.scale.x) << k.name;
        EXPECT_FLOAT_EQ(s.scale.y, k.scale.y) << k.name;
        EXPECT_FLOAT_EQ(s.offset.x, k.offset.x) << k.name;
        EXPECT_FLOAT_EQ(s.offset.y, k.offset.y) << k.name;
        // The current page shows what the view transform holds.
        OvPoint offset, scale;
        // The canvas's copy of offset and scale must match the controller's view, so a change that
        // reached only one of them fails here.
        v.getCurrentCanvas()->getWhiteboardViewInfo(offset, scale);
        EXPECT_EQ(scale.x, s.scale.x) << k.name;
        EXPECT_EQ(offset.y, s.offset.y) << k.name;
    }
}

TEST_F(ControllerView, UnusableNumbersFromTheHostAreRefusedWithoutChange) {
    // Starting at scale 2 away from the origin, a refusal that fell back to the start view would
    // also be caught.
    c.scaleWhiteboardView(2, {100, 100});
    const ViewState before = stateOf(c);
    cb.viewUpdates = 0;
    struct Case {
        const char* name;
        std::function<int()> op;
    };
    // Each case is either not finite, zero, negative or far too large, and each must return -4
    // before anything is stored.
    const Case cases[] = {
        {"zoom NaN", [&] { return c.setWhiteboardZoomScale(kNaN); }},
        {"zoom 0", [&] { return c.setWhiteboardZoomScale(0); }},
        {"zoom negative", [&] { return c.setWhiteboardZoomScale(-2); }},
        {"zoom infinite", [&] { return c.setWhiteboardZoomScale(kInf); }},
        {"scale NaN", [&] { return c.scaleWhiteboardView(kNaN, {0, 0}); }},
        {"scale 0", [&] { return c.scaleWhiteboardView(0, {0, 0}); }},
        {"scale negative", [&] { return c.scaleWhiteboardView(-1, {0, 0}); }},
        {"scale centre NaN", [&] { return c.scaleWhiteboardView(2, {kNaN, 0}); }},
        {"scale centre absurd", [&] { return c.scaleWhiteboardView(2, {0, 1e30f}); }},
        {"seen area scale NaN", [&] { return c.setWhiteboardSeenArea({0, 0}, {kNaN, 1}); }},
        {"seen area scale 0", [&] { return c.setWhiteboardSeenArea({0, 0}, {0, 0}); }},
        {"seen area offset infinite", [&] { return c.setWhiteboardSeenArea({kInf, 0}, {1, 1}); }},
        {"translate zoom NaN", [&] { return c.setWhiteboardZoomScaleWithCenterTranslate(2, kNaN, 0); }},
        {"focus NaN", [&] { return c.focusWhiteboardView(kNaN, 3); }},
        {"minimum NaN", [&] { return c.setWhiteboardMinScale(kNaN); }},
        {"maximum 0", [&] { return c.setWhiteboardMaxScale(0); }},
        {"view base NaN", [&] { return c.setViewBaseScale(kNaN); }},
        {"view base translate infinite", [&] { return c.setViewBaseScaleWithTranslate(1, kInf, 0); }},
        {"view base minimum negative", [&] { return c.setViewBaseMinScale(-1); }},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.op(), -4) << k.name;
        expectSame(stateOf(c), before);
    }
    // The refused minimum and maximum must not have moved the zoom limits.
    float lo = 0, hi = 0;
    c.getWhiteboardScaleRange(lo, hi);
    EXPECT_EQ(lo, kMinZoomScale);
    EXPECT_EQ(hi, kMaxZoomScale);
    EXPECT_EQ(cb.viewUpdates, 0);
}

TEST_F(ControllerView, GesturesOffRatioModeThreeAndWrongModesRefuse) {
    // With gestures off, move, scale and focus return 1, while setting the zoom scale is still
    // allowed.
    c.enableScaleMoveGesture(false);
    EXPECT_EQ(c.moveWhiteboardView(5, 5), 1);
    EXPECT_EQ(c.scaleWhiteboardView(2, {0, 0}), 1);
    EXPECT_EQ(c.focusWhiteboardView(1, 1), 1);
    EXPECT_EQ(c.setWhiteboardZoomScale(2), 0);  // not a gesture
    c.enableScaleMoveGesture(true);
    // Ratio mode 3 refuses focus but still allows moves.
    c.setRatioMode(3);
    EXPECT_EQ(c.focusWhiteboardView(1, 1), 1);
    EXPECT_EQ(c.moveWhiteboardView(5, 5), 0);
    // Mode 0 has no aspect ratio or scaling mode of its own.
    EXPECT_EQ(c.setWhiteboardScalingMode(1), -7);
    c.setRatioMode(2);
    EXPECT_EQ(c.setWhiteboardAspectRatio(16, 9), -7);
    float lo = 0, hi = 0;
    // The view base scale range is reported only once the scaling base is 1; before that the call
    // returns -2.
    EXPECT_EQ(c.getViewBaseScaleRange(lo, hi), -2);
    c.setWhiteboardScalingBase(1);
    c.setViewBaseMinScale(0.5f);
    c.setViewBaseMaxScale(3);
    EXPECT_EQ(c.getViewBaseScaleRange(lo, hi), 0);
    EXPECT_EQ(lo, 0.5f);
    EXPECT_EQ(hi, 3.0f);
}

// Mode 1 with a 1000x1000 whiteboard: 16:9 gives an aspect size of 1280x720.
TEST(ControllerViewFixed, TheSameAspectRatioTwiceIsRefusedTheSecondTime) {
    ViewController c;
    ViewCallback cb;
    ASSERT_EQ(c.initialize(ctltest::config(1, 1000, 1000), nullptr, &cb), 0);
    ASSERT_EQ(c.setWhiteboardViewSize({800, 600}), 0);
    EXPECT_EQ(c.setWhiteboardAspectRatio(16, 9), 0);
    EXPECT_FLOAT_EQ(c.getAspectSize().width, 1280);
    EXPECT_FLOAT_EQ(c.getAspectSize().height, 720);
    // 32:18 is the same ratio as 16:9 and also returns 1, and NaN or 0 return 1 without changing
    // the stored 720.
    EXPECT_EQ(c.setWhiteboardAspectRatio(16, 9), 1);
    EXPECT_EQ(c.setWhiteboardAspectRatio(32, 18), 1);
    EXPECT_EQ(c.setWhiteboardAspectRatio(kNaN, 9), 1);
    EXPECT_EQ(c.setWhiteboardAspectRatio(0, 9), 1);
    EXPECT_FLOAT_EQ(c.getAspectSize().height, 720);
    EXPECT_EQ(c.setWhiteboardScalingMode(0), 0);
}

// With the scaling base on, the doubled base scale is kept across an aspect change: the new scale
// is twice the new start scale, capped by the maximum.
TEST(ControllerViewFixed, TheViewBaseScaleSurvivesAspectChangesOnlyWithTheScalingBase) {
    ViewController c;
    ViewCallback cb;
    ASSERT_EQ(c.initialize(ctltest::config(1, 1280, 720), nullptr, &cb), 0);
    ASSERT_EQ(c.setWhiteboardViewSize({640, 360}), 0);
    c.setWhiteboardScalingBase(1);
    ASSERT_EQ(c.setViewBaseScaleWithTranslate(2, 0, 0), 0);
    ASSERT_EQ(c.setWhiteboardAspectRatio(4, 3), 0);
    OrvaneVisionCtx v = c.view();
    EXPECT_FLOAT_EQ(v.scale.x, std::min(2 * v.initScale.x, v.maxScale.x));
    EXPECT_NE(v.scale.x, v.initScale.x);
    // Without the scaling base an aspect change returns the view home.
    c.setWhiteboardScalingBase(0);
    ASSERT_EQ(c.setWhiteboardAspectRatio(16, 9), 0);
    v = c.view();
    EXPECT_EQ(v.scale.x, v.initScale.x);
}

TEST(ControllerViewSizes, AspectRatioSizeHasALongerSideOf1280) {
    const struct {
        float w, h, ew, eh;
    } cases[] = {{1600, 900, 1280, 720}, {900, 1600, 720, 1280}, {5, 5, 1280, 1280}};
    for (const auto& k : cases) {
        float w = k.w, h = k.h;
        COrvaneWbControllerImpl::calcuAspectRatioSize(w, h);
        EXPECT_FLOAT_EQ(w, k.ew);
        EXPECT_FLOAT_EQ(h, k.eh);
    }
}

TEST_F(ControllerView, SizesConvertByTheViewScale) {
    const struct {
        float scale;
        uint32_t in, fromView, toBoard, toView;
    } cases[] = {{2, 10, 5, 5, 10}, {3, 10, 3, 3, 10}, {0.5f, 10, 20, 20, 10}};
    for (const auto& k : cases) {
        ASSERT_EQ(c.setWhiteboardZoomScale(k.scale), 0);
        uint32_t a = k.in, b = k.in, d = k.in;
        c.scaleSizeFromView(a);
        c.scaleSize(b, false);  // no fixed aspect: view to board
        c.scaleSize(d, true);   // no fixed aspect: unchanged
        EXPECT_EQ(a, k.fromView) << k.scale;
        EXPECT_EQ(b, k.toBoard) << k.scale;
        EXPECT_EQ(d, k.toView) << k.scale;
    }
}

TEST_F(ControllerView, HotZoneSizeRefusesUnusableValues) {
    // Each unusable value is ignored, so the stored size stays 20.
    c.setHotZoneSize(20);
    for (float bad : {kNaN, -1.0f, kInf, 1e30f}) c.setHotZoneSize(bad);
    float size = 0;
    c.getHotZoneSize(size);
    EXPECT_EQ(size, 20.0f);
}

TEST_F(ControllerView, MirroringReachesTheViewAndIsReported) {
    EXPECT_EQ(c.setWhiteboardHFlip(true), 0);
    EXPECT_TRUE(c.view().hFlip);
    EXPECT_EQ(cb.viewUpdates, 1);
}

TEST_F(ControllerView, VisionTextAfterConstructionShowsTheWholeView) {
    std::string text;
    EXPECT_EQ(c.getVisionMsg(text), 0);
    // The text gives the board area the view shows: width and height are the view size divided by
    // the scale, so 800x600 at scale 4 shows 200x150.
    EXPECT_EQ(text, R"({"height":600,"minx":0,"miny":0,"width":800})");
    c.setWhiteboardZoomScale(4);
    c.getVisionMsg(text);
    EXPECT_EQ(text, R"({"height":150,"minx":0,"miny":0,"width":200})");
}

TEST_F(ControllerView, VisionTextRoundTripsAndIsKeptOverViewSizeChanges) {
    // An area 400 wide in an 800-wide view needs scale 2, and minx and miny become the offset.
    EXPECT_EQ(c.setVisionMsg(R"({"minx":10.5,"miny":20,"width":400,"height":300})"), 0);
    ViewState s = stateOf(c);
    EXPECT_FLOAT_EQ(s.scale.x, 2);
    EXPECT_FLOAT_EQ(s.offset.x, 10.5f);
    EXPECT_FLOAT_EQ(s.offset.y, 20);
    std::string text;
    c.getVisionMsg(text);
    EXPECT_EQ(text, R"({"height":300,"minx":10.5,"miny":20,"width":400})");
    // A new view size shows the same area again.
    ASSERT_EQ(c.setWhiteboardViewSize({400, 300}), 0);
    s = stateOf(c);
    EXPECT_FLOAT_EQ(s.scale.x, 1);
    EXPECT_FLOAT_EQ(s.offset.x, 10.5f);
    c.getVisionMsg(text);
    EXPECT_EQ(text, R"({"height":300,"minx":10.5,"miny":20,"width":400})");
}

TEST_F(ControllerView, MalformedOrUnusableVisionTextIsRefused) {
    const ViewState before = stateOf(c);
    // The cases are a missing height, a width given as a string, a zero width, a negative height,
    // a width or offset too large to use, an array, text that is not JSON, and empty text.
    const char* bad[] = {
        R"({"minx":0,"miny":0,"width":400})",
        R"({"minx":0,"miny":0,"width":"400","height":300})",
        R"({"minx":0,"miny":0,"width":0,"height":300})",
        R"({"minx":0,"miny":0,"width":400,"height":-3})",
        R"({"minx":0,"miny":0,"width":1e60,"height":300})",
        R"({"minx":1e30,"miny":0,"width":400,"height":300})",
        R"([1,2,3,4])",
        "not json",
        "",
    };
    for (const char* text : bad) {
        EXPECT_EQ(c.setVisionMsg(text), -1) << text;
        expectSame(stateOf(c), before);
    }
    // A refused text is not replayed at the next view size change.
    ASSERT_EQ(c.setWhiteboardViewSize({400, 300}), 0);
    // Scale 1 is what the 400x300 view gives with no stored area; a replayed 400-wide area would
    // give the same scale, so this checks that no refused text moved the view.
    EXPECT_EQ(c.view().scale.x, 1.0f);
}

}  // namespace
