// The controller's reports to the input controller against a real controller's page: per-page
// undo histories, clears of selected shapes, cleared pages, the undo group of a local clear, and
// the statistics.
#include "input/tests/EditTestKit.h"

#include "undo/COrvaneWbLocalCommandManager.h"

namespace {

// Helpers over the real controller's page calls and the input controller's undo status.
class NotificationFixture : public EditFixture {
protected:
    // Only the undo flag is returned; the redo flag is read and dropped.
    bool canUndo() {
        bool undo = false, redo = false;
        input->getUndoRedoStatus(undo, redo);
        return undo;
    }
    // Adds a page numbered by the current total and switches to it, expecting a non-empty id back.
    std::string addPage() {
        uint32_t number = board->getTotalPageNum();
        const std::string page = board->getPageId(kOrvaneWbCtrlAddPage, number, true);
        EXPECT_FALSE(page.empty());
        return page;
    }
    void selectPage(uint32_t number) { EXPECT_FALSE(board->getPageId(kOrvaneWbCtrlSelPage, number, true).empty()); }
    // A shape counts as on the page while the controller can still find it by id.
    bool onPage(const std::shared_ptr<IOvShapeObj>& shape) { return board->shapeOnPage(shape->getShapeId()) != nullptr; }
};

// A new page starts with no history and drops the selection. Returning to page 1 finds its history
// intact, so undo removes the first shape.
TEST_F(NotificationFixture, EachPageKeepsItsUndoHistoryAcrossSwitches) {
    auto first = rect(10, 10, 60, 60);
    ASSERT_TRUE(canUndo());
    // Drains the notes recorded so far, so the later comparison sees only those from adding the
    // page.
    callback.takeNotes();
    const size_t removedBefore = callback.removed.size();
    addPage();
    EXPECT_FALSE(canUndo()) << "a new page starts with no history";
    // The page switch force-ends and then unselects, in that order, and also removes the local
    // label.
    EXPECT_EQ(callback.takeNotes(), (std::vector<std::string>{"force-end", "unselected"}));
    ASSERT_EQ(callback.removed.size(), removedBefore + 1);
    EXPECT_EQ(callback.removed.back(), COrvaneWbExternalControllerImpl::localLabelUser());

    selectPage(1);
    EXPECT_TRUE(canUndo());
    ASSERT_EQ(input->undo(), 0);
    EXPECT_FALSE(onPage(first));
}

// Both shapes are selected. Clearing a with the flag true reports a as the cleared selected shape,
// drops it from the selection and from rendering, keeps b, and removes the label of a's creator.
TEST_F(NotificationFixture, ClearedSelectedShapesLeaveTheSelectionAndAreReported) {
    auto a = rect(10, 10, 60, 60);
    auto b = rect(100, 10, 150, 60);
    ASSERT_EQ(input->onShapeSelect(OvRectRgn{0, 0, 200, 100}).size(), 2u);
    const size_t removedBefore = callback.removed.size();

    input->onClearCompleted({a}, true);
    ASSERT_EQ(callback.clearReports.size(), 1u);
    EXPECT_EQ(callback.clearReports[0].shapes, std::vector<std::shared_ptr<IOvShapeObj>>{a});
    EXPECT_TRUE(callback.clearReports[0].all);
    EXPECT_FALSE(input->inActiveShapeList(a));
    EXPECT_TRUE(input->inActiveShapeList(b));
    EXPECT_FALSE(a->getRenderable());
    ASSERT_EQ(callback.removed.size(), removedBefore + 1) << "the label of the cleared shape's creator";
    EXPECT_EQ(callback.removed.back(), self);

    // other is not selected, so its report lists no shape, and the false flag is passed through.
    auto other = rect(10, 100, 60, 150);
    input->onClearCompleted({other}, false);
    ASSERT_EQ(callback.clearReports.size(), 2u);
    EXPECT_TRUE(callback.clearReports[1].shapes.empty()) << "reported with nothing selected among the cleared";
    EXPECT_FALSE(callback.clearReports[1].all);
}

// A local clear of all shapes is undone in one step that brings the pen back but not the vanishing
// pen. The undo after that reverts the pen's own creation.
TEST_F(NotificationFixture, ALocalClearIsOneUndoStepThatBringsBackAllButVanishingPens) {
    auto pen = stroke(kOvDrawPen, {{10, 10}, {40, 40}, {60, 20}});
    auto vanishing = stroke(kOvDrawVanishingPen, {{10, 100}, {40, 140}, {60, 120}});
    ASSERT_TRUE(onPage(pen));
    ASSERT_TRUE(onPage(vanishing));
    ASSERT_EQ(board->clearAllShapeObj(true, kOrvaneClearAll, true), 0);
    ASSERT_FALSE(onPage(pen));
    ASSERT_FALSE(onPage(vanishing));

    ASSERT_EQ(input->undo(), 0);
    EXPECT_TRUE(onPage(pen));
    EXPECT_FALSE(onPage(vanishing));
    ASSERT_EQ(input->undo(), 0);
    EXPECT_FALSE(onPage(pen)) << "the next step back is the pen's own creation";
}

// Clearing the first page from the second leaves the current history alone. Clearing the second,
// along with an id that matches no page, empties it, and page 1 also shows no history when
// selected again.
TEST_F(NotificationFixture, ClearedPagesLoseTheirHistoryWhereverTheyAre) {
    rect(10, 10, 60, 60);
    const std::string first = board->getCurrentPageId();
    const std::string second = addPage();
    rect(10, 10, 60, 60);
    ASSERT_TRUE(canUndo());
    input->onClearPageList({first});
    EXPECT_TRUE(canUndo()) << "the current page was not cleared";
    input->onClearPageList({second, "no-such-page"});
    EXPECT_FALSE(canUndo());
    selectPage(1);
    EXPECT_FALSE(canUndo());
}

// Paths of 120 ms with 10 points and 80 ms with 30 points give totals of 200 ms and 40 points and
// a count of 2. The minima are 80 and 10 and the maxima 120 and 30, so the minimum duration and
// the minimum point count come from different paths.
TEST_F(NotificationFixture, StatisticsKeepPathTotalsMinimaAndMaxima) {
    struct Path {
        std::chrono::milliseconds duration;
        uint32_t points;
    } paths[] = {{120ms, 10}, {80ms, 30}};
    for (const auto& p : paths) {
        auto shape = input->onShapeDrawStart(kOvDrawPen, {10, 10});
        ASSERT_NE(shape, nullptr);
        // The start point counts as one, so adding points 1 to p.points minus 1 gives exactly
        // p.points.
        for (uint32_t i = 1; i < p.points; ++i) edit(shape, [&](IOvShapeObj& s) { s.addPoint({10.0f + i, 10}); });
        uint32_t points = 0;
        shape->getPointNum(points);
        ASSERT_EQ(points, p.points);
        // Only this advance lies between the draw start and the statistics call, so the totals of
        // 200 ms come from these advances alone.
        clock->advance(p.duration);
        input->collectPathDrawStats(shape);
        // Cancelling the draw keeps the shape out of the drawn counts.
        ASSERT_EQ(input->onShapeDrawCancel(), 0);
    }
    OrvaneWbExternalControllerStats stats;
    input->getStats(stats, false);
    EXPECT_EQ(stats.pathDurationMs, 200u);
    EXPECT_EQ(stats.pathPoints, 40u);
    EXPECT_EQ(stats.pathCount, 2u);
    EXPECT_EQ(stats.minPathDurationMs, 80u);
    EXPECT_EQ(stats.minPathPoints, 10u);
    EXPECT_EQ(stats.maxPathDurationMs, 120u);
    EXPECT_EQ(stats.maxPathPoints, 30u);
    EXPECT_TRUE(stats.drawn.empty()) << "the path accounting alone counts no drawn shape";
}

// Two rectangles are drawn, one is undone and the remaining one removed: 2 drawn, 1 removed and 1
// undo. Reading with reset true zeroes the counts for the next read, while the undo and redo
// depths stay the same.
TEST_F(NotificationFixture, StatisticsResetLeavesOnlyTheUndoDepths) {
    rect(10, 10, 60, 60);
    rect(100, 10, 150, 60);
    ASSERT_EQ(input->undo(), 0);
    // After the undo only the first rectangle is left, and this point on its left edge selects it.
    ASSERT_TRUE(input->onShapeSelect(OvPoint{10, 30}));
    ASSERT_EQ(input->onShapeRemove(), 0);

    OrvaneWbExternalControllerStats first;
    input->getStats(first, true);
    EXPECT_EQ(first.drawn.at(kOvDrawRect), 2u);
    EXPECT_EQ(first.removed.at(kOvDrawRect), 1u);
    EXPECT_EQ(first.undoStats.undoCount, 1u);

    OrvaneWbExternalControllerStats second;
    input->getStats(second, false);
    EXPECT_TRUE(second.drawn.empty());
    EXPECT_TRUE(second.removed.empty());
    EXPECT_EQ(second.pathCount, 0u);
    EXPECT_EQ(second.undoStats.undoCount, 0u);
    EXPECT_EQ(second.undoStats.redoCount, 0u);
    EXPECT_EQ(second.undoStats.undoDepth, first.undoStats.undoDepth);
    EXPECT_EQ(second.undoStats.redoDepth, first.undoStats.redoDepth);
}

}  // namespace
