// Document switches with PDF views, scrolling a PDF, document removal and the document steps.
#include "controller/tests/ControllerTestKit.h"

using namespace ctltest;

namespace {

// Each test starts from an initialized controller with the recording callback and observer
// attached. The factory's static `last` and `createdCount` are reset before and after each test so
// one test's PDF view never leaks into the next.
class ControllerDocs : public ::testing::Test {
protected:
    void SetUp() override {
        FakePdfFactory::reset();
        ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
        c.setCmdObserver(&obs);
        // take() returns the records since the last take. Draining here keeps initialization's
        // callbacks out of every test's first expectation.
        cb.take();
    }
    void TearDown() override { FakePdfFactory::reset(); }
    // Adds page pageId to "doc0" and expects it to start with the page view (10, 20, 800, 400) in a
    // view 400 pixels wide: half size, at (10, 20).
    void expectNewPageTakesThePageView(const std::string& pageId) {
        std::string prev, cur;
        c.addPage(c.getDocFile("doc0"), 1, pageId, prev, cur, false);
        OvPoint offset, scale;
        c.getCanvasPtr(pageId)->getWhiteboardViewInfo(offset, scale);
        EXPECT_FLOAT_EQ(scale.x, 0.5f);
        EXPECT_FLOAT_EQ(offset.x, 10);
        EXPECT_FLOAT_EQ(offset.y, 20);
    }

    // The controller under test. cb and obs record callbacks and observer commands as strings,
    // which the tests compare as whole vectors.
    TestController c;
    RecordingCallback cb;
    RecordingObserver obs;
};

TEST_F(ControllerDocs, SwitchingToAndFromAPdfDocumentOpensShowsAndHidesItsView) {
    auto pdf = c.addDocument("pdfA", kOrvaneFilePdf);
    ASSERT_TRUE(pdf);
    c.onSwitchDoc(pdf);
    // Order matters: the view is opened before the switch is reported, then the page count. A PDF
    // document has the single canvas page pdfA-1.
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"open pdfA file", "switch 0 pdfA", "pages 1/1"}));
    EXPECT_EQ(obs.take(), std::vector<std::string>{"page pdfA-1"});
    ASSERT_NE(FakePdfFactory::last, nullptr);
    EXPECT_EQ(FakePdfFactory::last->id, "wb-1-pdfA");
    // The created view gets the document's viewCallback, while the document's pdfInfo reports back
    // to the controller itself.
    EXPECT_EQ(FakePdfFactory::last->callback, pdf->pdfInfo.viewCallback());
    EXPECT_EQ(pdf->pdfInfo.callback, static_cast<OrvaneWbPdfInfoCallback*>(&c));
    EXPECT_EQ(c.getCurrentFileId(), "pdfA");
    EXPECT_EQ(c.getCurrentFileType(), kOrvaneFilePdf);
    EXPECT_EQ(c.getCurrentCanvas()->getPageId(), "pdfA-1");

    // Only an opened view is hidden on leaving and shown on return. createdCount staying at 1
    // shows the view is reused, not created again.
    FakePdfFactory::last->opened = true;  // the host's view is now open
    c.onSwitchDoc(c.getDocFile("doc0"));
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"hide pdfA", "switch 0 doc0", "pages 1/1"}));
    c.onSwitchDoc(pdf);
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"show pdfA", "switch 0 pdfA", "pages 1/1"}));
    EXPECT_EQ(FakePdfFactory::createdCount, 1);

    // Switching to the current document again only refreshes its page.
    c.onSwitchDoc(pdf);
    EXPECT_EQ(cb.take(), std::vector<std::string>{"pages 1/1"});
}

TEST_F(ControllerDocs, PageControlsOnAPdfDocumentChangeNothing) {
    auto pdf = c.addDocument("pdfA", kOrvaneFilePdf);
    c.onSwitchDoc(pdf);
    // Afterwards NextPage sets n to 4, one past the second value given here, and returns
    // "pdf-page" instead of a canvas page id.
    pdf->setPdfPageState(12, 3);
    cb.take();
    uint32_t n = 0;
    EXPECT_EQ(c.getPageId(kOrvaneWbCtrlNextPage, n, true), "pdf-page");
    EXPECT_EQ(n, 4u);
    n = 5;
    // AddPage on a PDF adds no canvas page and sends no callback, whatever n holds.
    EXPECT_EQ(c.getPageId(kOrvaneWbCtrlAddPage, n, true), "pdf-page");
    EXPECT_EQ(pdf->getPageIds(), std::vector<std::string>{"pdfA-1"});
    EXPECT_TRUE(cb.take().empty());
}

TEST_F(ControllerDocs, ScrollingNeedsAnOpenPdfView) {
    // With no PDF document current the result is -7. Once the view exists but is not opened it is
    // -6, and 0 once opened.
    EXPECT_EQ(c.scrollToPage(2), -7);
    auto pdf = c.addDocument("pdfA", kOrvaneFilePdf);
    c.onSwitchDoc(pdf);
    FakePdfFile* view = FakePdfFactory::last;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(c.scrollToPage(2), -6);  // not open yet
    view->opened = true;
    view->wbScale = 0.5f;
    view->wbPos = {0, 3000};
    EXPECT_EQ(c.scrollToPage(2), 0);
    // A successful scroll asks the view to jump first, then reads its whiteboard position. The
    // vision context takes the scale 0.5 and y offset 3000 from that reply.
    const auto calls = view->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "jump 2");
    EXPECT_EQ(calls[1], "getWbPos");
    const OrvaneVisionCtx v = c.getVisionCtx();
    EXPECT_FLOAT_EQ(v.scale.x, 0.5f);
    EXPECT_FLOAT_EQ(v.offset.y, 3000);
}

// The host adapter reports only the position and leaves the scale as the caller gave it: the
// board still moves onto the page turned to, at its present scale.
TEST_F(ControllerDocs, PageTurnMovesTheBoardWhenTheViewLeavesTheScale) {
    auto pdf = c.addDocument("pdfA", kOrvaneFilePdf);
    c.onSwitchDoc(pdf);
    FakePdfFile* view = FakePdfFactory::last;
    ASSERT_NE(view, nullptr);
    view->opened = true;
    // The fake reports no scale, so only the position can change the vision context.
    view->wbScale = std::nullopt;
    view->wbPos = {0, 3000};
    const float scaleBefore = c.getVisionCtx().scale.x;
    EXPECT_EQ(c.scrollToPage(2), 0);
    const OrvaneVisionCtx v = c.getVisionCtx();
    EXPECT_FLOAT_EQ(v.scale.x, scaleBefore);
    EXPECT_FLOAT_EQ(v.offset.y, 3000);
}

TEST_F(ControllerDocs, RemovingTheCurrentDocumentSwitchesToTheFirstRemainingOne) {
    auto other = c.addDocument("b-doc", kOrvaneFileNormal);
    c.onSwitchDoc(other);
    cb.take();
    // doc0 is refused with -2 and the count stays 2. An unknown id gives -5.
    EXPECT_EQ(c.removeDocument("doc0"), -2);
    EXPECT_EQ(c.getFileCount(), 2u);
    EXPECT_EQ(c.removeDocument("nope"), -5);
    EXPECT_EQ(c.removeDocument("b-doc"), 0);
    // Removing the current document switches to doc0, makes doc0-1 the current canvas and drops
    // b-doc's canvas.
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"switch 0 doc0", "pages 1/1"}));
    EXPECT_EQ(c.getCurrentFileId(), "doc0");
    ASSERT_NE(c.getCurrentFile(), nullptr);
    EXPECT_EQ(c.getCurrentCanvas()->getPageId(), "doc0-1");
    EXPECT_FALSE(c.hasCanvas("b-doc-1"));
    EXPECT_EQ(c.getFileCount(), 1u);
    // Removing a document that is not current switches nothing.
    c.addDocument("c-doc", kOrvaneFileNormal);
    EXPECT_EQ(c.removeDocument("c-doc"), 0);
    EXPECT_TRUE(cb.take().empty());
}

TEST_F(ControllerDocs, ScaleRangeStepsOfOneDocument) {
    auto doc = c.getDocFile("doc0");
    doc->maxScale = {1.5f, 1.5f};
    // A step of 2 from a max of 1.5 leaves min at 1.5, the max. Because doc0 is current, the
    // view's range follows.
    c.stepMinScale(*doc, 2);
    EXPECT_FLOAT_EQ(doc->minScale.x, 1.5f);
    EXPECT_FLOAT_EQ(c.getVisionCtx().minScale.y, 1.5f);  // current document: the view follows

    auto other = c.addDocument("o", kOrvaneFileNormal);
    // 0.05 raises max to 0.1, and a NaN step leaves it at 0.1.
    c.stepMaxScale(*other, 0.05f);
    EXPECT_FLOAT_EQ(other->maxScale.x, 0.1f);
    EXPECT_FLOAT_EQ(c.getVisionCtx().maxScale.x, 5.0f);  // not current: the view keeps its range
    c.stepMaxScale(*other, std::nanf(""));
    EXPECT_FLOAT_EQ(other->maxScale.x, 0.1f);

    other->initViewInfo({1000, 1000}, true, false);
    other->initScale = {2, 3};
    c.stepViewBaseMinScale(*other, 0.5f);
    EXPECT_FLOAT_EQ(other->minScale.x, 1);
    EXPECT_FLOAT_EQ(other->minScale.y, 0.1f);
    EXPECT_FLOAT_EQ(other->minScaleFactor, 0.5f);
    // After the view is stretched to (1, 1.5), min follows minScaleFactor times the stretch: 0.5 ×
    // 1 = 0.5 and 0.5 × 1.5 = 0.75.
    other->updateViewInfo({1000, 1500}, 3, true);  // stretch: (1, 1.5)
    EXPECT_FLOAT_EQ(other->minScale.x, 0.5f);
    EXPECT_FLOAT_EQ(other->minScale.y, 0.75f);
}

TEST_F(ControllerDocs, DocumentClearCollectsShapesPerPage) {
    auto doc = c.addDocument("d", kOrvaneFileNormal);
    std::string prev, cur;
    c.addPage(doc, 1, "d-2", prev, cur, false);
    c.getCanvasPtr("d-2")->createShapeObj(OvShapeID{{"u", "a"}, "s1"}, kOvDrawRect, {1, 1});
    c.getCanvasPtr("d-2")->createShapeObj(OvShapeID{{"v", "a"}, "s2"}, kOvDrawRect, {2, 2});

    COrvaneWbControllerImpl::FileClearResult shapes;
    // Ids of both shapes on d-2 are collected. pageCounts names only pages that hold shapes, yet
    // pageIds lists every page of the document, d-1 included.
    c.collectFileShapes(*doc, kOrvaneClearShapes, shapes);
    EXPECT_EQ(shapes.ids.size(), 2u);
    EXPECT_EQ(shapes.pageCounts, (std::map<std::string, uint64_t>{{"d-2", 2}}));
    EXPECT_EQ(shapes.total, 2u);
    EXPECT_EQ(shapes.pageIds, (std::vector<std::string>{"d-1", "d-2"}));

    COrvaneWbControllerImpl::FileClearResult ordinary;
    // With clear type 2 no page ids are collected.
    c.collectFileShapes(*doc, 2, ordinary);
    EXPECT_TRUE(ordinary.pageIds.empty());
}

TEST_F(ControllerDocs, NewPagesOfTheDefaultDocumentTakeTheReceivedPageView) {
    c.setViewSize({400, 200});
    c.setPageVision({10, 20, 800, 400});
    expectNewPageTakesThePageView("doc0-7");

    // Pages of another current document keep their own view.
    auto other = c.addDocument("o", kOrvaneFileNormal);
    c.onSwitchDoc(other);
    std::string prev, cur;
    OvPoint offset, scale;
    // o is current, but its new page still starts at scale 1, not the 0.5 taken from doc0's page
    // view.
    c.addPage(other, 1, "o-2", prev, cur, false);
    c.getCanvasPtr("o-2")->getWhiteboardViewInfo(offset, scale);
    EXPECT_FLOAT_EQ(scale.x, 1);
}

TEST_F(ControllerDocs, AReceivedPageViewOfTheDefaultDocumentIsKeptForItsNewPages) {
    c.setViewSize({400, 200});
    // Received for doc0's current page, this view is kept as doc0's. The later view of o-2 must
    // not replace it, or doc0-7 would not start at (10, 20).
    ASSERT_EQ(c.onHandlePageVisionResource(c.getCurrentPageId(), {10, 20, 800, 400}), 0);
    // A view of another document's page is not the default document's.
    auto other = c.addDocument("o", kOrvaneFileNormal);
    std::string prev, cur;
    c.addPage(other, 1, "o-2", prev, cur, false);
    ASSERT_EQ(c.onHandlePageVisionResource("o-2", {0, 0, 100, 50}), 0);
    expectNewPageTakesThePageView("doc0-7");
}

TEST(ControllerDocView, DocumentViewReachesEveryPageAndTheCurrentView) {
    TestController c;
    ASSERT_EQ(c.initialize(config(1, 1920, 1080), nullptr, nullptr), 0);
    uint32_t n = 1;
    // This adds doc0-2 before updateDocView, so the update must reach a page that is not current.
    c.getPageId(kOrvaneWbCtrlAddPage, n, false);
    c.setViewSize({640, 360});
    c.updateDocView(c.getDocFile("doc0"));
    for (const std::string page : {"doc0-1", "doc0-2"}) {
        // The offset starts at -1 so the expected 0 proves the update wrote it.
        OvPoint offset{-1, -1}, scale;
        c.getCanvasPtr(page)->getWhiteboardInitPos(offset, scale);
        EXPECT_FLOAT_EQ(scale.x, 0.5f) << page;
        EXPECT_FLOAT_EQ(offset.y, 0) << page;
    }
    const OrvaneVisionCtx v = c.getVisionCtx();
    // The current view takes the same initial scale as every page and becomes limited.
    EXPECT_FLOAT_EQ(v.initScale.x, 0.5f);
    EXPECT_TRUE(v.viewLimited);
    EXPECT_EQ(c.getActiveWbMode(), 1u);
}

}  // namespace
