// Home position and scale range of a document's pages, its crop rectangle and the copy into the
// view transform.
#include <gtest/gtest.h>

#include <limits>

#include "board/OrvaneVisionCtx.h"
#include "documents/OrvaneWbFile.h"

namespace {

// Both coordinates are compared with float tolerance, since scales and offsets come from
// divisions.
void expectPoint(OvPoint p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

struct ViewDoc {
    OrvaneWbFile f{"d", "d", "", {}};
    // A 1000x500 document whose view info must be enabled by initViewInfo.
    explicit ViewDoc(OvSize size = {1000, 500}) { EXPECT_TRUE(f.initViewInfo(size, true, false)); }
};

TEST(FileViewInfo, HomePositionByScalingMode) {
    struct Case {
        uint32_t mode;
        OvSize view;
        OvPoint scale, offset, min;
    } cases[] = {
        {0, {500, 500}, {0.5f, 0.5f}, {0, -250}, {0.5f, 0.5f}},   // fit
        {1, {500, 500}, {1, 1}, {250, 0}, {1, 1}},                 // fill
        {2, {500, 500}, {2, 2}, {250, 0}, {0.5f, 0.5f}},           // centred: range from the fitted scale
        {3, {500, 500}, {0.5f, 1}, {0, 0}, {0.5f, 1}},             // stretch
        {4, {500, 500}, {1, 1}, {250, 0}, {1, 1}},                 // same shape: fill
        {4, {500, 1000}, {0.5f, 0.5f}, {0, -750}, {0.5f, 0.5f}},   // other shape: fit
        {9, {500, 500}, {1, 1}, {0, 0}, {1, 1}},                   // unknown: home unchanged
    };
    // For the fit, fill, stretch and mode-4 rows, each offset equals (document size minus view
    // size over scale) over 2 per axis. Fill at 1 gives x (1000 - 500) / 2 = 250; fit at 0.5 gives
    // y (500 - 1000) / 2 = -250. maxScale is 5 in every row.
    for (const auto& k : cases) {
        ViewDoc d;
        SCOPED_TRACE(k.mode);
        d.f.updateViewInfo(k.view, k.mode, true);
        expectPoint(d.f.initScale, k.scale.x, k.scale.y);
        expectPoint(d.f.initOffset, k.offset.x, k.offset.y);
        expectPoint(d.f.minScale, k.min.x, k.min.y);
        expectPoint(d.f.maxScale, 5, 5);
    }
}

TEST(FileViewInfo, ScaleRangeFromFactorsAndZoomSwitch) {
    ViewDoc noZoom;
    noZoom.f.updateViewInfo({500, 500}, 0, false);
    // With zoom off the maximum equals the fitted minimum of 0.5, so there is no room to zoom in.
    expectPoint(noZoom.f.maxScale, 0.5f, 0.5f);

    ViewDoc factors;
    factors.f.minScaleFactor = 0.5f;
    factors.f.maxScaleFactor = 4;
    factors.f.updateViewInfo({500, 500}, 1, true);
    // With fill at scale 1, the factors give a minScale of 0.5 and a maxScale of 4.
    expectPoint(factors.f.minScale, 0.5f, 0.5f);
    expectPoint(factors.f.maxScale, 4, 4);

    ViewDoc raised;  // factor 0 keeps the maximum but never below the minimum
    raised.f.maxScale = {0.05f, 3};
    raised.f.updateViewInfo({500, 500}, 1, true);
    // x was 0.05, below the fill minimum of 1, so it is raised to 1; y keeps its 3.
    expectPoint(raised.f.maxScale, 1, 3);

    ViewDoc ext;
    ext.f.enableExtDoc();
    ext.f.updateViewInfo({500, 500}, 1, true);
    // With enableExtDoc the maximum ends at the fill scale of 1.
    expectPoint(ext.f.maxScale, 1, 1);
}

TEST(FileViewInfo, NothingChangesForVideoDisabledOrEmptyInputs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ViewDoc video;
    video.f.enableVideoDoc();
    video.f.updateViewInfo({500, 500}, 1, true);
    // A video document keeps the default home scale of 1.
    expectPoint(video.f.initScale, 1, 1);

    OrvaneWbFile plain("p", "p", "", {});
    plain.docSize = {1000, 500};  // view info not enabled
    plain.updateViewInfo({500, 500}, 1, true);
    // docSize alone is not enough: without initViewInfo, updateViewInfo leaves the home scale at
    // 1.
    expectPoint(plain.initScale, 1, 1);

    // A zero, NaN, negative or huge view dimension leaves both the home scale and the default
    // minimum of 0.1 untouched.
    for (OvSize view : {OvSize{0, 500}, OvSize{500, nan}, OvSize{-1, 500}, OvSize{1e30f, 500}}) {
        ViewDoc d;
        d.f.updateViewInfo(view, 0, true);
        expectPoint(d.f.initScale, 1, 1);
        expectPoint(d.f.minScale, 0.1f, 0.1f);
    }
    OrvaneWbFile refused("r", "r", "", {});
    // A NaN size is refused: the call returns false and viewInfoInited stays false.
    EXPECT_FALSE(refused.initViewInfo({nan, 10}, true, false));
    EXPECT_FALSE(refused.viewInfoInited);
}

TEST(FileViewInfo, PdfLayoutFollowsThePageWidth) {
    OrvaneWbFile f("pdf", "p", "", {});
    f.setUrl(kOrvaneFilePdf, "http://h/a.pdf", "http://h/d");
    f.initViewInfo({1280, 720}, true, true);
    f.pdfInfo.pageSize = {800, 1000};
    f.pdfInfo.totalHeight = 9000;
    f.updateViewInfo({640, 400}, 0, true);
    // For a PDF the 800-wide page in a 640-wide view gives 640 / 800 = 0.8 on both axes, and
    // contentHeight takes the PDF's total height of 9000.
    expectPoint(f.initScale, 0.8f, 0.8f);
    expectPoint(f.initOffset, 0, -25);
    expectPoint(f.minScale, 0.8f, 0.8f);
    expectPoint(f.maxScale, 5, 5);
    EXPECT_FLOAT_EQ(f.contentHeight, 9000);
    // By now pdfInfo carries the document's id, which its reports put in front.
    EXPECT_EQ(f.pdfInfo.fileId, "pdf");
}

TEST(FileViewInfo, CropSizeAndCopyIntoTheViewTransform) {
    ViewDoc d;
    OvPoint origin;
    OvSize size;
    d.f.getCropSize({500, 500}, origin, size);
    // A 500x500 view over the 1000x500 document crops a centred 500x500 square, with origin x
    // (1000 - 500) / 2 = 250.
    expectPoint(origin, 250, 0);
    EXPECT_FLOAT_EQ(size.width, 500);
    EXPECT_FLOAT_EQ(size.height, 500);
    d.f.getCropSize({500, 100}, origin, size);
    // The 5:1 view is wider than the 2:1 document, so the crop takes the full width 1000 and
    // height 1000 / 5 = 200, with origin y (500 - 200) / 2 = 150.
    expectPoint(origin, 0, 150);
    EXPECT_FLOAT_EQ(size.width, 1000);
    EXPECT_FLOAT_EQ(size.height, 200);
    d.f.getCropSize({0, 100}, origin, size);  // no view: the whole document
    expectPoint(origin, 0, 0);
    EXPECT_FLOAT_EQ(size.width, 1000);

    d.f.updateViewInfo({500, 500}, 0, true);
    OrvaneVisionCtx ctx;
    // getViewInfo copies home scale, offset, range and flags into the context. A plain document
    // gives contentHeight 500 (its height) and leaves pdfLayout false.
    d.f.getViewInfo(ctx);
    expectPoint(ctx.initScale, 0.5f, 0.5f);
    expectPoint(ctx.initOffset, 0, -250);
    expectPoint(ctx.minScale, 0.5f, 0.5f);
    EXPECT_TRUE(ctx.viewLimited);
    EXPECT_TRUE(ctx.viewInfoInited);
    EXPECT_FALSE(ctx.pdfLayout);
    EXPECT_FLOAT_EQ(ctx.contentHeight, 500);
}

}  // namespace
