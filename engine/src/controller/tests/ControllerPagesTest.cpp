// Page controls, the controller's page operations and their reports to the engine and the input
// controller.
#include "controller/tests/ControllerTestKit.h"
#include "shapes/IOvShapeObj.h"

using namespace ctltest;

namespace {

// SetUp builds the default document, attaches the observer and drains the callback's start-up
// reports, so each test sees only its own.
class ControllerPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
        c.setCmdObserver(&obs);
        cb.take();
    }
    // getPageId takes the number by reference and may write the computed page number back, so a
    // copy keeps the caller's value.
    std::string ctrl(OrvaneWbCtrlType type, uint32_t num, bool select = true) {
        uint32_t n = num;
        return c.getPageId(type, n, select);
    }
    std::vector<std::string> pages() { return c.getDocFile("doc0")->getPageIds(); }

    TestController c;
    RecordingCallback cb;
    RecordingObserver obs;
};

// Trace from [1]: AddPage 1 puts doc0-2 after page 1 and AddPage 0 puts doc0-3 first, giving
// [3,1,2]. Next and Prev walk that order and stop at the ends. SelPage 1 picks the first page,
// DelPage 1 removes doc0-3, DelPage 2 removes doc0-2, and the sole page is never removed.
TEST_F(ControllerPages, PageControlsReportTheNewPageNumbers) {
    struct Step {
        OrvaneWbCtrlType type;
        uint32_t num;
        std::string result;
        std::vector<std::string> pages;   // the callback's report, empty when nothing happened
        std::string current;
    } steps[] = {
        {kOrvaneWbCtrlAddPage, 1, "doc0-2", {"pages 2/2"}, "doc0-2"},   // after page 1
        {kOrvaneWbCtrlAddPage, 0, "doc0-3", {"pages 1/3"}, "doc0-3"},   // at the front
        {kOrvaneWbCtrlAddPage, 4, "", {}, "doc0-3"},                    // beyond the count
        {kOrvaneWbCtrlNextPage, 0, "doc0-1", {"pages 2/3"}, "doc0-1"},
        {kOrvaneWbCtrlNextPage, 0, "doc0-2", {"pages 3/3"}, "doc0-2"},
        {kOrvaneWbCtrlNextPage, 0, "", {}, "doc0-2"},                   // already last
        {kOrvaneWbCtrlPrevPage, 0, "doc0-1", {"pages 2/3"}, "doc0-1"},
        {kOrvaneWbCtrlSelPage, 1, "doc0-3", {"pages 1/3"}, "doc0-3"},
        {kOrvaneWbCtrlPrevPage, 0, "", {}, "doc0-3"},                   // already first
        {kOrvaneWbCtrlSelPage, 9, "", {}, "doc0-3"},
        {kOrvaneWbCtrlDelPage, 1, "doc0-1", {"pages 1/2"}, "doc0-1"},   // first removed
        {kOrvaneWbCtrlDelPage, 2, "doc0-1", {"pages 1/1"}, "doc0-1"},
        {kOrvaneWbCtrlDelPage, 1, "", {}, "doc0-1"},                    // the last page stays
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.type) + " " + std::to_string(s.num));
        EXPECT_EQ(ctrl(s.type, s.num), s.result);
        EXPECT_EQ(cb.take(), s.pages);
        EXPECT_EQ(c.getCurrentPageId(), s.current);
        // The canvas follows the current page after every step, including the refused ones.
        EXPECT_EQ(c.getCurrentCanvas()->getPageId(), s.current);
    }
    EXPECT_EQ(pages(), std::vector<std::string>{"doc0-1"});
    // Deleted pages leave no canvas behind.
    EXPECT_FALSE(c.hasCanvas("doc0-2"));
    EXPECT_FALSE(c.hasCanvas("doc0-3"));
}

// With n = 0 on doc0-2, Prev computes page 1 and writes it back, and Next from there writes 2.
TEST_F(ControllerPages, NextAndPreviousHandTheComputedNumberBack) {
    ctrl(kOrvaneWbCtrlAddPage, 1);
    uint32_t n = 0;
    EXPECT_EQ(c.getPageId(kOrvaneWbCtrlPrevPage, n, true), "doc0-1");
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(c.getPageId(kOrvaneWbCtrlNextPage, n, false), "doc0-2");
    EXPECT_EQ(n, 2u);
    // Without switching the document's current page moves but the canvas stays.
    EXPECT_EQ(c.getCurrentPageId(), "doc0-2");
    EXPECT_EQ(c.getCurrentCanvas()->getPageId(), "doc0-1");
}

// A real switch reports the new page to the observer and retires the previous canvas, so one
// retired canvas follows the first add.
TEST_F(ControllerPages, SwitchesTellTheObserverAndRetireTheOldCanvas) {
    ctrl(kOrvaneWbCtrlAddPage, 1);
    EXPECT_EQ(obs.take(), std::vector<std::string>{"page doc0-2"});
    EXPECT_EQ(c.retiredCount(), 1u);
    std::string same = "doc0-2";
    c.onSwitchPage(same, false);  // the current page again: nothing retired, nobody told
    EXPECT_EQ(c.retiredCount(), 1u);
    EXPECT_TRUE(obs.take().empty());
    ctrl(kOrvaneWbCtrlAddPage, 1, false);  // added without switching
    EXPECT_TRUE(obs.take().empty());
    // Adding after page 1 without selecting inserts doc0-3 between the existing pages.
    EXPECT_EQ(pages(), (std::vector<std::string>{"doc0-1", "doc0-3", "doc0-2"}));
}

// Removing the only page gives -2.
TEST_F(ControllerPages, ControllerPageOperationsAndTheirResults) {
    auto doc = c.getDocFile("doc0");
    std::string prev, cur;
    EXPECT_EQ(c.delPage(doc, "doc0-1", prev, cur, false), -2);  // one page
    cur = "doc0-5";
    // addPage takes the new id from cur and clamps number 7 to the count 1, so doc0-5 is appended.
    // The page control refuses a number beyond the count instead.
    EXPECT_EQ(c.addPage(doc, 7, "doc0-5", prev, cur, true), 0);  // number clamped to the count
    EXPECT_EQ(prev, "doc0-1");
    EXPECT_EQ(cur, "doc0-5");
    EXPECT_EQ(pages(), (std::vector<std::string>{"doc0-1", "doc0-5"}));
    // The next sequence moves past the added page's 5.
    EXPECT_EQ(c.getDocFile("doc0")->getMaxSeq(), 6u);  // a new local page never reuses 5
    // An empty page id is refused with -2.
    EXPECT_EQ(c.addPage(doc, 0, "", prev, cur, true), -2);

    // An unknown page gives -4.
    EXPECT_EQ(c.selectPage(doc, "zz", prev, cur), -4);
    cur = "doc0-1";
    EXPECT_EQ(c.selectPage(doc, "doc0-1", prev, cur), 0);
    // prev reports the page that was current before the selection.
    EXPECT_EQ(prev, "doc0-5");
    EXPECT_EQ(c.getCurrentCanvas()->getPageId(), "doc0-1");

    EXPECT_EQ(c.delPage(doc, "zz", prev, cur, false), -4);
    // A canvas whose page the document does not list is kept when the deletion is refused.
    c.createCanvas("stray", "doc0", false);
    // The document does not list the stray canvas's page, so the deletion fails with -4 and the
    // canvas stays.
    EXPECT_EQ(c.delPage(doc, "stray", prev, cur, false), -4);
    EXPECT_TRUE(c.hasCanvas("stray"));
    cur = "doc0-1";
    EXPECT_EQ(c.delPage(doc, "doc0-5", prev, cur, false), 0);
    EXPECT_FALSE(c.hasCanvas("doc0-5"));
}

// createCanvas on a page that already has one returns that same canvas, so its shapes survive.
TEST_F(ControllerPages, AnExistingPageKeepsItsCanvas) {
    auto first = c.getCanvasPtr("doc0-1");
    auto shape = first->createShapeObj(OvShapeID{{"u", "a"}, "s1"}, kOvDrawPen, {10, 10});
    ASSERT_TRUE(shape);
    EXPECT_EQ(c.createCanvas("doc0-1", "doc0", false), first);
    EXPECT_EQ(c.getCanvasPtr("doc0-1")->getShapeObj(OvShapeID{{"u", "a"}, "s1"}), shape);
}

// syncPageNotIn drops the canvas of any page missing from the received list, here doc0-2.
TEST_F(ControllerPages, ReceivedListsDropCanvasesOfPagesNoLongerListed) {
    ctrl(kOrvaneWbCtrlAddPage, 1);
    ctrl(kOrvaneWbCtrlAddPage, 2);
    auto doc = c.getDocFile("doc0");
    EXPECT_EQ(c.syncPageNotIn(doc, {"doc0-1", "doc0-3"}), 0);
    EXPECT_TRUE(c.hasCanvas("doc0-1"));
    EXPECT_FALSE(c.hasCanvas("doc0-2"));
    EXPECT_TRUE(c.hasCanvas("doc0-3"));
    EXPECT_EQ(pages().size(), 3u);  // the list itself is left to the caller

    EXPECT_TRUE(COrvaneWbControllerImpl::checkPageList({"a", "b", "a"}));
    EXPECT_FALSE(COrvaneWbControllerImpl::checkPageList({"a", "a", "b"}));
    EXPECT_TRUE(COrvaneWbControllerImpl::checkPageList({}));
    // The background shape's id is the page id prefixed with "bg-".
    EXPECT_EQ(COrvaneWbControllerImpl::toBgShapeID("doc0-1"), "bg-doc0-1");
}

}  // namespace
