// Snapshot and save requests, picture names, and the events that reach the controller from its
// canvases and from documents' PDF views. The pictures themselves are drawn in
// ControllerPicturesGlTest.cpp.
#include <algorithm>
#include <memory>
#include <vector>

#include "controller/tests/ControllerRenderTestKit.h"
#include "downloads/OrvaneWbControllerHelper.h"

using namespace ctltest;
using namespace rendertest;

namespace {

// Fixture with one controller whose picture callback records every report as text. The `frames`
// field counts calls to the object-update observer, which these tests read as requests for a new
// frame.
class ControllerPictures : public ::testing::Test {
protected:
    void SetUp() override {
        FakePdfFactory::reset();
        // The second argument is passed as null, and initialization must return 0 or every test of
        // the fixture stops here.
        ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
        c.setObjUpdateObserver([this] { ++frames; });
        // Drops whatever initialization reported, so each test's `cb.take()` sees only calls made
        // by the test itself.
        cb.take();
    }
    // Documents' PDF events arrive through the helper, whose posted tasks the test runs.
    void installHelper() {
        // Posted tasks are stored instead of run, so a test can check that a report did nothing on
        // the reporting thread and then run the queued steps when it chooses.
        helper.setPostFunc([this](OrvaneWbControllerHelper::Task t) { tasks.push_back(std::move(t)); });
        c.setHelper(&helper);
    }
    void runTasks() {
        // The queue is moved out and cleared before running, so a task that posts another appends
        // to the empty member rather than to the vector being walked; such tasks wait for the next
        // call.
        auto run = std::move(tasks);
        tasks.clear();
        for (auto& t : run) t();
    }
    // A PDF document made current, its fake view reporting 5 pages.
    std::shared_ptr<OrvaneWbFile> currentPdf(const std::string& id) {
        auto file = c.addDocument(id, kOrvaneFilePdf);
        c.onSwitchDoc(file);
        EXPECT_NE(FakePdfFactory::last, nullptr);
        // Guarded so that a missing view fails the expectation above instead of dereferencing
        // null.
        if (FakePdfFactory::last) FakePdfFactory::last->totalPages = 5;
        // Discards the reports caused by adding and switching the document.
        cb.take();
        return file;
    }

    PictureCallback cb;
    TestController c;
    OrvaneWbControllerHelper helper;
    std::vector<OrvaneWbControllerHelper::Task> tasks;
    int frames = 0;
};

// The table shows how the name is built. Thumbnail and FitBoardSmall give `thumbnail_`, the other
// modes give `whiteboard_`. A transparent background gives `.png`, otherwise `.jpg`. The number is
// the index plus one: index 2 gives `_3`, and UINT32_MAX gives 4294967296, so the addition does
// not wrap at 32 bits.
TEST(ControllerPicturePath, NamesFollowModeIndexAndBackground) {
    struct Case {
        OrvaneSnapshotMode mode;
        uint32_t index;
        bool transparent;
        const char* expected;
    } cases[] = {
        {kOrvaneSnapshotThumbnail, 0, true, "/out/thumbnail_doc7_1.png"},
        {kOrvaneSnapshotFitBoardSmall, 2, false, "/out/thumbnail_doc7_3.jpg"},
        {kOrvaneSnapshotContent, 9, true, "/out/whiteboard_doc7_10.png"},
        {kOrvaneSnapshotView, 0, false, "/out/whiteboard_doc7_1.jpg"},
        {kOrvaneSnapshotFitBoard, UINT32_MAX, true, "/out/whiteboard_doc7_4294967296.png"},
    };
    for (const Case& k : cases) {
        std::string out;
        ASSERT_TRUE(COrvaneWbControllerImpl::pagePicturePath("/out", k.mode, "doc7", k.index, k.transparent, out));
        EXPECT_EQ(out, k.expected);
    }
}

// Refused ids include empty, `..`, either slash, control characters, an embedded NUL and DEL.
// `x..y` is refused even though it has no separator, and on refusal the output string keeps its
// old value.
TEST(ControllerPicturePath, IdsThatCouldLeaveTheDirectoryAreRefused) {
    const std::string hostile[] = {"",        "..",          "../etc/x", "a/b",
                                   "a\\b",    "..\\x",  "x..y",        "a\nb",     std::string("a\0b", 3),
                                   "tab\tid", "del\x7f"};
    for (const std::string& id : hostile) {
        std::string out = "untouched";
        EXPECT_FALSE(COrvaneWbControllerImpl::pagePicturePath("/out", kOrvaneSnapshotThumbnail, id, 0, true, out))
            << id;
        EXPECT_EQ(out, "untouched");
    }
    std::string out;
    // Letters, digits, `-`, `.` and `_` alone are accepted.
    EXPECT_TRUE(COrvaneWbControllerImpl::pagePicturePath("/out", kOrvaneSnapshotThumbnail, "ppt-1.x_y", 0, true, out));
}

// Unknown ids give -5, and documents of type 1 and 4 give -7. None of these refusals asks for a
// frame or blocks the later valid save.
TEST_F(ControllerPictures, SaveRequestsAreCheckedBeforeAnythingStarts) {
    c.addDocument("web", 1);
    c.addDocument("ext", 4);
    // An unsafe id is refused by `addDocument` itself, which is why saving it later reports it as
    // unknown (-5).
    EXPECT_EQ(c.addDocument("../../evil", kOrvaneFileNormal), nullptr);  // never becomes a document
    EXPECT_EQ(c.saveWhiteboardFile("nope", "/tmp", kOrvaneSnapshotThumbnail), -5);
    EXPECT_EQ(c.saveWhiteboardFile("web", "/tmp", kOrvaneSnapshotThumbnail), -7);
    EXPECT_EQ(c.saveWhiteboardFile("ext", "/tmp", kOrvaneSnapshotThumbnail), -7);
    EXPECT_EQ(c.saveWhiteboardFile("../../evil", "/tmp", kOrvaneSnapshotThumbnail), -5);
    EXPECT_EQ(frames, 0);  // no pass was asked for
    // None of the refusals left a save behind.
    EXPECT_EQ(c.saveWhiteboardFile("doc0", "/tmp", kOrvaneSnapshotThumbnail), 0);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(c.saveWhiteboardFile("doc0", "/tmp", kOrvaneSnapshotThumbnail), -2);
}

// Without a PDF, a canvas result is reported once as `complete`.
TEST_F(ControllerPictures, SnapshotResultsAreReportedWholeOrInPartsForPdf) {
    EXPECT_EQ(c.snapshot(kOrvaneSnapshotView, "/tmp/a.png"), 0);
    EXPECT_EQ(frames, 1);
    // The status and path are passed straight through to the callback.
    c.onSnapshotNotify(0, "/tmp/a.png");
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"complete 0 /tmp/a.png"}));

    currentPdf("pdf1");
    // With a PDF current, the PDF view is asked as well and is given the directory of the path.
    // `/tmp/shots/b.png` gives `/tmp/shots/`, while `nodir.png`, having no slash, is passed whole.
    EXPECT_EQ(c.snapshot(kOrvaneSnapshotThumbnail, "/tmp/shots/b.png"), 0);
    EXPECT_EQ(c.snapshot(kOrvaneSnapshotView, "nodir.png"), 0);
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"pdfsnap pdf1 1 /tmp/shots/", "pdfsnap pdf1 1 nodir.png"}));
    // The board's part is reported as a part once, then results are whole again.
    c.onSnapshotNotify(-2, "/tmp/shots/b.png");
    c.onSnapshotNotify(0, "/tmp/c.png");
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"part -2 board /tmp/shots/b.png", "complete 0 /tmp/c.png"}));
}

// A canvas result that arrives while a document save is pending produces no report at all.
TEST_F(ControllerPictures, CanvasSnapshotsAreNotReportedWhileADocumentIsSaved) {
    ASSERT_EQ(c.saveWhiteboardFile("doc0", "/tmp", kOrvaneSnapshotThumbnail), 0);
    c.onSnapshotNotify(0, "/tmp/x.png");
    EXPECT_TRUE(cb.take().empty());
}

// Without a helper, PDF view events queue nothing and change nothing, and installing a helper
// afterwards does not replay them.
TEST_F(ControllerPictures, PdfEventsBeforeAHelperAreDropped) {
    auto file = currentPdf("pdf1");
    FakePdfFactory::last->callback->onScrolled(3, 40.0f);
    FakePdfFactory::last->callback->onLoaded();
    installHelper();
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(cb.take().empty());
    EXPECT_EQ(file->pdfInfo.scrollOffset, 0.0f);
}

// The same steps run for both roles. Each scroll report queues exactly one task, and only running
// that task changes the document.
TEST_F(ControllerPictures, PdfScrollsUpdateTheDocumentOnTheWorkThreadOnce) {
    auto file = currentPdf("pdf1");
    installHelper();
    for (OrvaneRoleType role : {kOrvaneRoleAdmin, kOrvaneRoleUser}) {
        c.setUserRole(role);
        const uint32_t version = file->version;
        // Adding the role to the offset makes each iteration a real change from the previous one.
        FakePdfFactory::last->callback->onScrolled(3, 40.0f + static_cast<float>(role));
        EXPECT_TRUE(cb.take().empty());  // nothing happens on the reporting thread
        ASSERT_EQ(tasks.size(), 1u);
        runTasks();
        EXPECT_EQ(file->getCurPageNum(), 3u);
        EXPECT_EQ(file->pdfInfo.scrollOffset, 40.0f + static_cast<float>(role));
        // An applied change bumps the version by exactly one.
        EXPECT_EQ(file->version, version + 1);
        auto calls = cb.take();
        ASSERT_FALSE(calls.empty());
        // The page report comes first, as current page over total.
        EXPECT_EQ(calls.front(), "pages 3/" + std::to_string(file->getPageCount()));
        // Only the administrator tells the others where the document now stands.
        const bool sent = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("send ", 0) == 0 && call.find("pdf1") != std::string::npos;
        });
        EXPECT_EQ(sent, role == kOrvaneRoleAdmin);
        // The same position again changes nothing and reports nothing.
        FakePdfFactory::last->callback->onScrolled(3, 40.0f + static_cast<float>(role));
        runTasks();
        EXPECT_TRUE(cb.take().empty());
        EXPECT_EQ(file->version, version + 1);
    }
}

// On load the page count, page size and total height are copied from the view.
TEST_F(ControllerPictures, ALoadedPdfSetsPagesAndShowsTheCurrentDocument) {
    auto file = currentPdf("pdf1");
    FakePdfFile* view = FakePdfFactory::last;
    view->pageSize = {600, 800};
    view->totalHeight = 4000;
    // The preset offset of 12 is handed back to the view as `scrollTo 1 12`.
    file->pdfInfo.scrollOffset = 12;
    installHelper();
    view->callback->onLoaded();
    runTasks();
    EXPECT_EQ(file->getPageCount(), 5u);
    EXPECT_EQ(file->pdfInfo.pageSize.width, 600.0f);
    EXPECT_EQ(file->pdfInfo.totalHeight, 4000.0f);
    const auto calls = view->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "scrollTo 1 12"), calls.end());
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"pages 1/5", "show pdf1"}));

    // A document that is not current is updated but neither reported nor shown.
    c.onSwitchDoc(c.getDocFile("doc0"));
    cb.take();
    view->totalPages = 7;
    view->callback->onLoaded();
    runTasks();
    EXPECT_EQ(file->getPageCount(), 7u);
    EXPECT_TRUE(cb.take().empty());
}

// The view outlives its document here, and its late events must reach nothing.
TEST_F(ControllerPictures, APdfViewReportingAfterItsDocumentWentTouchesNothing) {
    auto file = currentPdf("pdf1");
    installHelper();
    // Holding the view keeps its callback alive after the document is removed.
    std::shared_ptr<OrvanePdfFile> kept = file->pdfInfo.pdfFile;  // the host still holds the view
    FakePdfFile* view = FakePdfFactory::last;
    c.onSwitchDoc(c.getDocFile("doc0"));
    ASSERT_EQ(c.removeDocument("pdf1"), 0);
    // Drops the test's last reference to the document, so only the view remains.
    file.reset();
    cb.take();
    view->callback->onLoaded();
    view->callback->onScrolled(2, 5.0f);
    view->callback->onSnapshoted("/tmp/whiteboard_bg_snapshot_1.png");
    runTasks();
    EXPECT_TRUE(cb.take().empty());
    kept.reset();
}

// Both tasks are queued while the document exists, and `file` keeps the object alive. The tasks
// still change nothing once it is removed, so they must check membership, not only that the object
// is alive.
TEST_F(ControllerPictures, PdfReportsQueuedBeforeTheirDocumentWentAreDropped) {
    auto file = currentPdf("pdf1");  // held on: the document outlives its removal
    installHelper();
    FakePdfFile* view = FakePdfFactory::last;
    view->totalPages = 9;
    view->callback->onLoaded();
    view->callback->onScrolled(4, 30.0f);
    ASSERT_EQ(tasks.size(), 2u);
    c.onSwitchDoc(c.getDocFile("doc0"));
    ASSERT_EQ(c.removeDocument("pdf1"), 0);
    cb.take();
    const uint32_t version = file->version;
    const size_t viewCalls = view->calls().size();
    runTasks();
    EXPECT_TRUE(cb.take().empty());
    EXPECT_EQ(file->pdfInfo.scrollOffset, 0.0f);
    EXPECT_EQ(file->version, version);
    EXPECT_NE(file->getPageCount(), 9u);
    // The view receives no further calls, such as the `scrollTo` a load would cause.
    EXPECT_EQ(view->calls().size(), viewCalls);
}

// Uses its own controller so that it can be destroyed while three of its tasks are still queued on
// the shared helper.
TEST_F(ControllerPictures, PdfReportsQueuedBeforeTheControllerWentAreDropped) {
    PictureCallback goneCb;
    auto gone = std::make_unique<TestController>();
    ASSERT_EQ(gone->initialize(config(), nullptr, &goneCb), 0);
    // The same queuing post function as `installHelper`, bound to the second controller.
    helper.setPostFunc([this](OrvaneWbControllerHelper::Task t) { tasks.push_back(std::move(t)); });
    gone->setHelper(&helper);
    auto file = gone->addDocument("pdf1", kOrvaneFilePdf);
    gone->onSwitchDoc(file);
    ASSERT_NE(FakePdfFactory::last, nullptr);
    FakePdfFactory::last->callback->onLoaded();
    FakePdfFactory::last->callback->onScrolled(2, 8.0f);
    FakePdfFactory::last->callback->onSnapshoted("/tmp/whiteboard_bg_snapshot_1.png");
    ASSERT_EQ(tasks.size(), 3u);
    goneCb.take();
    gone.reset();
    runTasks();  // the steps find no controller: nothing freed is touched (ASan)
    EXPECT_TRUE(goneCb.take().empty());
    EXPECT_EQ(file->pdfInfo.scrollOffset, 0.0f);
}

// The page number is taken from the last `_` segment, so `pdf_1_12` gives 12. The snapshot-named
// picture is reported with page 0. A name without the prefix goes to the snapshot path as the
// document's part with status 0.
TEST_F(ControllerPictures, PdfPagePicturesArePairedWithTheSavedBoardPictures) {
    auto file = currentPdf("pdf1");
    installHelper();
    // The render host's page pictures are "whiteboard_bg_" + PDF id + "_" + page; the PDF id
    // carries the whiteboard id and may hold '_' and digits itself.
    FakePdfFactory::last->callback->onSnapshoted("/tmp/whiteboard_bg_room-pdf1_2.jpg");
    FakePdfFactory::last->callback->onSnapshoted("/tmp/whiteboard_bg_room-pdf_1_12.jpg");
    FakePdfFactory::last->callback->onSnapshoted("/tmp/whiteboard_bg_snapshot_2.png");
    FakePdfFactory::last->callback->onSnapshoted("/tmp/page.png");
    runTasks();
    const std::string total = std::to_string(file->getPageCount());
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"pdfpage pdf1 [] /tmp/whiteboard_bg_room-pdf1_2.jpg 2/" + total,
                                                   "pdfpage pdf1 [] /tmp/whiteboard_bg_room-pdf_1_12.jpg 12/" + total,
                                                   "pdfpage pdf1 [] /tmp/whiteboard_bg_snapshot_2.png 0/" + total,
                                                   "part 0 doc /tmp/page.png"}));
}

// Only the real document is reported. A null argument produces no call.
TEST_F(ControllerPictures, ClosingAPdfPageTellsTheEngine) {
    auto file = c.addDocument("pdf1", kOrvaneFilePdf);
    c.closePdfPage(file);
    c.closePdfPage(nullptr);
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"close pdf1"}));
}

// Each setter reaches the observer in order. A missing observer does not stop the frame request.
TEST_F(ControllerPictures, SettersReachCanvasesAndObservers) {
    struct Observer : RecordingObserver {
        void onShapeUnselected() override { rec("unselected"); }
        void onLocalDrawModeChange(bool on) override { rec(std::string("local ") + (on ? "1" : "0")); }
    } obs;
    c.setCmdObserver(&obs);
    c.showDraws(false);
    EXPECT_EQ(frames, 1);
    c.enableLocalDrawMode(false);
    // Disabling local draw mode first reports an unselect, then the mode change.
    EXPECT_EQ(obs.take(), (std::vector<std::string>{"unselected", "local 0"}));
    c.setCmdObserver(nullptr);
    c.showDraws(true);  // without an observer a new frame is still asked for
    EXPECT_EQ(frames, 2);

    auto canvas = c.getCurrentCanvas();
    ASSERT_TRUE(canvas);
    // A shape drawn for a peer counts toward the total but not the local count. The flags mark
    // which fields of the info are set.
    canvas->drawShapeObj(OvShapeID{{"peer", "app"}, "s1"}, {"peer", "app"}, [] {
        OvShapeObjInfo info;
        info.type = kOvDrawRect;
        info.points = {1, 1, 5, 5};
        info.visible = true;
        info.orderTime = "2024-01-01T00:00:00.000Z";
        info.flags = kOvInfoPoints | kOvInfoVisible | kOvInfoOrder;
        return info;
    }());
    OrvaneWbControllerStats stats;
    EXPECT_EQ(c.getStats(stats), 0);
    EXPECT_EQ(stats.curLocalCnt, 0u);
    EXPECT_EQ(stats.curTotalCnt, 1u);
}

// Unknown ids give -5 for both switch and remove.
TEST_F(ControllerPictures, DocumentsAreSwitchedAndRemovedWithTheOthersTold) {
    EXPECT_EQ(c.switchWhiteboardFile("nope"), -5);
    EXPECT_EQ(c.removeWhiteboardFile("nope"), -5);
    // The default document is never removed, not even as the only one left.
    cb.take();
    // Removing the default document gives -2 and leaves its document and its first canvas in place
    // without any report.
    EXPECT_EQ(c.removeWhiteboardFile("doc0"), -2);
    EXPECT_NE(c.getDocFile("doc0"), nullptr);
    EXPECT_TRUE(c.hasCanvas("doc0-1"));
    EXPECT_TRUE(cb.take().empty());
    c.addDocument("ext", 4);
    // A switch is reported locally as `switch 0 ext` and also sent to the others.
    ASSERT_EQ(c.switchWhiteboardFile("ext"), 0);
    EXPECT_EQ(c.getCurrentFileId(), "ext");
    auto calls = cb.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "switch 0 ext"), calls.end());
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("send ", 0) == 0 && call.find("ext") != std::string::npos;
    }));

    // Removing the current document falls back to `doc0` and drops its canvas.
    ASSERT_EQ(c.removeWhiteboardFile("ext"), 0);
    EXPECT_EQ(c.getCurrentFileId(), "doc0");
    EXPECT_EQ(c.getDocFile("ext"), nullptr);
    EXPECT_FALSE(c.hasCanvas("ext-1"));
    std::vector<std::string> clears;
    for (const auto& call : cb.take()) {
        if (call.rfind("clear ", 0) == 0) clears.push_back(call);
    }
    // Both resources of the removed document are cleared, in this order.
    EXPECT_EQ(clears, (std::vector<std::string>{"clear resource doc ext",
                                                "clear resource external-h5 ext-external-h5"}));
}

}  // namespace
