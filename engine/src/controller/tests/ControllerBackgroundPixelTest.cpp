// A received background picture drawn on its page covers the placement computed from the decoded
// picture's size, whatever size the sender declared (headless GL context, local HTTP server).
#include "HeadlessGlContext.h"
#include "controller/tests/DownloadsTestKit.h"
#include "drawing/IOvGraphicsDraw.h"

using namespace ctltest;
using namespace dltest;

namespace {

TEST_F(ControllerDownloads, BackgroundIsPlacedFromTheDecodedPictureSize) {
    zvtest::HeadlessGlContext::Options options;
    options.width = 160;
    options.height = 120;
    zvtest::HeadlessGlContext gl(options);
    ASSERT_TRUE(gl.ok()) << gl.error();
    c.setBgColor({0, 0, 1, 1});

    // The peer claims 400 x 400 and sends no box; the picture is 80 x 40.
    const std::string url = png(80, 40, httpc::testing::uniqueKey("bg"));
    OvShapeObjInfo info = pictureInfo(kOvDrawImage, url, kOvOrderBg, {0, 0, 0, 0});
    info.imageInfo.width = 400;
    info.imageInfo.height = 400;
    c.downloadImage(c.getCurrentCanvas(), info, {kPeer, "bg"}, kPeer, 1);
    ASSERT_TRUE(work.runUntil([&] { return cb.reports.size() == 2; }));
    ASSERT_EQ(cb.reports[1].status, 1u);

    // Shown whole across the view's width: scale 2, the picture's 40 rows centred in 120.
    const OrvaneVisionCtx view = c.getVisionCtx();
    EXPECT_FLOAT_EQ(view.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(view.offset.y, -10.0f);
    std::vector<float> points;
    c.getCurrentCanvas()->getBgShapeObj()->getPointData(points);
    EXPECT_EQ(points, (std::vector<float>{0, 0, 80, 40}));

    std::unique_ptr<IOvGraphicsDraw> backend(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
    backend->setViewport(0, 0, 160, 120);
    backend->setBackScale(1);
    c.draw(backend.get());
    const zvtest::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (int x : {2, 80, 157}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(gl.pixelAt(x, 10), blue);
        EXPECT_EQ(gl.pixelAt(x, 22), red);
        EXPECT_EQ(gl.pixelAt(x, 60), red);
        EXPECT_EQ(gl.pixelAt(x, 97), red);
        EXPECT_EQ(gl.pixelAt(x, 110), blue);
    }
    c.clearDraw(backend.get());
}

}  // namespace
