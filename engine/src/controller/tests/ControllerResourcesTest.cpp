// Received resource messages, as the receiver applies them: each text is written by the message
// writer, parsed, its envelope read, and its payload handed to parseResourceMsg.
#include <atomic>
#include <thread>

#include "controller/tests/ControllerTestKit.h"
#include "controller/tests/ResourceTestKit.h"

using namespace ctltest;
using json = nlohmann::json;

namespace {

// One resource controller per test with its cache, recording callback and command observer; the
// message writer produces the texts that applyResource feeds to the controller.
class ControllerResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the fake PDF factory so PDF views made by an earlier test are not seen here;
        // TearDown clears it again afterwards.
        FakePdfFactory::reset();
        // A fatal failure here ends SetUp, and gtest then does not run the test body, so every
        // test starts from an initialized controller.
        ASSERT_EQ(c.initialize(config(), &cache, &cb), 0);
        c.setUserInfo({"me", "app"}, "Me");
        c.setCmdObserver(&obs);
        // Drops the reports made during set-up, so each test's first take() holds only calls
        // caused by that test.
        cb.take();
    }
    void TearDown() override { FakePdfFactory::reset(); }

    orvane::OrvaneCacheMgr cache;
    ResController c;
    ResCallback cb;
    ResObserver obs;
    orvane::OrvaneMessageWriter writer;
};

// A first description creates the file with its pages, a canvas for each page and a single "add"
// report, without leaving doc0.
TEST_F(ControllerResources, NormalDocumentIsCreatedWithItsPagesOnce) {
    orvane::OvDocResource doc = docResource("d1", {"d1-1", "d1-2"}, "d1-2");
    ASSERT_EQ(applyResource(c, writer.toDocJson(doc)), 0);
    auto file = c.getDocFile("d1");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, "Doc d1");
    EXPECT_EQ(file->creator, (orvane::UserID{"u2", "a2"}));
    EXPECT_EQ(file->getPageIds(), (std::vector<std::string>{"d1-1", "d1-2"}));
    EXPECT_EQ(file->getCurPageId(), "d1-2");
    EXPECT_GE(file->getMaxSeq(), 3u);
    EXPECT_TRUE(c.hasCanvas("d1-1"));
    EXPECT_TRUE(c.hasCanvas("d1-2"));
    EXPECT_EQ(cb.take(), std::vector<std::string>{"add d1"});
    // Receiving a document does not make it current: the local doc0 stays the active file.
    EXPECT_EQ(c.getCurrentFileId(), "doc0");

    // A second description only follows the pages: one dropped, one added, no second report.
    doc.name = "Renamed";
    doc.pageIds = {"d1-2", "d1-5"};
    ASSERT_EQ(applyResource(c, writer.toDocJson(doc)), 0);
    // The name is kept from the first description; the second one only changes the page list.
    EXPECT_EQ(file->name, "Doc d1");
    // d1-1 is no longer listed, so its canvas is gone, while the newly listed d1-5 gets one.
    EXPECT_FALSE(c.hasCanvas("d1-1"));
    EXPECT_TRUE(c.hasCanvas("d1-5"));
    EXPECT_TRUE(cb.take().empty());

    // "doc0" always names the local participant as its creator.
    orvane::OvDocResource doc0 = docResource("doc0", {c.getCurrentPageId()}, c.getCurrentPageId());
    // d1 had u2/a2 as creator, but doc0 described the same way is expected to name admin/admin.
    EXPECT_EQ(applyResource(c, writer.toDocJson(doc0)), 0);
    EXPECT_EQ(c.getDocFile("doc0")->creator, (orvane::UserID{"admin", "admin"}));
}

// Each document kind is created with its own type and the fields that kind carries.
TEST_F(ControllerResources, DocumentKindsTakeTheirType) {
    orvane::OvDocResource pdf = docResource("p1", {"p1-1"}, "p1-1");
    pdf.fileType = kOrvaneFilePdf;
    pdf.url = "https://h/p1.pdf";
    pdf.download = "https://h/dl/p1";
    pdf.pageNum = 3;
    ASSERT_EQ(applyResource(c, writer.toDocJson(pdf)), 0);
    auto file = c.getDocFile("p1");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type, kOrvaneFilePdf);
    EXPECT_EQ(file->url, "https://h/p1.pdf");
    EXPECT_EQ(file->downloadUrl, "https://h/dl/p1");
    EXPECT_EQ(file->getCurPageId(), "p1-1");
    // The page number comes from pageNum (3) and not from the page's position in the one-page
    // list.
    EXPECT_EQ(file->getCurPageNum(), 3u);
    EXPECT_TRUE(c.hasCanvas("p1-1"));

    orvane::OvDocResource ext = docResource("e1", {"e1-1", "e1-2"}, "e1-1");
    ext.fileType = kOrvaneFileExternal;
    ext.viewSize = {800, 600};
    ASSERT_EQ(applyResource(c, writer.toDocJson(ext)), 0);
    ASSERT_TRUE(c.getDocFile("e1"));
    EXPECT_EQ(c.getDocFile("e1")->type, kOrvaneFileExternal);
    // The external document's size is taken from viewSize; only the width 800 is checked.
    EXPECT_FLOAT_EQ(c.getDocFile("e1")->docSize.width, 800);

    // "video" is read (the writer announces video documents as "normal").
    json video = json::parse(writer.toDocJson(docResource("v1", {"v1-1"}, "v1-1")));
    // The writer has no video form, so the parsed JSON is edited and its payload is given straight
    // to parseResourceMsg with u2/a2 as sender.
    json message = video["message"];
    message["docType"] = "video";
    EXPECT_EQ(c.parseResourceMsg("doc", "v1", message, {"u2", "a2"}), 0);
    ASSERT_TRUE(c.getDocFile("v1"));
    EXPECT_EQ(c.getDocFile("v1")->type, kOrvaneFileVideo);

    // A crop description is applied to the document's pages.
    orvane::OvDocResource cropped = docResource("c1", {"c1-1"}, "c1-1");
    cropped.hasCrop = true;
    cropped.cropOrigin = {5, 6};
    cropped.cropSize = {100, 50};
    EXPECT_EQ(applyResource(c, writer.toDocJson(cropped)), 0);
    // Only the page canvas is checked; the crop origin and size are not observed here.
    EXPECT_TRUE(c.hasCanvas("c1-1"));
}

TEST_F(ControllerResources, MalformedDocumentsCreateNothing) {
    orvane::OvDocResource pdf = docResource("p1", {"p1-1"}, "p1-1");
    pdf.fileType = kOrvaneFilePdf;
    pdf.url = "https://h/p1.pdf";
    json message = json::parse(writer.toDocJson(pdf));
    // Each key is erased from a fresh copy of the payload, so every parse lacks exactly one key;
    // the key is streamed into the failure text to show which one was not refused.
    for (const char* key : {"url", "pageNum", "y", "pagelist"}) {
        json payload = message["message"];
        payload.erase(key);
        EXPECT_EQ(c.parseResourceMsg("doc", "p1", payload, {"u2", "a2"}), -1) << key;
    }
    // After the four refusals no file, canvas or report exists for p1.
    EXPECT_FALSE(c.getDocFile("p1"));
    EXPECT_FALSE(c.hasCanvas("p1-1"));
    EXPECT_TRUE(cb.take().empty());

    // A document may not list (and so later remove) a page of another document; such a message
    // leaves no document behind either.
    const std::string doc0Page = c.getCurrentPageId();
    // Listing doc0's current page in d1 is refused with -2, and no d1 is left behind.
    EXPECT_EQ(applyResource(c, writer.toDocJson(docResource("d1", {doc0Page}, doc0Page))), -2);
    EXPECT_FALSE(c.getDocFile("d1"));
    EXPECT_TRUE(cb.take().empty());
    // With d1 created on its own page, page updates are refused with -2 for another document's
    // page, a repeated page id and an empty list, and with -5 for an unknown document.
    ASSERT_EQ(applyResource(c, writer.toDocJson(docResource("d1", {"d1-1"}, "d1-1"))), 0);
    EXPECT_EQ(c.onHandleDocResourcePage("d1", {doc0Page}, doc0Page, 2), -2);
    EXPECT_EQ(c.onHandleDocResourcePage("d1", {"d1-1", "d1-1"}, "d1-1", 2), -2);
    EXPECT_EQ(c.onHandleDocResourcePage("d1", {}, "", 2), -2);
    EXPECT_EQ(c.onHandleDocResourcePage("nope", {"x-1"}, "x-1", 2), -5);
}

TEST_F(ControllerResources, ActiveDocumentSwitchesAndIsRemembered) {
    ASSERT_EQ(applyResource(c, writer.toDocJson(docResource("d1", {"d1-1"}, "d1-1"))), 0);
    cb.take();
    // activeDoc makes d1 current and moves to d1's current page, d1-1.
    ASSERT_EQ(applyResource(c, writer.toActiveJson("activeDoc", "d1")), 0);
    EXPECT_EQ(c.getCurrentFileId(), "d1");
    EXPECT_EQ(c.getCurrentPageId(), "d1-1");
    // The "active" form naming doc0 is refused with -7 and d1 stays current.
    EXPECT_EQ(applyResource(c, writer.toActiveJson("active", "doc0")), -7);
    EXPECT_EQ(c.getCurrentFileId(), "d1");

    // An active document that is not known yet is taken up when its description arrives.
    ASSERT_EQ(applyResource(c, writer.toActiveJson("activeDoc", "d2")), 0);
    // The unknown d2 is already the current file id; its current page is only set once its
    // description arrives.
    EXPECT_EQ(c.getCurrentFileId(), "d2");
    ASSERT_EQ(applyResource(c, writer.toDocJson(docResource("d2", {"d2-1"}, "d2-1"))), 0);
    EXPECT_EQ(c.getCurrentPageId(), "d2-1");
    EXPECT_EQ(c.getCurrentFile(), c.getDocFile("d2"));
}

TEST_F(ControllerResources, PageVisionIdsAreSplitAgainstKnownPages) {
    // The document id holds hyphens itself, so a page vision id can only be split by matching the
    // rest against the named document's listed pages.
    ASSERT_EQ(applyResource(c, writer.toDocJson(docResource("my-doc-2", {"my-doc-2-1", "my-doc-2-7"}, "my-doc-2-1"))), 0);
    EXPECT_EQ(c.pageVisionPageId(orvane::pageVisionMessageId("my-doc-2", "my-doc-2-7")), "my-doc-2-7");
    EXPECT_EQ(c.pageVisionPageId(orvane::pageVisionMessageId("doc0", "doc0-1")), "doc0-1");
    // The page must belong to the named document.
    EXPECT_EQ(c.pageVisionPageId(orvane::pageVisionMessageId("doc0", "my-doc-2-7")), "");
    // An empty remainder, or a page that no document lists, both give an empty page id.
    EXPECT_EQ(c.pageVisionPageId("pageVision-"), "");
    EXPECT_EQ(c.pageVisionPageId("pageVision-my-doc-2-9"), "");
    // Both view kinds are read whole before they are handed on; a bad one is refused.
    EXPECT_EQ(applyResource(c, writer.toVisionJson("vision", 0, 0, 640, 360)), 0);
    // Both the plain "vision" id and a page vision id are accepted when all four values are
    // present.
    EXPECT_EQ(applyResource(c, writer.toVisionJson(orvane::pageVisionMessageId("doc0", "doc0-1"), 0, 0, 640, 360)), 0);
    // A width that is not a number, with height left out, makes the whole vision message fail with
    // -1.
    EXPECT_EQ(c.parseResourceMsg("vision", "vision", json{{"minx", "0"}, {"miny", "0"}, {"width", "x"}}, {}), -1);
}

TEST_F(ControllerResources, CapabilityChangesThePointFormatOnlyInRatioModeThree) {
    const std::string text = writer.toCapabilityJson({"u2", "a2"});
    // Starting from V0 with local drawing off, the same capability text is applied three times
    // under different settings.
    c.setFmt(kOvPointsFmtV0);
    c.setLocalDraw(false);
    ASSERT_EQ(applyResource(c, text), 0);
    EXPECT_EQ(c.fmt(), kOvPointsFmtV0);  // ratio mode 0
    // Ratio mode 3 with local drawing on still keeps V0; only mode 3 with local drawing off
    // switches the format to V1.
    c.setRatioMode(3);
    c.setLocalDraw(true);
    ASSERT_EQ(applyResource(c, text), 0);
    EXPECT_EQ(c.fmt(), kOvPointsFmtV0);  // local drawing on
    c.setLocalDraw(false);
    ASSERT_EQ(applyResource(c, text), 0);
    EXPECT_EQ(c.fmt(), kOvPointsFmtV1);
}

TEST_F(ControllerResources, LaserPointersAreKeyedByUser) {
    ASSERT_EQ(applyResource(c, writer.toLaserJson({"u2", "a2"}, {30, 40})), 0);
    ASSERT_EQ(applyResource(c, writer.toLaserJson({"u3", "a3"}, {1, 2})), 0);
    // u2's second message updates its existing laser, so two remain, and u2's stays first in the
    // list with the new point 50,60.
    ASSERT_EQ(applyResource(c, writer.toLaserJson({"u2", "a2"}, {50, 60})), 0);
    IOrvaneWbController::ShapeList lasers;
    ASSERT_EQ(c.findLaserShapeObj(lasers), 0);
    ASSERT_EQ(lasers.size(), 2u);
    auto laser = c.getLaserShapeObj({"u2", "a2"});
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser, lasers[0]);
    std::vector<float> points;
    laser->getPointData(points);
    EXPECT_EQ(points, (std::vector<float>{50, 60}));
    // A laser is drawn as the built-in image "ovlaser", 24 wide, with the laser image draw type.
    OvImageInfo image;
    laser->getImageInfo(image);
    EXPECT_EQ(image.url, "ovlaser");
    EXPECT_EQ(image.width, 24);
    OvWbDrawType type;
    laser->getType(type);
    EXPECT_EQ(type, kOvDrawLaserImage);
    // The user {"0", ""} resolves to the same laser as the local user me/app.
    EXPECT_EQ(c.getLaserShapeObj({"0", ""}), c.getLaserShapeObj({"me", "app"}));

    // Nothing is drawn without local drawing or in ratio mode 3.
    c.setLocalDraw(false);
    // Neither u4 (local drawing off) nor u5 (ratio mode 3) adds a laser, though both messages are
    // accepted; the three left are u2, u3 and the local user's.
    EXPECT_EQ(applyResource(c, writer.toLaserJson({"u4", "a4"}, {1, 2})), 0);
    c.setLocalDraw(true);
    c.setRatioMode(3);
    EXPECT_EQ(applyResource(c, writer.toLaserJson({"u5", "a5"}, {1, 2})), 0);
    EXPECT_EQ(c.laserCount(), 3u);

    // Clearing u2's laser removes its entry, leaving two.
    EXPECT_EQ(c.clearLaserShapeObj({"u2", "a2"}), 0);
    EXPECT_EQ(c.laserCount(), 2u);
}

TEST_F(ControllerResources, EraserAndPenMarks) {
    int updates = 0;
    // Counts every object-update notification; the last check expects five: eraser hide, eraser
    // show, two pen draws and pen hide.
    c.setObjUpdateObserver([&updates] { ++updates; });
    EXPECT_EQ(c.drawEraserPosShapeObj({100, 100}, true), 0);  // nothing to hide: only the observer
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(c.eraserMark());
    // Showing the eraser at 100,100 creates a mark whose point data runs from 90 to 110.
    EXPECT_EQ(c.drawEraserPosShapeObj({100, 100}, false), 0);
    ASSERT_TRUE(c.eraserMark());
    std::vector<float> points;
    c.eraserMark()->getPointData(points);
    ASSERT_GE(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0], 90);
    EXPECT_FLOAT_EQ(points[points.size() - 1], 110);

    // Touch size 32 sets the pen mark; the second draw reuses the mark made by the first.
    c.setTouchPointSize(32);
    EXPECT_EQ(c.drawPenPosShapeObj({50, 50}, {1, 0, 0, 1}, false), 0);
    EXPECT_EQ(c.drawPenPosShapeObj({60, 60}, {0, 1, 0, 1}, false), 0);
    ASSERT_TRUE(c.penMark());
    OvShapeObjStyle style;
    c.penMark()->getStyle(style);
    EXPECT_FLOAT_EQ(style.fillColor.r, 1);  // the first colour stays
    // The line colour is drawn at half alpha whatever alpha the call gave.
    EXPECT_FLOAT_EQ(style.lineColor.a, 0.5f);
    c.penMark()->getPointData(points);
    ASSERT_GE(points.size(), 4u);
    // After the draws at 50,50 and 60,60 the mark's points run from 44 to 76.
    EXPECT_FLOAT_EQ(points[0], 44);
    EXPECT_FLOAT_EQ(points[points.size() - 1], 76);
    // Hiding the pen removes the mark; the point and colour are not used for a hide.
    EXPECT_EQ(c.drawPenPosShapeObj({0, 0}, {}, true), 0);
    EXPECT_FALSE(c.penMark());
    EXPECT_EQ(updates, 5);
}

TEST_F(ControllerResources, StampsWithDataKeepTheirOwnKeySpace) {
    // The stamp's key is "ovlaser", the same name as the built-in laser picture, and it carries
    // PNG data inline.
    const std::string text = writer.toStampJson("ovlaser", pngBytes(), true, "");
    ASSERT_EQ(applyResource(c, text), 0);
    auto stamp = c.stampImage("ovlaser");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->format().width, 2);
    const auto entry = c.stamp("ovlaser");
    ASSERT_TRUE(entry);
    // A stamp received with data is marked synced and resizable and has no url.
    EXPECT_TRUE(entry->synced);
    EXPECT_TRUE(entry->resizable);
    EXPECT_TRUE(entry->url.empty());
    // The built-in laser picture is not the peer's stamp.
    auto laser = c.getLaserShapeObj({"u2", "a2"});
    // Lasers still use the built-in 24-wide picture, not the peer's 2-wide stamp of the same name.
    ASSERT_TRUE(laser);
    OvImageInfo image;
    laser->getImageInfo(image);
    EXPECT_EQ(image.width, 24);

    // Ids without a stamp id are refused before anything is read from them.
    json payload = json::parse(text)["message"];
    // Each of these ids has nothing after the "stamp-" prefix, or lacks the prefix entirely, and
    // is refused with -1; no stamp with an empty key is stored.
    for (const char* id : {"stamp-", "stamp", "st", ""}) {
        EXPECT_EQ(c.parseResourceMsg("stamp", id, payload, {"u2", "a2"}), -1) << id;
    }
    EXPECT_FALSE(c.stamp(""));
}

TEST_F(ControllerResources, CursorsAreReportedInViewCoordinates) {
    c.setViewSize({1280, 720});
    c.showRemoteCursor(true);
    // The expected point is board point 100,200 converted by the controller's own vision context
    // after the 1280x720 view size is set.
    const OrvaneVisionCtx ctx = c.getVisionCtx();
    OvPoint expected{100, 200};
    ctx.toViewCoord(expected);
    ASSERT_EQ(applyResource(c, writer.toCursorJson({"u2", "a2"}, "Bob", {100, 200}, {1, 0, 0, 1}, kOrvaneCursorDraw,
                                                   kOrvaneAlignLeft)),
              0);
    ASSERT_EQ(obs.cursors.size(), 1u);
    // Observer cursor calls name the user as userId_appId followed by the cursor name.
    EXPECT_EQ(obs.calls.take(), std::vector<std::string>{"add u2_a2 Bob"});
    EXPECT_FLOAT_EQ(obs.cursors[0].x, expected.x);
    EXPECT_FLOAT_EQ(obs.cursors[0].y, expected.y);
    EXPECT_EQ(obs.cursors[0].type, kOrvaneCursorDraw);

    // Without a name the known cursor's name empties; another alignment is taken.
    json message = json::parse(writer.toCursorJson({"u2", "a2"}, "Bob", {1, 2}, {0, 1, 0, 1}, kOrvaneCursorText,
                                                  kOrvaneAlignCenter));
    // With the name removed the cursor update reports an empty name, while the name table keeps
    // Bob.
    message["message"].erase("name");
    ASSERT_EQ(c.parseResourceMsg("cursor", "u2_a2-cursor", message["message"], {"u2", "a2"}), 0);
    EXPECT_EQ(obs.calls.take(), std::vector<std::string>{"update u2_a2 "});
    EXPECT_EQ(obs.cursors.back().align, kOrvaneAlignCenter);
    std::string name;
    c.getUserName({"u2", "a2"}, name);
    EXPECT_EQ(name, "Bob");

    // With remote cursors hidden only the name is recorded.
    c.showRemoteCursor(false);
    ASSERT_EQ(applyResource(c, writer.toCursorJson({"u3", "a3"}, "Cy", {1, 2}, {}, kOrvaneCursorDraw, kOrvaneAlignLeft)), 0);
    EXPECT_TRUE(obs.calls.take().empty());
    c.getUserName({"u3", "a3"}, name);
    EXPECT_EQ(name, "Cy");
    // A payload with only a name and no sender still records the name, under the user taken from
    // the id before "-cursor".
    EXPECT_EQ(c.parseResourceMsg("cursor", "u4_a4-cursor", json{{"name", "Di"}}, {}), 0);
    c.getUserName({"u4", "a4"}, name);
    EXPECT_EQ(name, "Di");
    // Only u2's cursor exists, since u3 and u4 arrived while remote cursors were hidden.
    EXPECT_EQ(c.cursorCount(), 1u);
}

TEST_F(ControllerResources, PerPeerStateIsBounded) {
    c.showRemoteCursor(true);
    // Three more peers than the cap each send a cursor and a laser, in the order p0, p1, p2, and
    // so on.
    const size_t max = COrvaneWbControllerImpl::kMaxPeerEntries;
    for (size_t i = 0; i < max + 3; ++i) {
        const orvane::UserID user{"p" + std::to_string(i), "a"};
        ASSERT_EQ(applyResource(c, writer.toCursorJson(user, "n", {1, 1}, {}, kOrvaneCursorDraw, kOrvaneAlignLeft)), 0);
        ASSERT_EQ(applyResource(c, writer.toLaserJson(user, {1, 1})), 0);
    }
    // Cursors and lasers are capped at kMaxPeerEntries each; the name table may hold up to two
    // more entries.
    EXPECT_EQ(c.cursorCount(), max);
    EXPECT_EQ(c.laserCount(), max);
    EXPECT_LE(c.nameCount(), max + 2);  // peers plus the local and default users
    // The oldest went first, and the overlay was told.
    const auto calls = obs.calls.take();
    // p0 to p2, the three oldest, were removed and the overlay was told; p3 was kept.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "remove p0_a"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "remove p2_a"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "remove p3_a"), calls.end());
    // getUserName leaves the output untouched for a forgotten user, so "kept" shows that p0's name
    // was dropped, while the local user's name survives.
    std::string name = "kept";
    c.getUserName({"p0", "a"}, name);
    EXPECT_EQ(name, "kept");
    c.getUserName({"me", "app"}, name);
    EXPECT_EQ(name, "Me");
}

TEST_F(ControllerResources, LaserOverlaysAreListedWhileTheyChange) {
    // A drawing pass lists the laser pointers on its own thread while received messages and
    // clears change them on the work thread.
    std::atomic<bool> stop{false};
    std::atomic<size_t> passes{0};
    // do-while makes at least one listing pass even if the work loop finishes first, which the
    // passes check relies on.
    std::thread render([&] {
        do {
            IOrvaneWbController::ShapeList lasers;
            c.findLaserShapeObj(lasers);
            // Only users p0 to p4 send lasers, so no listing may hold more than five.
            EXPECT_LE(lasers.size(), 5u);
            ++passes;
        } while (!stop);
    });
    for (int i = 0; i < 200; ++i) {
        const orvane::UserID user{"p" + std::to_string(i % 5), "a"};
        ASSERT_EQ(applyResource(c, writer.toLaserJson(user, {float(i), 1})), 0);
        if (i % 7 == 0) {
            // Every seventh message also clears that user's laser through a resource clear entry
            // whose message id ends in "-laserPointer".
            const std::string entry = orvane::compactText(
                json{{"userDTO", {{"userId", user.userId}, {"appId", "a"}}}, {"messageId", "x-laserPointer"}});
            ASSERT_EQ(c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", user, {entry}), 0);
        }
    }
    stop = true;
    render.join();
    EXPECT_GT(passes.load(), 0u);
    // After all clears and messages, at most one laser per user remains.
    EXPECT_LE(c.laserCount(), 5u);
}

// h5 and external-h5 are accepted with an empty payload; an unknown kind, or a laser payload that
// is an array, is refused with -1.
TEST_F(ControllerResources, OtherKindsAndUnknownKinds) {
    EXPECT_EQ(c.parseResourceMsg("h5", "x", json::object(), {}), 0);
    EXPECT_EQ(c.parseResourceMsg("external-h5", "x", json::object(), {}), 0);
    EXPECT_EQ(c.parseResourceMsg("bogus", "x", json::object(), {}), -1);
    EXPECT_EQ(c.parseResourceMsg("laserPointer", "u2_a2-laserPointer", json::array(), {}), -1);
}

}  // namespace
