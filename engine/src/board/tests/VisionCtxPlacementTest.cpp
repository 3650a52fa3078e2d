// Home positions of backgrounds and the regions of placed pictures and media.
#include "board/tests/VisionTestKit.h"

namespace {

TEST(VisionCtxPlacement, BackgroundHomePositionByRenderMode) {
    struct Case {
        int mode;
        OvSize bg;
        float s;
        OvPoint offset;
    } cases[] = {
        {0, {1000, 500}, 0.5f, {0, 0}},     // whole background visible
        {1, {1000, 500}, 1.0f, {0, 0}},     // view filled
        {2, {1000, 500}, 0.5f, {0, 0}},     // width fitted
        {3, {1000, 500}, 1.0f, {0, 0}},     // height fitted
        {4, {1000, 500}, 0.5f, {0, -250}},  // whole and centred along the free axis
        {4, {500, 1000}, 0.5f, {-250, 0}},
        {0, {500, 1000}, 0.5f, {0, 0}},
        {1, {500, 1000}, 1.0f, {0, 0}},
    };
    for (const auto& k : cases) {
        OrvaneVisionCtx c;
        c.viewSize = {500, 500};
        c.bgRenderMode = k.mode;
        OvPoint s{-1, -1}, o{-1, -1};
        c.calculateBgPos(k.bg.width, k.bg.height, false, s, o);
        SCOPED_TRACE(k.mode);
        expectPoint(s, k.s, k.s);
        expectPoint(o, k.offset.x, k.offset.y);
        expectPoint(c.scale, 1, 1);  // the context itself is not moved
    }
}

TEST(VisionCtxPlacement, BackgroundHomePositionCapsAndLowersTheRange) {
    OrvaneVisionCtx c;
    c.viewSize = {500, 500};
    c.bgRenderMode = 7;  // unknown mode: only the cap applies to what the caller passed
    OvPoint s{9, 9}, o{3, 4};
    c.calculateBgPos(100, 100, false, s, o);
    expectPoint(s, 5, 5);
    expectPoint(o, 3, 4);

    c.bgRenderMode = 0;
    c.calculateBgPos(25000, 100, false, s, o);
    expectPoint(s, 0.02f, 0.02f);
    expectPoint(c.minScale, 0.02f, 0.02f);

    c.setInit({2, 3}, {4, 5});
    c.calculateBgPos(100, 100, true, s, o);
    expectPoint(s, 2, 3);
    expectPoint(o, 4, 5);

    // Nothing for an empty background or a view of at most one pixel.
    OvPoint keep{7, 7};
    c.calculateBgPos(0, -1, false, keep, o);
    expectPoint(keep, 7, 7);
    c.viewSize = {1, 1};
    c.calculateBgPos(100, 100, false, keep, o);
    expectPoint(keep, 7, 7);
    // A zero view side would give a zero scale: the outputs stay as they were.
    c.viewSize = {500, 0};
    c.bgRenderMode = 3;
    c.calculateBgPos(100, 100, false, keep, o);
    expectPoint(keep, 7, 7);
}

TEST(VisionCtxPlacement, InsertedImageRegionInViewPixels) {
    struct Case {
        uint32_t w, h;
        OvRectRgn r;
    } cases[] = {
        {200, 100, {150, 200, 350, 300}},  // fits: own size, centred
        {1000, 500, {0, 125, 500, 375}},   // too wide
        {500, 1000, {125, 0, 375, 500}},   // too tall
    };
    OrvaneVisionCtx c;
    c.viewSize = {500, 500};
    for (const auto& k : cases) {
        const OvRectRgn r = c.calculateImgRgn(k.w, k.h, kOvOrderNormal, {9, 9}, {3, 3}, true);
        expectRgn(r, k.r.left, k.r.top, k.r.right, k.r.bottom);
    }
}

TEST(VisionCtxPlacement, BackgroundRegionByRenderMode) {
    struct Case {
        int mode;
        uint32_t w, h;
        OvRectRgn r;
    } cases[] = {
        {0, 100, 100, {0, 0, 500, 500}},
        {1, 100, 100, {0, 0, 1000, 1000}},
        {2, 100, 100, {0, 0, 1000, 1000}},
        {3, 100, 100, {0, 0, 500, 500}},
        {4, 100, 100, {450, 200, 550, 300}},   // smaller than the board: own size, centred
        {4, 2000, 400, {0, 150, 1000, 350}},   // wider: width fitted, centred vertically
        {4, 400, 2000, {450, 0, 550, 500}},    // taller: height fitted, centred horizontally
    };
    OrvaneVisionCtx c;
    c.boardSize = {1000, 500};
    for (const auto& k : cases) {
        c.bgRenderMode = k.mode;
        SCOPED_TRACE(k.mode);
        const OvRectRgn r = c.calculateImgRgn(k.w, k.h, kOvOrderBg, {0, 0}, {1, 1}, true);
        expectRgn(r, k.r.left, k.r.top, k.r.right, k.r.bottom);
    }
    c.bgRenderMode = 2;
    expectRgn(c.calculateImgRgn(100, 50, kOvOrderBg, {100, 50}, {2, 2}, true), -200, -100, 1800, 900);
    expectRgn(c.calculateImgRgn(300, 200, kOvOrderBg, {10, 20}, {2, 2}, false), -20, -40, 580, 360);
    c.bgRenderMode = 9;
    expectRgn(c.calculateImgRgn(300, 200, kOvOrderBg, {10, 20}, {2, 2}, true), -20, -40, 0, 0);
    // A zero-sized picture gives a finite empty region instead of dividing by zero.
    c.bgRenderMode = 0;
    const OvRectRgn z = c.calculateImgRgn(0, 0, kOvOrderBg, {0, 0}, {1, 1}, true);
    expectRgn(z, 0, 0, 0, 0);
}

TEST(VisionCtxPlacement, MediaRegionIsHalfTheViewInWholePixels) {
    OrvaneVisionCtx c;
    c.viewSize = {101, 51};
    expectRgn(c.calculateMediaRgn(kOvDrawVideo), 25.5f, 13, 75.5f, 38);
}

}  // namespace
