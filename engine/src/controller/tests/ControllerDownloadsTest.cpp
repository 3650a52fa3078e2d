// Pictures from URLs against the local HTTP server: received images and stamps downloaded into the
// cache and drawn, failures reported once, priorities by page, joined and capped pending downloads,
// completions that outlive their page, their shape's clear or their controller, stamps sent once,
// inserted pictures and media.
#include "resources/tests/TestImages.h"
#include "controller/tests/DownloadsTestKit.h"
#include "controller/tests/RecvTestKit.h"
#include "messages/MessageText.h"

using namespace ctltest;
using namespace dltest;

namespace {

zvtest::Bytes redPng(int w, int h) {
    zvtest::TempDir dir;
    zvtest::Rgba image(w, h);
    image.fill(0, 0, w, h, 0xff0000ffu);
    return zvtest::encodePng(dir, image);
}

TEST_F(ControllerDownloads, ReceivedImageIsDrawnOnceItsPictureArrives) {
    const std::string url = png(8, 6, httpc::testing::uniqueKey("img"));
    auto canvas = c.getCurrentCanvas();
    const OvShapeID id{kPeer, "shape-1"};
    ASSERT_EQ(c.downloadImage(canvas, pictureInfo(kOvDrawImage, url, kOvOrderNormal, {10, 10, 50, 40}), id, kPeer, 1), 0);
    EXPECT_EQ(cb.statuses(), std::vector<uint32_t>{0});
    EXPECT_EQ(canvas->getShapeObj(id), nullptr);

    ASSERT_TRUE(work.runUntil([&] { return cb.reports.size() == 2; }));
    EXPECT_EQ(cb.statuses(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(cb.reports[1].index, 1u);
    EXPECT_EQ(cb.reports[1].url, url);
    EXPECT_EQ(cb.reports[1].detail, "");
    auto shape = canvas->getShapeObj(id);
    ASSERT_NE(shape, nullptr);
    OvImageInfo image;
    shape->getImageInfo(image);
    EXPECT_EQ(image.url, url);
    EXPECT_EQ(image.width, 8);
    EXPECT_EQ(image.height, 6);
    EXPECT_EQ(cb.contentUpdates, 1);
    ASSERT_NE(cache.getImageInfo(url), nullptr);
    EXPECT_EQ(c.requests.size(), 1u);
}

TEST_F(ControllerDownloads, FailedDownloadsReportOnceAndDrawNothing) {
    struct Case {
        const char* path;
        const char* detail;  // null: any error text
    };
    const Case cases[] = {
        {"/big?size=64", "invalid image data"},  // bytes that are no picture
        {"/status/404?x=1", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        cb.reports.clear();
        const std::string key = httpc::testing::uniqueKey("fail");
        const std::string url = server.http(std::string(k.path) + "&id=" + key);
        const OvShapeID id{kPeer, key};
        c.downloadImage(c.getCurrentCanvas(), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 5, 5}), id, kPeer, 1);
        ASSERT_TRUE(work.runUntil([&] { return cb.reports.size() == 2; }));
        EXPECT_EQ(cb.statuses(), (std::vector<uint32_t>{0, 2}));
        if (k.detail) {
            EXPECT_EQ(cb.reports[1].detail, k.detail);
        }
        EXPECT_FALSE(cb.reports[1].detail.empty());
        EXPECT_EQ(c.getCurrentCanvas()->getShapeObj(id), nullptr);
        EXPECT_EQ(server.hits(key), 1);  // a 404 is not asked again
        EXPECT_EQ(cache.getImageInfo(url), nullptr);
    }
}

TEST_F(ControllerDownloads, PrioritiesAndTimeOutsFollowWhereThePictureIsNeeded) {
    c.forward = false;
    makePages(5, 3);
    c.addDocument("doc1", 0);
    auto other = c.getCanvasPtr(c.getDocFile("doc1")->getPageIds().at(0));
    ASSERT_NE(other, nullptr);
    struct Case {
        std::shared_ptr<IOrvaneWbCanvas> canvas;
        int factor;
        int priority;
        uint32_t timeout;
    };
    const Case cases[] = {
        {page(3), 1, 2000, 10000},  // the current page
        {page(4), 1, 999, 10000},   // one page after
        {page(5), 2, 998, 20000},   // two pages after
        {page(2), 1, 998, 10000},   // one page before
        {page(1), 1, 996, 10000},   // two pages before
        {other, 1, 1, 10000},       // another document
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string url = "http://127.0.0.1:9/p" + std::to_string(n++);
        c.downloadImage(k.canvas, pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 1, 1}), {kPeer, url}, kPeer,
                        k.factor);
        ASSERT_EQ(c.requests.size(), static_cast<size_t>(n));
        EXPECT_EQ(c.requests.back().priority, k.priority) << n;
        EXPECT_EQ(c.requests.back().timeoutMs, k.timeout) << n;
    }
    auto shape = c.getCurrentCanvas()->createShapeObj({kPeer, "ins"}, kOvDrawImage, {0, 0});
    c.downloadImage(shape, pictureInfo(kOvDrawImage, "http://127.0.0.1:9/ins", kOvOrderNormal, {}), 7, 1);
    EXPECT_EQ(c.requests.back().priority, 1993);
    c.downloadStamp("st", "http://127.0.0.1:9/st", 1);
    EXPECT_EQ(c.requests.back().priority, 3000);
    // A received stamp whose address is not known has no web address to fetch: nothing is asked.
    c.downloadStamp(c.getCurrentCanvas(), pictureInfo(kOvDrawStamp, "st2", kOvOrderNormal, {0, 0}), {kPeer, "s2"},
                    kPeer, 1);
    EXPECT_EQ(c.requests.size(), 8u);
}

TEST_F(ControllerDownloads, RequestsForOnePictureJoinOneDownload) {
    c.forward = false;
    makePages(2, 1);
    const std::string url = "http://127.0.0.1:9/shared.png";
    const OvShapeID a{kPeer, "a"}, b{kPeer, "b"};
    c.downloadImage(page(1), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 10, 10}), a, kPeer, 1);
    // A later message of the same shape: it is drawn once, as last described.
    c.downloadImage(page(1), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 30, 30}), a, kPeer, 1);
    c.downloadImage(page(2), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 10, 10}), b, kPeer, 1);
    ASSERT_EQ(c.requests.size(), 1u);
    ASSERT_EQ(cb.reports.size(), 2u);  // started, once per page
    EXPECT_EQ(cb.reports[0].index, 1u);
    EXPECT_EQ(cb.reports[1].index, 2u);

    const zvtest::Bytes bytes = redPng(4, 4);
    EXPECT_EQ(c.successes[0](bytes), 0);
    ASSERT_NE(page(1)->getShapeObj(a), nullptr);
    ASSERT_NE(page(2)->getShapeObj(b), nullptr);
    std::vector<float> points;
    page(1)->getShapeObj(a)->getPointData(points);
    EXPECT_EQ(points, (std::vector<float>{0, 0, 30, 30}));
    EXPECT_EQ(cb.statuses(), (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(cb.contentUpdates, 1);  // page 1 is current, page 2 is not

    // Done: the next request for the URL is a new download.
    c.downloadImage(page(1), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 1, 1}), {kPeer, "c"}, kPeer, 1);
    EXPECT_EQ(c.requests.size(), 2u);
}

TEST_F(ControllerDownloads, PendingDownloadsAreCapped) {
    c.forward = false;
    auto canvas = c.getCurrentCanvas();
    for (size_t i = 0; i < kMaxPendingDownloads; ++i) {
        const std::string url = "http://127.0.0.1:9/slow" + std::to_string(i);
        c.downloadImage(canvas, pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 1, 1}), {kPeer, url}, kPeer, 1);
    }
    ASSERT_EQ(c.requests.size(), kMaxPendingDownloads);
    cb.reports.clear();
    const std::string extra = "http://127.0.0.1:9/one-too-many";
    c.downloadImage(canvas, pictureInfo(kOvDrawImage, extra, kOvOrderNormal, {0, 0, 1, 1}), {kPeer, "x"}, kPeer, 1);
    EXPECT_EQ(c.requests.size(), kMaxPendingDownloads);
    ASSERT_EQ(cb.reports.size(), 1u);
    EXPECT_EQ(cb.reports[0].status, 2u);
    EXPECT_EQ(cb.reports[0].detail, kDownloadsBusyText);
    // A request for a URL already pending still joins it.
    c.downloadImage(canvas, pictureInfo(kOvDrawImage, "http://127.0.0.1:9/slow0", kOvOrderNormal, {0, 0, 1, 1}),
                    {kPeer, "y"}, kPeer, 1);
    EXPECT_EQ(c.requests.size(), kMaxPendingDownloads);
    // A finished download makes room.
    c.failures[3]("Timeout");
    c.downloadImage(canvas, pictureInfo(kOvDrawImage, extra, kOvOrderNormal, {0, 0, 1, 1}), {kPeer, "x"}, kPeer, 1);
    EXPECT_EQ(c.requests.size(), kMaxPendingDownloads + 1);
}

// A page deleted while its picture was on its way keeps its canvas aside (a page list can bring
// it back): the picture is drawn there, not on the page shown, and nowhere once the page is gone.
TEST_F(ControllerDownloads, CompletionAfterItsPageWasRemovedReachesOnlyTheCanvasSetAside) {
    for (bool goneForGood : {false, true}) {
        SCOPED_TRACE(goneForGood ? "canvas dropped" : "canvas set aside");
        makePages(2, 1);
        const std::string url = png(5, 5, httpc::testing::uniqueKey("gone"));
        const OvShapeID id{kPeer, "on-page-2"};
        const std::string removedPage = page(2)->getPageId();
        c.downloadImage(page(2), pictureInfo(kOvDrawImage, url, kOvOrderBg, {0, 0, 0, 0}), id, kPeer, 1);
        uint32_t del = 2;
        ASSERT_FALSE(c.getPageId(kOrvaneWbCtrlDelPage, del, true).empty());
        c.dropRetiredCanvases();
        ASSERT_EQ(c.getCanvasPtr(removedPage), nullptr);
        std::shared_ptr<IOrvaneWbCanvas> aside = c.canvasSetAside(removedPage);
        ASSERT_NE(aside, nullptr);
        if (goneForGood) {
            c.forgetSetAside(removedPage);
            aside.reset();
        }
        const size_t reports = cb.reports.size();
        ASSERT_TRUE(work.runUntil([&] { return cb.reports.size() == reports + 1; }));
        EXPECT_EQ(cb.reports.back().status, 1u);
        EXPECT_NE(cache.getImageInfo(url), nullptr);
        EXPECT_EQ(cb.contentUpdates, 0);
        EXPECT_EQ(c.getCurrentCanvas()->getBgShapeObj(), nullptr);
        if (goneForGood) continue;
        auto bg = aside->getBgShapeObj();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(bg->getShapeId().id, id.id);
    }
}

// A received shape waits for its picture off the page; a clear that reaches it meanwhile removes
// it as it removes the shape from those that already had the picture. The picture is still stored
// and reported.
TEST_F(ControllerDownloads, ReceivedShapeClearedWhileItsPictureIsOnItsWayIsNotDrawn) {
    c.forward = false;
    const orvane::UserID other{"other", "app"};
    const auto entry = [](const OvShapeID& id) {
        return orvane::compactText(nlohmann::json{{"channelId", "ch1"},
                                                  {"messageId", id.id},
                                                  {"userDTO", {{"appId", id.user.appId}, {"userId", id.user.userId}}}});
    };
    struct Case {
        const char* name;
        OrvaneClearReqType type, subType;
        orvane::UserID op;
        bool listsTheShape;  // a clear by ids: whether its list names the waiting shape
        bool drawn;
    };
    const Case cases[] = {
        {"by ids naming it", kOrvaneClearUnknown, kOrvaneClearUnknown, other, true, false},
        {"by ids naming another", kOrvaneClearUnknown, kOrvaneClearUnknown, other, false, true},
        {"of everyone", kOrvaneClearAll, kOrvaneClearAll, other, false, false},
        {"of its owner's own", kOrvaneClearSelf, kOrvaneClearSelf, kPeer, false, false},
        {"of others than its owner", kOrvaneClearOthers, kOrvaneClearOthers, kPeer, false, true},
        {"of others than someone else", kOrvaneClearOthers, kOrvaneClearOthers, other, false, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string url = "http://127.0.0.1:9/cleared" + std::to_string(n++) + ".png";
        const OvShapeID id{kPeer, "waiting-" + std::to_string(n)};
        auto canvas = c.getCurrentCanvas();
        c.downloadImage(canvas, pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 10, 10}), id, kPeer, 1);
        const OvShapeID listed = k.listsTheShape ? id : OvShapeID{kPeer, "another"};
        const std::vector<std::string> ids =
            k.type == kOrvaneClearUnknown ? std::vector<std::string>{entry(listed)} : std::vector<std::string>{};
        ASSERT_EQ(c.onRecvClearMsg(k.type, k.subType, "object", k.op, ids), 0);
        cb.reports.clear();
        EXPECT_EQ(c.successes.back()(redPng(3, 3)), 0);
        EXPECT_EQ(canvas->getShapeObj(id) != nullptr, k.drawn);
        EXPECT_NE(cache.getImageInfo(url), nullptr);
        EXPECT_EQ(cb.statuses(), std::vector<uint32_t>{1});
    }
    // A message of the shape after its clear draws it again, as it would a shape that had its picture.
    const std::string url = "http://127.0.0.1:9/cleared-then-sent.png";
    const OvShapeID id{kPeer, "again"};
    c.downloadImage(c.getCurrentCanvas(), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 5, 5}), id, kPeer, 1);
    c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "object", other, {entry(id)});
    c.downloadImage(c.getCurrentCanvas(), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 7, 7}), id, kPeer, 1);
    c.successes.back()(redPng(3, 3));
    EXPECT_NE(c.getCurrentCanvas()->getShapeObj(id), nullptr);
}

// A page has one background. One that still waits for its picture when a newer background of the
// page is accepted or sent here must not replace the newer one when its picture arrives.
TEST_F(ControllerDownloads, AWaitingBackgroundGivesWayToANewerOne) {
    c.forward = false;
    const auto background = [](const std::string& user, const std::string& url, uint64_t time) {
        recvtest::Envelope e;
        e.userId = user;
        e.messageId = "bg-doc0-1";
        e.time = time;
        e.editor = "node-" + user;
        return recvtest::message(R"({"pageId":"doc0-1","shape":"image","order":"bg","data":"0 0 0 0","image":"{\"height\":4,\"url\":\")" +
                                 url + R"(\",\"width\":4}"})", e);
    };
    const auto shownUrl = [&] {
        OvImageInfo image;
        if (auto bg = c.getCurrentCanvas()->getBgShapeObj()) bg->getImageInfo(image);
        return image.url;
    };
    struct Case {
        const char* name;
        bool ownNewer;  // the newer background is sent here, not received
    };
    for (const Case& k : {Case{"a newer one received", false}, Case{"a newer one sent here", true}}) {
        SCOPED_TRACE(k.name);
        const std::string older = std::string("http://127.0.0.1:9/older-") + (k.ownNewer ? "own" : "peer") + ".png";
        const std::string newer = std::string("http://127.0.0.1:9/newer-") + (k.ownNewer ? "own" : "peer") + ".png";
        // The case before left the page's background at time 2000.
        ASSERT_EQ(c.onRecvMsg(background("ua", older, k.ownNewer ? 3000 : 1000)), 0);
        const size_t olderAt = c.successes.size() - 1;
        if (k.ownNewer) {
            const zvtest::Bytes bytes = redPng(2, 2);
            ASSERT_NE(cache.addImageFromMem(newer, bytes.data(), static_cast<int>(bytes.size())), nullptr);
            std::shared_ptr<IOvShapeObj> own;
            ASSERT_EQ(c.getBgShapeObj(own, 1, ""), 0);
            OvShapeObjInfo info = pictureInfo(kOvDrawImage, newer, kOvOrderBg, {0, 0, 0, 0});
            info.user = own->getUserId();
            info.pageId = "doc0-1";
            own->setShapeInfo(info);
            c.sendShapeObjInfo(own->getShapeId(), info, true);
        } else {
            ASSERT_EQ(c.onRecvMsg(background("ub", newer, 2000)), 0);
            c.successes.back()(redPng(2, 2));
        }
        ASSERT_EQ(shownUrl(), newer);
        EXPECT_EQ(c.successes[olderAt](redPng(3, 3)), 0);
        EXPECT_EQ(shownUrl(), newer);
        EXPECT_NE(cache.getImageInfo(older), nullptr);
        c.clearAllShapeObj(true, kOrvaneClearAll, true);
    }
}

// The background set here and an older one received for the same page may wait for the same picture.
// The own one, placed first, is sent as loaded (the input controller sends what it is told is
// loaded); the older one completed after it by the same download must not replace it.
TEST_F(ControllerDownloads, AnOlderBackgroundCompletedWithTheOwnOneDoesNotReplaceIt) {
    struct SendingObserver : DlObserver {
        DlController* c = nullptr;
        void onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) override {
            DlObserver::onImageCompleted(shape, info);
            info.flags = 0xFFEF;
            shape->getShapeInfo(info);
            info.user = shape->getUserId();
            c->sendShapeObjInfo(shape->getShapeId(), info, true);
        }
    } sending;
    sending.c = &c;
    c.setCmdObserver(&sending);
    c.forward = false;
    const std::string url = "http://127.0.0.1:9/one-picture.png";
    std::shared_ptr<IOvShapeObj> own;
    ASSERT_EQ(c.getBgShapeObj(own, 1, ""), 0);
    own->setOrderInfo(kOvOrderBg, "");
    const orvane::UserID self = own->getUserId();
    ASSERT_EQ(c.drawShapeObjWithUrl(own, {"", url, "", ""}, 1), 0);
    recvtest::Envelope e;
    e.userId = "ua";
    e.messageId = "bg-doc0-1";
    e.time = 1000;  // long before this participant's clock
    ASSERT_EQ(c.onRecvMsg(recvtest::message(R"({"pageId":"doc0-1","shape":"image","order":"bg","data":"1 1 2 2","image":"{\"height\":4,\"url\":\")" +
                                            url + R"(\",\"width\":4}"})", e)),
              0);
    ASSERT_EQ(c.requests.size(), 1u);  // one download for both
    EXPECT_EQ(c.successes[0](redPng(3, 3)), 0);
    ASSERT_EQ(sending.images.size(), 1u);
    ASSERT_EQ(c.getCurrentCanvas()->getBgShapeObj(), own);
    EXPECT_EQ(own->getUserId(), self);
    std::vector<float> points;
    own->getPointData(points);
    EXPECT_NE(points, (std::vector<float>{1, 1, 2, 2}));
    c.setCmdObserver(&obs);
}

// A picture the local user inserted that left its page before it was loaded (a clear, or its
// page's background dropped) is not completed: the input controller would send it again. The
// picture is still stored and reported.
TEST_F(ControllerDownloads, InsertedPictureRemovedFromItsPageBeforeItLoadsIsNotCompleted) {
    c.forward = false;
    struct Case {
        const char* name;
        bool background;
        bool removed;
    };
    const Case cases[] = {
        {"image cleared", false, true},
        {"background dropped by a clear of all", true, true},
        {"image kept", false, false},
        {"background kept", true, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        obs.images.clear();
        cb.reports.clear();
        auto canvas = c.getCurrentCanvas();
        std::shared_ptr<IOvShapeObj> shape;
        if (k.background) {
            ASSERT_EQ(c.getBgShapeObj(shape, 1, ""), 0);
            shape->setOrderInfo(kOvOrderBg, "");
        } else {
            shape = canvas->createShapeObj({kPeer, "ins-" + std::to_string(n)}, kOvDrawImage, {0, 0});
        }
        ASSERT_NE(shape, nullptr);
        const std::string url = "http://127.0.0.1:9/inserted" + std::to_string(n++) + ".png";
        ASSERT_EQ(c.drawShapeObjWithUrl(shape, {"", url, "", ""}, 4), 0);
        if (k.removed && k.background) c.clearAllShapeObj(true, kOrvaneClearAll, true);
        if (k.removed && !k.background) canvas->clearShapeObj(shape->getShapeId());
        EXPECT_EQ(c.successes.back()(redPng(4, 2)), 0);
        EXPECT_EQ(obs.images.size(), k.removed ? 0u : 1u);
        EXPECT_NE(cache.getImageInfo(url), nullptr);
        EXPECT_EQ(cb.reports.back().status, 1u);
        if (k.background && !k.removed) c.clearAllShapeObj(true, kOrvaneClearAll, true);
    }
}

TEST_F(ControllerDownloads, CompletionAfterTheControllerIsGoneStoresThePicture) {
    auto gone = std::make_unique<DlController>();
    DlCallback goneCb;
    ASSERT_EQ(gone->initialize(config(), &cache, &goneCb), 0);
    gone->setHelper(&helper);
    const std::string url = png(3, 7, httpc::testing::uniqueKey("ctl-gone"));
    gone->downloadImage(gone->getCurrentCanvas(), pictureInfo(kOvDrawImage, url, kOvOrderBg, {0, 0, 0, 0}),
                        {kPeer, "z"}, kPeer, 1);
    gone->downloadStamp("stamp-gone", png(2, 2, httpc::testing::uniqueKey("st-gone")), 1);
    ASSERT_TRUE(work.waitForTask());
    gone.reset();
    ASSERT_TRUE(work.runUntil([&] {
        return cache.getImageInfo(url) != nullptr &&
               cache.getImageInfo("stamp-gone", orvane::OrvaneImageKeyKind::kStamp) != nullptr;
    }));
    EXPECT_EQ(cache.getImageInfo(url)->format().height, 7);
    EXPECT_EQ(goneCb.reports.size(), 1u);  // the image's "started" only: stamps report nothing
}

TEST_F(ControllerDownloads, StampAddedByUrlIsDownloadedFirstAndSentOnce) {
    int updates = 0;
    c.setObjUpdateObserver([&updates] { ++updates; });
    const std::string url = png(6, 4, httpc::testing::uniqueKey("stamp"), "00ff00ff");
    ASSERT_EQ(c.addStamp("star", url, true), 0);
    ASSERT_EQ(c.requests.size(), 1u);
    EXPECT_EQ(c.requests[0].priority, 3000);
    EXPECT_EQ(c.setStamp("star"), -4);  // not arrived yet
    EXPECT_EQ(c.stampInfo().url, "");

    ASSERT_TRUE(work.runUntil([&] { return updates > 0; }));
    EXPECT_TRUE(cb.reports.empty());  // stamps report no download results
    ASSERT_EQ(c.setStamp("star"), 0);
    EXPECT_EQ(c.stampInfo().url, "star");
    EXPECT_EQ(c.stampInfo().width, 6);
    EXPECT_EQ(c.stampInfo().height, 4);
    const auto stampMessages = [&](const std::string& id) {
        std::vector<std::string> out;
        for (const std::string& m : cb.sent) {
            if (m.find("\"stamp-" + id + "\"") != std::string::npos) out.push_back(m);
        }
        return out;
    };
    ASSERT_EQ(stampMessages("star").size(), 1u);
    EXPECT_NE(stampMessages("star")[0].find(url), std::string::npos);
    EXPECT_EQ(stampMessages("star")[0].find("\"data\":\"\""), std::string::npos);  // the picture goes along
    EXPECT_EQ(c.setStamp("star"), 0);
    EXPECT_EQ(stampMessages("star").size(), 1u);

    // A local file is registered at once, without a download.
    const std::string file = cacheDir + "/local-stamp.png";
    zvtest::writeFile(file, redPng(3, 3));
    ASSERT_EQ(c.addStamp("dot", file, false), 0);
    EXPECT_EQ(c.requests.size(), 1u);
    EXPECT_EQ(c.setStamp("dot"), 0);
    EXPECT_EQ(c.stampInfo().width, 3);
    EXPECT_EQ(stampMessages("dot").size(), 1u);
}

TEST_F(ControllerDownloads, InsertedPicturesAndMedia) {
    auto canvas = c.getCurrentCanvas();
    const std::string cached = "http://127.0.0.1:9/cached.png";
    const zvtest::Bytes bytes = redPng(20, 10);
    ASSERT_NE(cache.addImageFromMem(cached, bytes.data(), static_cast<int>(bytes.size())), nullptr);

    // Already in the cache: finished at once, nothing downloaded.
    auto a = canvas->createShapeObj({kPeer, "a"}, kOvDrawImage, {0, 0});
    EXPECT_EQ(c.drawShapeObjWithUrl(a, {"", cached, "", ""}, 1), 0);
    ASSERT_EQ(obs.images.size(), 1u);
    OvImageInfo image;
    a->getImageInfo(image);
    EXPECT_EQ(image.width, 20);
    EXPECT_TRUE(c.requests.empty());

    // A local file that cannot be read.
    auto b = canvas->createShapeObj({kPeer, "b"}, kOvDrawImage, {0, 0});
    EXPECT_EQ(c.drawShapeObjWithUrl(b, {"/nonexistent/x.png", "http://127.0.0.1:9/b.png", "", ""}, 4), -2);
    ASSERT_EQ(cb.reports.size(), 1u);
    EXPECT_EQ(cb.reports[0].status, 2u);
    EXPECT_EQ(cb.reports[0].url, "/nonexistent/x.png");
    EXPECT_EQ(cb.reports[0].detail, "file not found");

    // Neither cached nor local: downloaded, then finished.
    auto d = canvas->createShapeObj({kPeer, "d"}, kOvDrawImage, {0, 0});
    const std::string url = png(9, 3, httpc::testing::uniqueKey("ins"));
    EXPECT_EQ(c.drawShapeObjWithUrl(d, {"", url, "", ""}, 2), 0);
    ASSERT_EQ(c.requests.size(), 1u);
    EXPECT_EQ(c.requests[0].priority, 1998);
    ASSERT_TRUE(work.runUntil([&] { return obs.images.size() == 2; }));
    EXPECT_EQ(obs.images[1], d);
    d->getImageInfo(image);
    EXPECT_EQ(image.width, 9);
    EXPECT_EQ(cb.reports.back().status, 1u);

    // Media keep their URL or local file and are never reported, not even through the media
    // report itself; other kinds are refused.
    const size_t imageReports = cb.reports.size();
    auto v = canvas->createShapeObj({kPeer, "v"}, kOvDrawVideo, {0, 0});
    EXPECT_EQ(c.drawShapeObjWithUrl(v, {"/media/clip.mp4", "http://127.0.0.1:9/clip.mp4", "", ""}, 0), 0);
    ASSERT_EQ(obs.media.size(), 1u);
    EXPECT_EQ(obs.mediaPath, "/media/clip.mp4");
    c.notifyMediaStatus(0, "http://127.0.0.1:9/clip.mp4", OrvaneMediaStatus(2), "failed");
    EXPECT_EQ(cb.reports.size(), imageReports);
    auto r = canvas->createShapeObj({kPeer, "r"}, kOvDrawRect, {0, 0});
    EXPECT_EQ(c.drawShapeObjWithUrl(r, {"", cached, "", ""}, 0), -7);

    DlController noCache;
    ASSERT_EQ(noCache.initialize(config(), nullptr, &cb), 0);
    EXPECT_EQ(noCache.drawShapeObjWithUrl(a, {"", cached, "", ""}, 0), -5);
    EXPECT_EQ(noCache.addStamp("s", cached, false), -5);
    EXPECT_EQ(noCache.setStamp("s"), -5);
}

// Addresses round-trip between participants: A inserts a picture and uses a stamp, both from the
// local server; B, with a cache of its own, receives A's messages, downloads both pictures from the
// addresses they carry and draws the shapes as A has them.
TEST_F(ControllerDownloads, ImageAndStampAddressesRoundTripToAPeerThatDownloadsThem) {
    const orvane::UserID kA{"a", "app"};
    c.setJoinInfo("ch1", "node-a");
    c.setUserInfo(kA, "a");
    const std::string bDir = cacheDir + "-b";
    std::filesystem::create_directories(bDir);
    orvane::OrvaneCacheMgr bCache;
    bCache.setLocalTempPath(bDir.c_str());
    DlCallback bCb;
    DlController b;
    ASSERT_EQ(b.initialize(config(), &bCache, &bCb), 0);
    b.setJoinInfo("ch1", "node-b");
    b.setUserInfo({"b", "app"}, "b");
    b.setHelper(&helper);
    b.resizeView({160, 120});

    // A: an inserted picture, downloaded and placed, then sent as the input controller does.
    const std::string imageUrl = png(12, 7, httpc::testing::uniqueKey("trip-img"));
    auto image = c.createShapeObj(kOvDrawImage, {10, 10});
    ASSERT_TRUE(image);
    ASSERT_EQ(c.drawShapeObjWithUrl(image, {"", imageUrl, "", ""}, 1), 0);
    ASSERT_TRUE(work.runUntil([&] { return obs.images.size() == 1; }));
    // A: a stamp from an address, chosen, and a shape of it.
    const std::string stampUrl = png(5, 9, httpc::testing::uniqueKey("trip-stamp"), "00ff00ff");
    ASSERT_EQ(c.addStamp("trip", stampUrl, true), 0);
    ASSERT_TRUE(work.runUntil([&] { return c.setStamp("trip") == 0; }));
    auto stamp = c.createShapeObj(kOvDrawStamp, {30, 30});
    ASSERT_TRUE(stamp);
    std::string stampText;
    for (const std::string& m : cb.sent) {
        if (m.find("\"stamp-trip\"") != std::string::npos) stampText = m;
    }
    ASSERT_FALSE(stampText.empty());
    cb.sent.clear();
    for (const auto& shape : {image, stamp}) {
        OvShapeObjInfo info;
        info.flags = 0xFFEF;
        shape->getShapeInfo(info);
        ASSERT_EQ(c.sendShapeObjInfo(shape->getShapeId(), info, true), 0);
    }
    ASSERT_EQ(cb.sent.size(), 2u);

    // B learns the stamp by its address only (as from a peer that sent no picture data), then the
    // shapes.
    nlohmann::json stampMessage = nlohmann::json::parse(stampText);
    ASSERT_TRUE(stampMessage["message"].contains("url"));
    stampMessage["message"].erase("data");
    ASSERT_EQ(b.onRecvMsg(stampMessage.dump()), 0);
    for (const std::string& text : cb.sent) ASSERT_EQ(b.onRecvMsg(text), 0);
    auto page = b.getCurrentCanvas();
    ASSERT_TRUE(work.runUntil([&] {
        return page->getShapeObj(image->getShapeId()) != nullptr && page->getShapeObj(stamp->getShapeId()) != nullptr;
    }));
    ASSERT_NE(bCache.getImageInfo(imageUrl), nullptr);
    ASSERT_NE(bCache.getImageInfo("trip", orvane::OrvaneImageKeyKind::kStamp), nullptr);
    for (const auto& shape : {image, stamp}) {
        OvImageInfo sent, got;
        shape->getImageInfo(sent);
        page->getShapeObj(shape->getShapeId())->getImageInfo(got);
        EXPECT_EQ(got.url, sent.url);
        EXPECT_EQ(got.width, sent.width);
        EXPECT_EQ(got.height, sent.height);
        std::vector<float> sentPoints, gotPoints;
        shape->getPointData(sentPoints);
        page->getShapeObj(shape->getShapeId())->getPointData(gotPoints);
        EXPECT_EQ(gotPoints, sentPoints);
    }
    OvImageInfo drawn;
    page->getShapeObj(image->getShapeId())->getImageInfo(drawn);
    EXPECT_EQ(drawn.width, 12);
    EXPECT_EQ(drawn.height, 7);
    b.setHelper(nullptr);
    std::filesystem::remove_all(bDir);
}

}  // namespace
