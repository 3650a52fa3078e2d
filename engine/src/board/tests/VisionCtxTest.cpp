// Scale limits, bounded offsets, zoom, focus and the coordinate mappings of the view transform.
#include <cmath>
#include <limits>

#include "board/tests/VisionTestKit.h"

namespace {

// A default context has scale 1 and offset 0, so mapping is the identity. With hFlip, x is first
// mirrored about the board width and then offset and scaled: (1000 - 100 - 10) * 2 = 1780, while y
// gives 20 * 2 = 40. toWbCoord inverts both steps.
TEST(VisionCtx, FreshContextMapsIdentityAndMirrorsAboutBoardWidth) {
    OrvaneVisionCtx c;
    OvPoint p{123, 45};
    c.toViewCoord(p);
    expectPoint(p, 123, 45);

    c.hFlip = true;
    c.boardSize = {1000, 500};
    c.offset = {10, 0};
    c.scale = {2, 2};
    OvPoint q{100, 20};
    c.toViewCoord(q);
    expectPoint(q, (900 - 10) * 2, 40);
    c.toWbCoord(q);
    expectPoint(q, 100, 20);
}

// These cases show a default range of 0.1 to 5. When the minimum exceeds the maximum, the minimum
// wins: min 2, max 1 and a request of 1.5 give 2.
TEST(VisionCtx, SetScaleClampsToTheRangeAndTheMinimumWinsWhenBoundsCross) {
    struct Case {
        OvPoint min, max, requested;
        float expected;
    } cases[] = {
        {{0.1f, 0.1f}, {5, 5}, {7, 7}, 5},
        {{0.1f, 0.1f}, {5, 5}, {0.01f, 0.01f}, 0.1f},
        {{0.05f, 0.05f}, {5, 5}, {0.01f, 0.01f}, 0.05f},
        {{2, 2}, {1, 1}, {1.5f, 1.5f}, 2},
    };
    for (const auto& k : cases) {
        OrvaneVisionCtx c;
        c.minScale = k.min;
        c.maxScale = k.max;
        ASSERT_TRUE(c.setScale(k.requested));
        expectPoint(c.scale, k.expected, k.expected);
    }
}

// An init scale below the minimum lowers that axis only: x falls to 0.05, while y (init 3) keeps
// 0.1 and the maximum stays 5. The next setScale clamps each axis on its own.
TEST(VisionCtx, SetInitLowersOnlyTheMinimum) {
    OrvaneVisionCtx c;
    c.setInit({0.05f, 3}, {1, 2});
    expectPoint(c.minScale, 0.05f, 0.1f);
    expectPoint(c.maxScale, 5, 5);
    c.setScale({0.01f, 0.01f});
    expectPoint(c.scale, 0.05f, 0.1f);
}

// set and setVision store 7 as given on an unbounded context, but setClip clamps it to 5. In
// bounded mode setVision clamps too.
TEST(VisionCtx, SetAndSetVisionStoreUnclampedUnlessBounded) {
    OrvaneVisionCtx c;
    c.set({7, 7}, {1, 1});
    expectPoint(c.scale, 7, 7);
    c.setVision({7, 7}, {1, 1});
    expectPoint(c.scale, 7, 7);
    c.setClip({7, 7}, {1, 1});
    expectPoint(c.scale, 5, 5);

    OrvaneVisionCtx b = boundedCtx({10000, 10000}, {100, 100});
    b.setVision({7, 7}, {1, 1});
    expectPoint(b.scale, 5, 5);
}

// At scale 1 the 500-pixel view spans 500 board units, so x is held to 0..1000-500. The board is
// 400 high, lower than the view: with viewInfoInited y becomes (400 - 500) / 2 = -50, otherwise 0.
TEST(VisionCtx, ClipOffsetOnAFixedBoard) {
    struct Case {
        bool inited;
        OvPoint in;
        OvPoint out;
    } cases[] = {
        {true, {700, 30}, {500, -50}},   // lower than the view: centred vertically
        {false, {700, 30}, {500, 0}},    // ... or kept at the top
        {true, {-20, 0}, {0, -50}},
    };
    for (const auto& k : cases) {
        OrvaneVisionCtx c = boundedCtx({1000, 400}, {500, 500});
        c.viewInfoInited = k.inited;
        const OvPoint r = c.clipOffset(k.in);
        expectPoint(r, k.out.x, k.out.y);
    }
    // A board narrower than the view is centred horizontally.
    OrvaneVisionCtx n = boundedCtx({300, 1000}, {500, 500});
    // The 300-wide board gives x = (300 - 500) / 2 = -100. Its y is capped at 1000 - 500 = 500.
    expectPoint(n.clipOffset({40, 900}), -100, 500);
    // Unbounded: unchanged.
    OrvaneVisionCtx u;
    expectPoint(u.clipOffset({-7, 9000}), -7, 9000);
}

// At scale 0.5 the view spans 1280 x 720 board units. The width equals the board's, so x is 0, and
// y is held to 0..5000 - 720 = 4280.
TEST(VisionCtx, ClipOffsetOfAScrollingDocument) {
    OrvaneVisionCtx c = boundedCtx({1280, 720}, {640, 360});
    c.pdfLayout = true;
    c.contentHeight = 5000;
    c.scale = {0.5f, 0.5f};
    expectPoint(c.clipOffset({100, 9000}), 0, 4280);
    expectPoint(c.clipOffset({-5, -30}), 0, 0);
    // Content shorter than the view is centred.
    c.contentHeight = 100;
    // The content is shorter than the view's 720 units: y = (100 - 720) / 2 = -310.
    expectPoint(c.clipOffset({0, 50}), 0, (100 - 360 / 0.5f) / 2);
    // No board width: 1280 stands in for it.
    c.boardSize = {0, 720};
    c.contentHeight = 5000;
    expectPoint(c.clipOffset({100, 10}), 0, 10);
}

// atInitScale is true only while the scale equals the init scale, and it is updated by both
// setScale and scaleAbout.
TEST(VisionCtx, AtInitScaleFollowsBoundedScaleChanges) {
    OrvaneVisionCtx c = boundedCtx({1000, 1000}, {100, 100});
    c.setInit({1.5f, 1.5f}, {0, 0});
    c.setScale({2, 2});
    EXPECT_FALSE(c.atInitScale);
    c.setScale({1.5f, 1.5f});
    EXPECT_TRUE(c.atInitScale);
    c.scaleAbout(2, {0, 0});
    EXPECT_FALSE(c.atInitScale);
}

// The board point under view pixel (100, 50) at scale 1 is (100, 50). After doubling, the offset
// is 100 - 100 / 2 = 50 and 50 - 50 / 2 = 25, so the same board point stays under that pixel.
TEST(VisionCtx, ScaleKeepsTheBoardPointUnderTheCentre) {
    OrvaneVisionCtx c;
    c.scaleAbout(2, {100, 50});
    expectPoint(c.scale, 2, 2);
    expectPoint(c.offset, 50, 25);
    OvPoint p{100, 50};
    c.toWbCoord(p);
    expectPoint(p, 100, 50);
}

// move turns a pixel delta into board units by dividing by the scale: 10 / 2 = 5 and -4 / 2 = -2.
// setScaleCenter keeps the view centre (100, 50) fixed, giving 100 - 50 = 50 and 50 - 25 = 25.
// rePosView keeps the centre when the view grows from 200x100 to 400x200, moving the offset back
// by half the growth.
TEST(VisionCtx, MoveAndCentredZoomAndResize) {
    OrvaneVisionCtx c;
    c.scale = {2, 2};
    c.move(10, -4);
    expectPoint(c.offset, 5, -2);

    OrvaneVisionCtx z;
    z.viewSize = {200, 100};
    z.setScaleCenter({2, 2});
    expectPoint(z.offset, 50, 25);

    OrvaneVisionCtx r;
    r.viewSize = {400, 200};
    r.rePosView({200, 100});
    expectPoint(r.offset, -100, -50);
}

// The stored scale is clamped to 5, but the centring uses the requested 8: (1000 - 500 / 8) / 2.
// Unbounded, the offset simply returns to 0.
TEST(VisionCtx, ScaleCenterInitCentresTheBoardWithTheRequestedScale) {
    OrvaneVisionCtx c = boundedCtx({1000, 1000}, {500, 500});
    c.setScaleCenterInit({8, 8});  // clamped to 5, centred with 8
    expectPoint(c.scale, 5, 5);
    expectPoint(c.offset, (1000 - 500 / 8.0f) / 2, (1000 - 500 / 8.0f) / 2);
    OrvaneVisionCtx u;
    u.offset = {3, 3};
    u.setScaleCenterInit({2, 2});
    expectPoint(u.offset, 0, 0);

    // The translating variant stores 8 unclamped even though the context is bounded. Its offset is
    // the board centre minus (t + half the view) / 8.
    OrvaneVisionCtx t = boundedCtx({1000, 800}, {200, 100});
    t.setScaleCenterInitTranslate({8, 8}, 40, 10);
    expectPoint(t.scale, 8, 8);
    expectPoint(t.offset, 500 - (40 + 100) / 8.0f, 400 - (10 + 50) / 8.0f);
}

// From home, focus doubles the init scale (0.5 → 1, 1.5 → 3, 3 → 6) with no clamp when unbounded.
// A second focus restores both the init scale and the init offset.
TEST(VisionCtx, FocusTogglesBetweenHomeAndACloserView) {
    struct Case {
        OvPoint init;
        float zoomed;
    } cases[] = {{{0.5f, 0.5f}, 1}, {{1.5f, 1.5f}, 3}, {{3, 3}, 6}};
    for (const auto& k : cases) {
        OrvaneVisionCtx c;
        c.setInit(k.init, {10, 20});
        c.setToInit(false);
        c.focus(40, 60);
        expectPoint(c.scale, k.zoomed, k.zoomed);  // not clamped, even past the maximum
        c.focus(40, 60);
        expectPoint(c.scale, k.init.x, k.init.y);
        expectPoint(c.offset, 10, 20);
    }
}

// A bounded focus clamps the doubled 6 to the maximum 5. In a scrolling document, returning home
// restores the init scale, sets x to 0 and keeps the current vertical offset of 2000.
TEST(VisionCtx, BoundedFocusClampsAndAScrollingDocumentKeepsItsVerticalOffset) {
    OrvaneVisionCtx c = boundedCtx({1000, 1000}, {100, 100});
    c.setInit({3, 3}, {0, 0});
    c.setToInit(false);
    c.focus(50, 50);
    expectPoint(c.scale, 5, 5);

    OrvaneVisionCtx p = boundedCtx({1280, 720}, {640, 360});
    p.pdfLayout = true;
    p.contentHeight = 5000;
    p.setInit({0.5f, 0.5f}, {0, 0});
    p.set({1, 1}, {100, 2000});
    p.focus(0, 0);
    expectPoint(p.scale, 0.5f, 0.5f);
    expectPoint(p.offset, 0, 2000);
}

// The scale is the smaller of the two view/area ratios: min(400/800, 200/200) = 0.5. The view then
// shows 800x400 units, so y moves up by (400 - 200) / 2 = 100. For 100x100 the scale is min(4, 2)
// = 2, the view shows 200x100, and x moves left by 50.
TEST(VisionCtx, FromVisionLetterboxesAndRefusesEmptyAreas) {
    OrvaneVisionCtx c;
    c.viewSize = {400, 200};
    OvPoint s{-1, -1}, o{-1, -1};
    c.fromVision({10, 20, 800, 200}, s, o);  // wider than the view
    expectPoint(s, 0.5f, 0.5f);
    expectPoint(o, 10, 20 - (400 - 200) / 2.0f);
    c.fromVision({10, 20, 100, 100}, s, o);  // taller
    expectPoint(s, 2, 2);
    expectPoint(o, 10 - (200 - 100) / 2.0f, 20);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero, negative, NaN or infinite side is refused, and the outputs keep their previous
    // values.
    for (OvVision bad : {OvVision{0, 0, 0, 10}, OvVision{0, 0, 10, -1}, OvVision{0, 0, nan, 10},
                         OvVision{0, 0, 10, std::numeric_limits<float>::infinity()}}) {
        s = {7, 7};
        o = {8, 8};
        c.fromVision(bad, s, o);
        expectPoint(s, 7, 7);
        expectPoint(o, 8, 8);
    }
    OrvaneVisionCtx r;
    r.viewSize = {400, 200};
    r.scale = {2, 4};
    r.offset = {5, 6};
    // The extents are the view size divided by the scale of each axis: 400 / 2 = 200 and 200 / 4 =
    // 50.
    const OvVision v = r.toVision();
    EXPECT_FLOAT_EQ(v.width, 200);
    EXPECT_FLOAT_EQ(v.height, 50);
    EXPECT_FLOAT_EQ(v.x, 5);
}

// Each refused call returns false and leaves scale, offset and init scale exactly as they were
// before.
TEST(VisionCtx, SettersRefuseNonFiniteZeroAndAbsurdValuesAndKeepTheState) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    OrvaneVisionCtx c;
    c.set({2, 2}, {3, 4});
    EXPECT_FALSE(c.set({nan, 1}, {0, 0}));
    EXPECT_FALSE(c.set({1, 1}, {inf, 0}));
    EXPECT_FALSE(c.set({0, 0}, {0, 0}));
    EXPECT_FALSE(c.set({1, 1}, {1e30f, 0}));
    EXPECT_FALSE(c.setOffset({-inf, 0}));
    EXPECT_FALSE(c.setInit({0, 1}, {0, 0}));
    EXPECT_FALSE(c.scaleAbout(0, {1, 1}));
    EXPECT_FALSE(c.scaleAbout(nan, {1, 1}));
    EXPECT_FALSE(c.setViewScale(inf));
    EXPECT_FALSE(c.focus(nan, 0));
    EXPECT_FALSE(c.setViewSize({nan, 1}));
    EXPECT_FALSE(c.setBoardSize({-5, 1}));
    expectPoint(c.scale, 2, 2);
    expectPoint(c.offset, 3, 4);
    expectPoint(c.initScale, 1, 1);

    // A zero minimum would clamp a scale to zero: refused instead of stored.
    c.minScale = {0, 0};
    c.maxScale = {0, 0};
    EXPECT_FALSE(c.setScale({1, 1}));
    expectPoint(c.scale, 2, 2);
    // Moving so far that the offset becomes absurd is refused too.
    c.scale = {1e-6f, 1e-6f};
    EXPECT_FALSE(c.move(2000000000, 0));
    expectPoint(c.offset, 3, 4);
}

}  // namespace
