// The render with the real controller: a page holding a pen stroke is in the presented frame, and a
// stroke added later presents a new frame. The first frame is written as a PNG under the build
// folder for people to look at.
#include <filesystem>

#include "controller/tests/ControllerTestKit.h"
#include "ohos/tests/RenderTestKit.h"
#include "resources/StbCodec.h"

namespace rendertest {
namespace {

constexpr int kPageWidth = 160;
constexpr int kPageHeight = 120;
const orvane::UserID kPeer{"peer", "app"};

OvShapeObjInfo penStroke(const std::string& pageId, float y, OvColor colour) {
    OvShapeObjInfo info;
    info.type = kOvDrawPen;
    info.user = kPeer;
    info.pageId = pageId;
    info.points = {20, y, 80, y, 140, y};
    info.style.lineColor = colour;
    info.style.lineWidth = 8;
    info.visible = true;
    info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoVisible;
    return info;
}

bool isRed(Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBlue(Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; }
bool isWhite(Rgba c) { return c.r > 240 && c.g > 240 && c.b > 240; }

TEST_F(RenderTest, APenStrokeOnThePageIsInThePresentedFrameAndALaterStrokeBringsANewOne) {
    ctltest::RecordingCallback callback;
    auto controller = std::make_shared<ctltest::TestController>();
    ASSERT_EQ(controller->initialize(ctltest::config(), nullptr, &callback), 0);
    controller->setBgColor({1, 1, 1, 1});
    OwnedWindow owned(kPageWidth, kPageHeight);
    OHNativeWindow* page = owned.window;
    auto one = makeRender(controller, kPageWidth, kPageHeight);
    ASSERT_TRUE(controller->setView({kPageWidth, kPageHeight}, {1, 1}, {0, 0}));
    const std::string pageId = controller->getCurrentPageId();
    ASSERT_EQ(controller->drawShapeObj({kPeer, "stroke-1"}, penStroke(pageId, 30, {1, 0, 0, 1})), 0);

    ASSERT_EQ(one->onSurfaceReady(page), 0);
    ASSERT_TRUE(waitForFrame(page, 1));
    auto frame = zv::platform::presentedFrame(page);
    const std::string dir = ZV_TEST_PICTURE_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_NE(orvane::stbcodec::writePng((dir + "/render-pen-stroke.png").c_str(), frame.width, frame.height, 4,
                                         frame.rgba.data(), frame.width * 4),
              0);
    // Probes along the stroke, above and below it, and where the later stroke goes.
    for (int x : {30, 80, 130}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isRed(pixelAt(frame, x, 30))) << pixelAt(frame, x, 30);
        EXPECT_TRUE(isWhite(pixelAt(frame, x, 15))) << pixelAt(frame, x, 15);
        EXPECT_TRUE(isWhite(pixelAt(frame, x, 90))) << pixelAt(frame, x, 90);
    }
    EXPECT_TRUE(isWhite(pixelAt(frame, 5, 30)));

    const uint64_t first = frame.number;
    // A shape drawn on the page reports through the controller's shape sink, as a stroke does.
    ASSERT_EQ(controller->drawShapeObj({kPeer, "stroke-2"}, penStroke(pageId, 90, {0, 0, 1, 1})), 0);
    controller->onShapeUpdated();
    ASSERT_TRUE(waitForFrame(page, first + 1));
    frame = zv::platform::presentedFrame(page);
    EXPECT_TRUE(isBlue(pixelAt(frame, 80, 90))) << pixelAt(frame, 80, 90);
    EXPECT_TRUE(isRed(pixelAt(frame, 80, 30))) << pixelAt(frame, 80, 30);

    one->onSurfaceDestroyed();
}

}  // namespace
}  // namespace rendertest
