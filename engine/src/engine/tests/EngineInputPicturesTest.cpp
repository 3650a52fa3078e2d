// Text, pictures and media placed through A's input controller reach B: text with its size in
// board units, an image inserted from a local file on A that B downloads from the local test
// server through its own download helper (pixels of B's page), a page background, a medium, and
// an image cleared on A before its download ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <memory>
#include <mutex>

#include "TestServer.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/tests/EngineParticipant.h"
#include "engine/tests/PagePicture.h"
#include "input/tests/ManualClock.h"
#include "input/tests/RecordingInputCallback.h"
#include "resources/StbCodec.h"
#include "shapes/IOvShapeObj.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using enginetest::PagePicture;
using httpc::testing::TestServer;

constexpr uint32_t kGreen = 0x00c000ff;

// The first download result a participant reports for the URL (1 done, 2 failed).
class DownloadResult {
public:
    DownloadResult(EngineParticipant& p, const std::string& url) : sink_(p.sink()) {
        sink_.setOnReport([this, url](const std::string& text) {
            const std::string prefix = "onDownloadImageResult(";
            if (text.rfind(prefix, 0) != 0 || text.find("," + url + ",") == std::string::npos) return;
            const char status = text[text.find("," + url + ",") + url.size() + 2];
            if (status == '0') return;
            std::lock_guard<std::mutex> lock(mutex_);
            if (!set_) promise_.set_value(status - '0');
            set_ = true;
        });
    }
    ~DownloadResult() { sink_.setOnReport(nullptr); }
    int wait() { return future_.get(); }

private:
    enginetest::QueueingSink& sink_;
    std::mutex mutex_;
    bool set_ = false;
    std::promise<int> promise_;
    std::future<int> future_ = promise_.get_future();
};

class EngineInputPictures : public ::testing::Test {
protected:
    void SetUp() override {
        for (EngineParticipant* p : {&a, &b})
            ASSERT_EQ(p->controller().setWhiteboardViewSize({enginetest::kWidth, enginetest::kHeight}), 0);
        relay.settle();
        a.input().setCallback(&callback);
        // The same picture as a local file, in the build folder.
        std::vector<uint8_t> green;
        for (int i = 0; i < 64 * 48; ++i) green.insert(green.end(), {0x00, 0xc0, 0x00, 0xff});
        localPng = std::string(ZV_TEST_OUTPUT_DIR) + "/" + httpc::testing::uniqueKey("green") + ".png";
        ASSERT_NE(orvane::stbcodec::writePng(localPng.c_str(), 64, 48, 4, green.data(), 64 * 4), 0);
    }
    void TearDown() override {
        a.input().setCallback(nullptr);
        std::remove(localPng.c_str());
    }

    // The picture the test server serves: 64 x 48 pixels of green, under a URL of its own.
    static std::string pictureUrl(const std::string& key) {
        return TestServer::shared().http("/png?w=64&h=48&rgba=00c000ff&id=" + httpc::testing::uniqueKey(key));
    }
    static COrvaneWbControllerImpl& impl(EngineParticipant& p) {
        return dynamic_cast<COrvaneWbControllerImpl&>(p.controller());
    }
    // A's sent object messages that contain the text.
    size_t sentContaining(const std::string& text) {
        size_t n = 0;
        for (const auto& report : a.sink().named("onSendData("))
            if (report.text.find(text) != std::string::npos) ++n;
        return n;
    }
    bool canUndoOnA() {
        bool undo = false, redo = false;
        a.input().getUndoRedoStatus(undo, redo);
        return undo;
    }
    // Where a shape of the participant's current page is in its view.
    static OvPoint viewCentre(EngineParticipant& p, const std::shared_ptr<IOvShapeObj>& shape) {
        OvRectRgn rgn;
        shape->getShapeRect(rgn);
        OvPoint offset{0, 0}, scale{1, 1};
        OvSize size{0, 0};
        p.controller().getWhiteboardViewInfo(offset, size, scale);
        return {((rgn.left + rgn.right) / 2 - offset.x) * scale.x, ((rgn.top + rgn.bottom) / 2 - offset.y) * scale.y};
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
    RecordingInputCallback callback;
    std::string localPng;
};

TEST_F(EngineInputPictures, TextPlacedOnAAppearsOnBWithItsTextAndSize) {
    OvTextFormat format;
    format.size = 20;
    format.color = {0, 0, 0, 1};
    const char text[] = "hello board";
    ASSERT_EQ(a.input().onTextDraw(format, text, sizeof text - 1, {30, 40, 200, 40}), 0);
    ASSERT_EQ(a.drain(), 0);
    std::shared_ptr<IOvShapeObj> mine;
    a.controller().findShapeObj({40, 50}, true, mine);
    ASSERT_NE(mine, nullptr);

    relay.settle();
    EXPECT_EQ(relay.failedDeliveries(), 0u);
    auto theirs = b.shape(mine->getShapeId());
    ASSERT_NE(theirs, nullptr);
    OvTextInfo info;
    theirs->getTextInfo(info);
    EXPECT_EQ(info.text, "hello board");
    uint32_t boardSize = 20;
    a.controller().scaleSizeFromView(boardSize);
    EXPECT_EQ(info.format.size, boardSize);
    EXPECT_EQ(theirs->getUserId(), a.user());
}

TEST_F(EngineInputPictures, AnImageInsertedOnAIsPlacedSelectedOneUndoStepAndDownloadedByB) {
    const std::string url = pictureUrl("image");
    ASSERT_EQ(a.input().setAutoSelected(true), 0);
    ASSERT_EQ(a.input().onImageDraw(kOvOrderNormal, localPng, url, 1), 0);
    ASSERT_EQ(a.drain(), 0);

    // Placed on A from the local file at once: selected, one undo step, sent once as final.
    ASSERT_EQ(callback.selected.size(), 1u);
    const std::shared_ptr<IOvShapeObj> mine = callback.selected[0].front();
    const OvShapeID id = mine->getShapeId();
    EXPECT_TRUE(mine->getVisible());
    EXPECT_TRUE(canUndoOnA());
    EXPECT_EQ(sentContaining(url), 1u);
    const PagePicture onA = enginetest::drawPage(a);
    ASSERT_TRUE(onA.glOk) << "no headless GL context";
    EXPECT_TRUE(onA.colourAt(viewCentre(a, mine), kGreen, 8));

    DownloadResult downloaded(b, url);
    relay.settle();
    EXPECT_EQ(relay.failedDeliveries(), 0u);
    ASSERT_EQ(downloaded.wait(), 1) << "B downloads the picture from the URL";
    ASSERT_EQ(b.drain(), 0);
    auto theirs = b.shape(id);
    ASSERT_NE(theirs, nullptr);
    const PagePicture onB = enginetest::drawPage(b);
    ASSERT_TRUE(onB.glOk);
    EXPECT_TRUE(onB.colourAt(viewCentre(b, theirs), kGreen, 8));
    EXPECT_TRUE(onB.background({2, 2}));

    ASSERT_EQ(a.input().undo(), 0);
    relay.settle();
    EXPECT_FALSE(a.holds(id));
    EXPECT_FALSE(b.holds(id));
    EXPECT_FALSE(canUndoOnA());
}

TEST_F(EngineInputPictures, TheSamePictureAsBackgroundOfPage2ReachesBUnrecordedAndUnselected) {
    ASSERT_EQ(a.engine().loop().sync([this] {
        uint32_t page = 0;
        a.controller().getPageId(kOrvaneWbCtrlAddPage, page, false);
        // The document with its new page goes to the others, as the document commands send it.
        a.controller().sendFileResourceInfo(a.controller().getCurrentFileId());
    }), 0);
    relay.settle();
    ASSERT_EQ(a.controller().getTotalPageNum(), 2u);
    ASSERT_EQ(b.controller().getTotalPageNum(), 2u);

    const std::string url = pictureUrl("background");
    ASSERT_EQ(a.input().setAutoSelected(true), 0);
    DownloadResult downloaded(b, url);
    ASSERT_EQ(a.input().onImageDraw(kOvOrderBg, localPng, url, 2), 0);
    ASSERT_EQ(a.drain(), 0);
    EXPECT_EQ(sentContaining(url), 1u);
    EXPECT_FALSE(canUndoOnA());
    EXPECT_TRUE(callback.selected.empty());
    EXPECT_EQ(a.input().getActionCount(), 1u);

    relay.settle();
    ASSERT_EQ(downloaded.wait(), 1);
    ASSERT_EQ(b.drain(), 0);
    uint32_t second = 2;
    const std::string pageId = b.controller().getPageId(kOrvaneWbCtrlNone, second, false);
    auto page = impl(b).getCanvasPtr(pageId);
    ASSERT_NE(page, nullptr);
    auto background = page->getBgShapeObj();
    ASSERT_NE(background, nullptr);
    OvImageInfo image;
    background->getImageInfo(image);
    EXPECT_EQ(image.url, url);
}

TEST_F(EngineInputPictures, ABackgroundForAPageTheDocumentLacksIsRefused) {
    int result = 0;
    ASSERT_EQ(a.engine().loop().sync([&] { result = a.input().onImageDraw(kOvOrderBg, "", pictureUrl("none"), 2); }), 0);
    EXPECT_EQ(result, -5);
    EXPECT_TRUE(a.sink().named("onSendData(").empty());
}

TEST_F(EngineInputPictures, AMediumCompletesAtOnceAndReachesB) {
    const std::string url = "http://media.test/clip-" + httpc::testing::uniqueKey("m") + ".mp4";
    ASSERT_EQ(a.input().onMediaDraw("", url, kOvDrawVideo), 0);
    ASSERT_EQ(a.drain(), 0);
    EXPECT_EQ(sentContaining(url), 1u);
    IOrvaneWbController::ShapeList media;
    a.controller().findMediaShapeObj(media);
    ASSERT_EQ(media.size(), 1u);
    EXPECT_TRUE(canUndoOnA());
    relay.settle();
    EXPECT_TRUE(b.holds(media[0]->getShapeId()));
}

// The insertion and the clear run in one task of A's work thread, so the download cannot end in
// between; when it ends the picture's shape is gone from the page.
TEST_F(EngineInputPictures, AnImageClearedBeforeItsDownloadEndsIsNeitherSentNorRecorded) {
    const std::string url = pictureUrl("cleared");
    DownloadResult downloaded(a, url);
    ASSERT_EQ(a.engine().loop().sync([&] {
        EXPECT_EQ(a.input().onImageDraw(kOvOrderNormal, "", url, 1), 0);
        EXPECT_EQ(a.controller().clearAllShapeObj(true, kOrvaneClearAll, true), 0);
    }), 0);
    ASSERT_EQ(downloaded.wait(), 1);
    ASSERT_EQ(a.drain(), 0);
    EXPECT_EQ(sentContaining(url), 0u);
    EXPECT_FALSE(canUndoOnA());
    EXPECT_EQ(a.input().getActionCount(), 0u);
    EXPECT_TRUE(callback.selected.empty());
}

}  // namespace
