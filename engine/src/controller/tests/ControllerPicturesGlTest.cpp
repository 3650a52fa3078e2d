// Pictures drawn by the controller's drawing passes on a headless GL context: a document saved one
// page per pass, a failed save, and a snapshot taken instead of drawing the page.
#include <GLES3/gl3.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DecodedPicture.h"
#include "HeadlessGlContext.h"
#include "canvas/tests/CanvasTestKit.h"
#include "controller/tests/ControllerRenderTestKit.h"
#include "drawing/IOvGraphicsDraw.h"
#include "resources/ImageUtils.h"

using namespace ctltest;
using namespace rendertest;

namespace {

constexpr int kW = 200;
constexpr int kH = 100;
const zvtest::Rgba kYellow{255, 255, 0, 255};

using Decoded = zvtest::DecodedPicture;
using zvtest::decodePicture;

class ControllerPicturesGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl_.ok()) << gl_.error();
        backend_.reset(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
        ASSERT_NE(backend_, nullptr);
        backend_->setViewport(0, 0, kW, kH);
        backend_->setBackScale(1);
        ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
        c.setViewSize({kW, kH});
        c.wbSeenAreaUpdated();
        c.setObjUpdateObserver([this] { ++frames; });
        dir_ = ::testing::TempDir() + "zv_pictures_" + std::to_string(::getpid());
        std::string mk = "mkdir -p '" + dir_ + "'";
        ASSERT_EQ(std::system(mk.c_str()), 0);
    }
    void TearDown() override {
        c.clearDraw(backend_.get());
        backend_.reset();
        std::string rm = "rm -rf '" + dir_ + "'";
        std::system(rm.c_str());
    }
    // doc0 with three pages, each holding one filled square of its own colour on a clear background.
    void threePages() {
        const OvColor kColors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        uint32_t n = 1;
        c.getPageId(kOrvaneWbCtrlAddPage, n, false);
        n = 2;
        c.getPageId(kOrvaneWbCtrlAddPage, n, false);
        ids_ = c.getDocFile("doc0")->getPageIds();
        ASSERT_EQ(ids_.size(), 3u);
        for (size_t i = 0; i < ids_.size(); ++i) {
            auto canvas = c.getCanvasPtr(ids_[i]);
            ASSERT_TRUE(canvas);
            canvas->setBgColor({0, 0, 0, 0});
            ASSERT_EQ(canvas->drawShapeObj(canvastest::idOf(canvastest::kYou, "sq"), canvastest::kYou,
                                           canvastest::rectRecord(10, 10, 90, 90, kOvOrderNormal,
                                                                  "2024-01-01T00:00:00.000Z", kColors[i])),
                      0);
        }
    }
    static void fillScreen() {
        glClearColor(1, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::vector<std::string> saves(const std::vector<std::string>& calls) {
        std::vector<std::string> out;
        for (const auto& call : calls) {
            if (call.rfind("save ", 0) == 0 || call.rfind("complete ", 0) == 0) out.push_back(call);
        }
        return out;
    }

    zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
    std::unique_ptr<IOvGraphicsDraw> backend_;
    PictureCallback cb;
    TestController c;
    int frames = 0;
    std::string dir_;
    std::vector<std::string> ids_;
};

TEST_F(ControllerPicturesGl, ADocumentIsSavedOnePagePerPassWithItsShapes) {
    threePages();
    ASSERT_EQ(c.saveWhiteboardFile("doc0", dir_, kOrvaneSnapshotThumbnail), 0);
    cb.take();
    const zvtest::Rgba expected[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        const int before = frames;
        c.draw(backend_.get());
        EXPECT_EQ(frames, before + 1);  // the host is asked for the next pass
        EXPECT_EQ(saves(cb.take()), (std::vector<std::string>{"save doc0 " + dir_ + " " + std::to_string(pass) +
                                                              "/3 thumb"}));
        const std::string path = dir_ + "/thumbnail_doc0_" + std::to_string(pass) + ".png";
        const Decoded img = decodePicture(path);
        ASSERT_EQ(img.width, 360) << path;  // the thumbnail's short side
        ASSERT_EQ(img.height, 360);
        EXPECT_EQ(img.at(180, 180), expected[pass - 1]);  // inside this page's square
        EXPECT_EQ(img.at(5, 5).a, 0);                     // outside it, the clear background
    }
    // The save is over: the next pass draws the current page again (its clear replaces what the
    // screen held) and reports nothing.
    fillScreen();
    c.draw(backend_.get());
    EXPECT_TRUE(saves(cb.take()).empty());
    EXPECT_NE(gl_.pixelAt(5, 5), kYellow);
    EXPECT_EQ(c.saveWhiteboardFile("doc0", dir_, kOrvaneSnapshotThumbnail), 0);  // a new save may start
}

// A snapshot asked for while a document is saved page by page waits for the save: the save's
// pictures keep their names, and the snapshot is taken and reported by the pass after the save.
TEST_F(ControllerPicturesGl, ASnapshotDuringASaveIsTakenAfterIt) {
    threePages();
    ASSERT_EQ(c.saveWhiteboardFile("doc0", dir_, kOrvaneSnapshotThumbnail), 0);
    c.draw(backend_.get());
    const std::string shot = dir_ + "/shot.png";
    ASSERT_EQ(c.snapshot(kOrvaneSnapshotView, shot), 0);
    c.draw(backend_.get());
    c.draw(backend_.get());
    EXPECT_EQ(saves(cb.take()), (std::vector<std::string>{"save doc0 " + dir_ + " 1/3 thumb",
                                                          "save doc0 " + dir_ + " 2/3 thumb",
                                                          "save doc0 " + dir_ + " 3/3 thumb"}));
    for (int page = 1; page <= 3; ++page) {
        const std::string path = dir_ + "/thumbnail_doc0_" + std::to_string(page) + ".png";
        EXPECT_EQ(decodePicture(path).width, 360) << path;
    }
    c.draw(backend_.get());
    const auto calls = saves(cb.take());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("complete 0 ", 0), 0u) << calls[0];
    // Nothing is left pending: the next pass reports nothing.
    c.draw(backend_.get());
    EXPECT_TRUE(saves(cb.take()).empty());
}

TEST_F(ControllerPicturesGl, APageThatCannotBeWrittenEndsTheSaveAsAFailure) {
    threePages();
    const std::string missing = dir_ + "/no/such/dir";
    ASSERT_EQ(c.saveWhiteboardFile("doc0", missing, kOrvaneSnapshotContent), 0);
    cb.take();
    c.draw(backend_.get());
    const auto calls = saves(cb.take());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("complete -", 0), 0u) << calls[0];  // a failure, never progress
    EXPECT_NE(calls[0].find(missing + "/whiteboard_doc0_1.png"), std::string::npos) << calls[0];
    // No further pass renders a picture or reports progress, and a new save may start.
    c.draw(backend_.get());
    EXPECT_TRUE(saves(cb.take()).empty());
    EXPECT_EQ(c.saveWhiteboardFile("doc0", dir_, kOrvaneSnapshotContent), 0);
}

TEST_F(ControllerPicturesGl, ASnapshotPassDrawsNothingOnScreenAndReportsThePicture) {
    threePages();
    fillScreen();
    const std::string path = dir_ + "/snap.png";
    ASSERT_EQ(c.snapshot(kOrvaneSnapshotThumbnail, path), 0);
    cb.take();
    c.draw(backend_.get());
    EXPECT_EQ(saves(cb.take()), (std::vector<std::string>{"complete 0 " + path}));
    EXPECT_EQ(gl_.pixelAt(5, 5), kYellow);  // the screen was left alone
    const Decoded img = decodePicture(path);
    ASSERT_GT(img.width, 0);
    EXPECT_EQ(img.at(img.width / 2, img.height / 2), (zvtest::Rgba{255, 0, 0, 255}));
    c.draw(backend_.get());
    EXPECT_NE(gl_.pixelAt(5, 5), kYellow);  // the page is drawn again
    EXPECT_TRUE(saves(cb.take()).empty());
}

TEST_F(ControllerPicturesGl, AWriteFailureOfASnapshotIsReportedAsOne) {
    threePages();
    const std::string path = dir_ + "/missing/snap.png";
    ASSERT_EQ(c.snapshot(kOrvaneSnapshotThumbnail, path), 0);
    cb.take();
    c.draw(backend_.get());
    const auto calls = saves(cb.take());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("complete -", 0), 0u) << calls[0];
}

}  // namespace

namespace {

// The pen and eraser position marks lie above the page where the finger is, and hiding them shows
// the page again.
TEST_F(ControllerPicturesGl, PositionMarksAreDrawnAboveThePageAndHideAgain) {
    c.setTouchPointSize(20);
    c.setHotZone(12);
    c.draw(backend_.get());
    const zvtest::Rgba page = gl_.pixelAt(150, 50);
    ASSERT_EQ(gl_.pixelAt(100, 50), page);
    ASSERT_EQ(gl_.pixelAt(40, 50), page);

    ASSERT_EQ(c.drawPenPosShapeObj({100, 50}, {1, 0, 0, 1}, false), 0);
    ASSERT_EQ(c.drawEraserPosShapeObj({40, 50}, false), 0);
    c.draw(backend_.get());
    EXPECT_EQ(gl_.pixelAt(100, 50), (zvtest::Rgba{255, 0, 0, 255}));
    const zvtest::Rgba eraser = gl_.pixelAt(40, 50);
    EXPECT_NEAR(eraser.r, 204, 2);
    EXPECT_NEAR(eraser.g, 204, 2);
    EXPECT_NEAR(eraser.b, 204, 2);
    EXPECT_EQ(gl_.pixelAt(150, 50), page);  // away from both marks

    ASSERT_EQ(c.drawPenPosShapeObj({100, 50}, {1, 0, 0, 1}, true), 0);
    ASSERT_EQ(c.drawEraserPosShapeObj({40, 50}, true), 0);
    c.draw(backend_.get());
    EXPECT_EQ(gl_.pixelAt(100, 50), page);
    EXPECT_EQ(gl_.pixelAt(40, 50), page);
}

}  // namespace
