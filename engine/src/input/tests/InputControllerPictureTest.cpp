// Pictures and media inserted through the input controller on a real controller with a resource
// cache: what is sent, recorded and selected once placed, backgrounds, media play state, and the
// laser pointer, the eraser marker and the hit test on mock time.
#include <gtest/gtest.h>

#include <cmath>

#include "input/tests/StrokeTestKit.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/tests/TestImages.h"

namespace {

// URL carried into the sent image and media info; the picture itself is read from pngPath.
constexpr const char* kUrl = "http://pictures.test/red.png";

class PictureInput : public StrokeFixture {
protected:
    // Writes an 8 by 6 PNG into the same temp dir the cache uses as its local path, so the image
    // tests can check that the sent width and height, 8 and 6, come from the decoded file.
    PictureInput() {
        cache.setLocalTempPath(dir.path().string().c_str());
        boardCache = &cache;
        zvtest::Rgba red(8, 6);
        red.fill(0, 0, 8, 6, 0xff0000ff);
        pngPath = dir.file("red.png");
        zvtest::writeFile(pngPath, zvtest::encodePng(dir, red));
    }
    // The board and its shapes go before the cache they hold pictures of.
    ~PictureInput() override {
        // Base-class members are destroyed only after this class's own members, so without these
        // resets the board would outlive cache and dir; input goes first, then board.
        input.reset();
        board.reset();
    }

    // The last record the board was asked to send, or a default SentRecord when none was sent, so
    // a test that finds nothing still reads a record.
    SentRecord lastSent() {
        const auto records = board->records();
        return records.empty() ? SentRecord{} : records.back();
    }
    // getUndoRedoStatus fills both flags; only the undo flag is returned.
    bool canUndo() {
        bool undo = false, redo = false;
        input->getUndoRedoStatus(undo, redo);
        return undo;
    }
    // getObjCountInfo fills three counts and only the total is used, so a refused insert shows up
    // as the total not growing.
    uint32_t shapesOnPage() {
        uint32_t own = 0, total = 0, drawn = 0;
        board->getCurrentCanvas()->getObjCountInfo(own, total, drawn);
        return total;
    }

    zvtest::TempDir dir;
    orvane::OrvaneCacheMgr cache;
    std::string pngPath;
};

// With auto select on, one insert yields one final record with the decoded 8 by 6 size, one
// undoable action, and one selection report holding exactly the placed shape; a single undo then
// takes it off the page.
TEST_F(PictureInput, AnInsertedImageIsSentOnceRecordedCountedAndSelected) {
    ASSERT_EQ(input->setAutoSelected(true), 0);
    ASSERT_EQ(input->onImageDraw(kOvOrderNormal, pngPath, kUrl, 1), 0);

    const auto records = board->records();
    ASSERT_EQ(records.size(), 1u) << "sent once, when placed";
    const SentRecord& sent = records[0];
    EXPECT_TRUE(sent.finalState);
    EXPECT_EQ(sent.info.type, kOvDrawImage);
    EXPECT_TRUE(sent.info.visible);
    EXPECT_EQ(sent.info.order, kOvOrderNormal);
    ASSERT_FALSE(sent.info.orderTime.empty());
    EXPECT_EQ(sent.info.orderTime.back(), 'Z') << "a UTC order time";
    EXPECT_EQ(sent.info.imageInfo.url, kUrl);
    EXPECT_EQ(sent.info.imageInfo.width, 8);
    EXPECT_EQ(sent.info.imageInfo.height, 6);

    auto shape = board->shapeOnPage(sent.id);
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->getVisible());
    EXPECT_TRUE(canUndo());
    EXPECT_EQ(input->getActionCount(), 1u);
    ASSERT_EQ(callback.selected.size(), 1u);
    EXPECT_EQ(callback.selected[0], (std::vector<std::shared_ptr<IOvShapeObj>>{shape}));
    EXPECT_TRUE(input->inActiveShapeList(shape));

    ASSERT_EQ(input->undo(), 0);
    EXPECT_EQ(board->shapeOnPage(sent.id), nullptr) << "one undo step removes it";
}

TEST_F(PictureInput, WithoutAutoSelectAnInsertedImageIsNotSelected) {
    ASSERT_EQ(input->onImageDraw(kOvOrderFront, pngPath, kUrl, 1), 0);
    const SentRecord sent = lastSent();
    ASSERT_NE(board->shapeOnPage(sent.id), nullptr);
    EXPECT_EQ(sent.info.order, kOvOrderFront);
    EXPECT_TRUE(callback.selected.empty());
    EXPECT_FALSE(input->inActiveShapeList(board->shapeOnPage(sent.id)));
}

// A background order sends a final record and counts an action, but the shape becomes the canvas's
// background shape: there is nothing to undo and nothing is selected, even with auto select on.
TEST_F(PictureInput, ABackgroundIsSentAndCountedButNeitherRecordedNorSelected) {
    ASSERT_EQ(input->setAutoSelected(true), 0);
    ASSERT_EQ(input->onImageDraw(kOvOrderBg, pngPath, kUrl, 1), 0);
    const auto records = board->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].finalState);
    EXPECT_EQ(records[0].info.order, kOvOrderBg);
    auto background = board->getCurrentCanvas()->getBgShapeObj();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getShapeId(), records[0].id);
    EXPECT_TRUE(background->getVisible());
    EXPECT_FALSE(canUndo());
    EXPECT_EQ(input->getActionCount(), 1u);
    EXPECT_TRUE(callback.selected.empty());
    EXPECT_FALSE(input->inActiveShapeList(background));
}

// Each refusal returns its code before any shape is made, so the total count, the records and the
// action count all stay as they were.
TEST_F(PictureInput, RefusedPicturesAndMediaMakeAndSendNothing) {
    const uint32_t before = shapesOnPage();
    EXPECT_EQ(input->onImageDraw(kOvOrderBg, "", kUrl, 2), -5) << "the document has one page";
    EXPECT_EQ(input->onImageDraw(static_cast<OvOrderType>(7), pngPath, kUrl, 1), -4);
    // Stamp and image types given to onMediaDraw return -4, while video and audio are accepted in
    // the other tests.
    EXPECT_EQ(input->onMediaDraw("", "http://media.test/a.mp4", kOvDrawStamp), -4);
    EXPECT_EQ(input->onMediaDraw("", "http://media.test/a.mp4", kOvDrawImage), -4);
    // A null shape with a NaN time returns -4; the same null shape with finite values returns 0 in
    // the media test below.
    EXPECT_EQ(input->onMediaUpdate(nullptr, {true, NAN, false}), -4);
    // A local file that is not there: the controller reports it; no shape is left behind.
    EXPECT_EQ(input->onImageDraw(kOvOrderNormal, dir.file("missing.png"), kUrl, 1), 0);
    EXPECT_TRUE(board->records().empty());
    EXPECT_EQ(shapesOnPage(), before);
    EXPECT_EQ(input->getActionCount(), 0u);
}

// A medium is final at once, like a picture. A later play state for it is a second final record
// carrying playing, time 2.5 and repeat, yet the action count stays 1.
TEST_F(PictureInput, AMediumCompletesAtOnceAndItsPlayStateIsSent) {
    ASSERT_EQ(input->setAutoSelected(true), 0);
    ASSERT_EQ(input->onMediaDraw("", "http://media.test/clip.mp4", kOvDrawVideo), 0);
    const SentRecord placed = lastSent();
    ASSERT_EQ(board->records().size(), 1u);
    EXPECT_TRUE(placed.finalState);
    EXPECT_EQ(placed.info.type, kOvDrawVideo);
    EXPECT_EQ(placed.info.mediaInfo.url, "http://media.test/clip.mp4");
    auto medium = board->shapeOnPage(placed.id);
    ASSERT_NE(medium, nullptr);
    EXPECT_TRUE(canUndo());
    EXPECT_EQ(input->getActionCount(), 1u);
    ASSERT_EQ(callback.selected.size(), 1u);
    EXPECT_EQ(callback.selected[0].front(), medium);

    // A null shape with finite values returns 0 but sends nothing, so the record count stays 1.
    ASSERT_EQ(input->onMediaUpdate(nullptr, {true, 1, false}), 0);
    EXPECT_EQ(board->records().size(), 1u) << "an empty shape changes nothing";
    ASSERT_EQ(input->onMediaUpdate(medium, {true, 2.5f, true}), 0);
    const SentRecord played = lastSent();
    ASSERT_EQ(board->records().size(), 2u);
    EXPECT_TRUE(played.finalState);
    EXPECT_TRUE(played.info.mediaPlay.playing);
    EXPECT_FLOAT_EQ(played.info.mediaPlay.time, 2.5f);
    EXPECT_TRUE(played.info.mediaPlay.repeat);
    EXPECT_EQ(input->getActionCount(), 1u) << "a play state is no action";
}

// The viewer role refuses each call in the list with -121 and also blinds the hit test: (20,50),
// on the rectangle's left edge, is found before the switch and not after.
TEST_F(PictureInput, AViewerIsRefusedEveryInputAndFindsNothing) {
    auto rect = stroke(kOvDrawRect, {{20, 20}, {120, 90}});
    ASSERT_NE(input->onInShapeRgn({20, 50}), nullptr);
    const size_t sent = board->records().size();
    input->onRoleTypeChange(kOrvaneRoleViewer);
    OvTextFormat format;
    format.size = 12;
    // Each call is paired with its name so that a failing EXPECT names the call.
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"onTextInput", [&] { return input->onTextInput(format, "a", 1, {1, 1}); }},
        {"onTextDraw", [&] { return input->onTextDraw(format, "a", 1, {1, 1, 9, 9}); }},
        {"onImageDraw", [&] { return input->onImageDraw(kOvOrderNormal, pngPath, kUrl, 1); }},
        {"onMediaDraw", [&] { return input->onMediaDraw("", "http://media.test/a.mp3", kOvDrawAudio); }},
        {"onMediaDraw 21", [&] { return input->onMediaDraw("", "http://media.test/a.mp3", kOvDrawStamp); }},
        {"onMediaUpdate", [&] { return input->onMediaUpdate(rect, {true, 1, false}); }},
        {"onLaserDraw", [&] { return input->onLaserDraw({5, 5}, false); }},
        {"onEraserPosDraw", [&] { return input->onEraserPosDraw({5, 5}, false); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), -121) << name;
    EXPECT_EQ(input->onInShapeRgn({20, 50}), nullptr);
    EXPECT_EQ(board->records().size(), sent);
    EXPECT_TRUE(board->notesNamed("laser").empty());
}

// A default-constructed controller that was never initialised returns -8 from each of these calls,
// and the hit test returns nullptr.
TEST(PictureInputSetUp, EveryInputNeedsAnInitialisedController) {
    COrvaneWbExternalControllerImpl input;
    OvTextFormat format;
    EXPECT_EQ(input.onTextInput(format, "a", 1, {1, 1}), -8);
    EXPECT_EQ(input.onTextDraw(format, "a", 1, {1, 1, 9, 9}), -8);
    EXPECT_EQ(input.onImageDraw(kOvOrderNormal, "", kUrl, 1), -8);
    EXPECT_EQ(input.onMediaDraw("", kUrl, kOvDrawVideo), -8);
    EXPECT_EQ(input.onMediaUpdate(nullptr, {}), -8);
    EXPECT_EQ(input.onLaserDraw({1, 1}, false), -8);
    EXPECT_EQ(input.onEraserPosDraw({1, 1}, false), -8);
    EXPECT_EQ(input.setAutoSelected(true), -8);
    EXPECT_EQ(input.onInShapeRgn({1, 1}), nullptr);
}

// The laser pointer on mock time: a point is sent when 51 ms have passed since the last sent
// one; a point sooner is only kept as the last laser point.
TEST_F(PictureInput, LaserPointsSoonerThan51MsAreKeptNotSent) {
    // Trace: at 100 ms (10,10) is sent; at 120 ms (30,40) is 20 ms later and only kept; at 150 ms
    // (50,60) is 50 ms after the sent point and kept; at 151 ms (70,80) is 51 ms after and sent. A
    // NaN coordinate returns -4.
    clock->advance(100ms);
    ASSERT_EQ(input->onLaserDraw({10, 10}, false), 0);
    clock->advance(20ms);
    ASSERT_EQ(input->onLaserDraw({30, 40}, false), 0);
    EXPECT_EQ(board->notesNamed("laser"), (std::vector<std::string>{"laser(10,10,0)"}));
    EXPECT_EQ(input->lastLaserPoint().x, 30);
    EXPECT_EQ(input->lastLaserPoint().y, 40);

    clock->advance(30ms);
    ASSERT_EQ(input->onLaserDraw({50, 60}, false), 0);
    EXPECT_EQ(board->notesNamed("laser").size(), 1u) << "50 ms after the last sent point";
    clock->advance(1ms);
    ASSERT_EQ(input->onLaserDraw({70, 80}, false), 0);
    EXPECT_EQ(board->notesNamed("laser"), (std::vector<std::string>{"laser(10,10,0)", "laser(70,80,0)"}));
    EXPECT_EQ(input->onLaserDraw({NAN, 1}, false), -4);
}

TEST_F(PictureInput, ClearingTheLaserRemovesTheLocalPointerAndRedraws) {
    const size_t redraws = board->redraws();
    // A clear returns 0 even with a NaN point, adds one clearLaser note and exactly one redraw,
    // and sends no laser point.
    ASSERT_EQ(input->onLaserDraw({NAN, NAN}, true), 0) << "the point of a clear is not used";
    EXPECT_EQ(board->notesNamed("clearLaser"), (std::vector<std::string>{"clearLaser(0,)"}));
    EXPECT_EQ(board->redraws(), redraws + 1);
    EXPECT_TRUE(board->notesNamed("laser").empty());
}

TEST_F(PictureInput, TheEraserMarkerMovesOnlyInTouchScreenModeOrWithTheAreaEraser) {
    struct Case {
        const char* name;
        bool touchScreen;
        OvWbDrawType tool;
        bool moves;
    };
    // The pairs pin the rule down: the eraser moves the marker only in touch screen mode, the area
    // eraser moves it with the mouse too, and the pen with the mouse does not.
    const Case cases[] = {
        {"eraser, mouse", false, kOvDrawEraser, false},
        {"pen, mouse", false, kOvDrawPen, false},
        {"eraser, touch screen", true, kOvDrawEraser, true},
        {"area eraser, mouse", false, kOvDrawEraser2, true},
    };
    for (const Case& c : cases) {
        input->enableTouchScreenMode(c.touchScreen);
        // The tool becomes the draw type with the stroke that starts it.
        input->onShapeDrawStart(c.tool, {200, 200});
        input->onShapeDrawCancel();
        // Notes pile up across cases, so each case compares against its own before count.
        const size_t before = board->notesNamed("eraserPos").size();
        ASSERT_EQ(input->onEraserPosDraw({12, 34}, false), 0) << c.name;
        const auto after = board->notesNamed("eraserPos");
        ASSERT_EQ(after.size(), before + (c.moves ? 1 : 0)) << c.name;
        if (c.moves) {
            EXPECT_EQ(after.back(), "eraserPos(12,34,0)") << c.name;
        }
    }
}

// upper is drawn second, over the right part of lower. (20,80) lies on lower's left edge only;
// (150,20) lies on the top edge of both and upper is returned; (300,230) is outside both; a NaN
// coordinate gives nullptr.
TEST_F(PictureInput, TheHitTestFindsTheTopmostShapeAtThePoint) {
    auto lower = stroke(kOvDrawRect, {{20, 20}, {200, 150}});
    auto upper = stroke(kOvDrawRect, {{100, 20}, {200, 150}});
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(input->onInShapeRgn({20, 80}), lower);
    EXPECT_EQ(input->onInShapeRgn({150, 20}), upper);
    EXPECT_EQ(input->onInShapeRgn({300, 230}), nullptr);
    EXPECT_EQ(input->onInShapeRgn({NAN, 80}), nullptr);
}

}  // namespace
