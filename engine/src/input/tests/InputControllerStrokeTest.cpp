// Strokes on mock time: the send cadence, the limits, the tap rule, the flush of an open polygon,
// undo and redo per page, the delayed renderable reset and refused non-finite points.
#include <cmath>

#include "input/tests/StrokeTestKit.h"

namespace {

// Flags value that a tap's final record must carry; in the tap test it comes with visible set to
// false.
constexpr uint16_t kVisibilityOnly = 0x20;

// Turns the mock clock's time into whole milliseconds since its epoch, the unit of
// SentRecord::atMs, so send times can be compared as offsets from a stroke's start.
int64_t nowMs(const ManualClock& clock) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

// Keeps only this shape's records, in send order, copied out so later sends to the board do not
// change the result.
std::vector<SentRecord> recordsOf(RecordingBoardController& board, const OvShapeID& id) {
    std::vector<SentRecord> out;
    for (auto& r : board.records())
        if (r.id == id) out.push_back(r);
    return out;
}

// The cadence is strict: in normal mode a move goes out only when more than 100 ms have passed
// since the last send. The first move, at 10 ms, is sent; the one at 110 ms is exactly 100 ms
// later and is held, so the next send is at 120. With low refresh the gap must pass 200 ms, which
// gives 10, 220, 430 and so on.
TEST_F(StrokeFixture, MovesEveryTenMillisecondsAreSentAtMostOncePerInterval) {
    struct Case {
        bool lowRefresh;
        std::vector<int64_t> interimAtMs;  // after the start
        size_t redrawsWhileMoving;
    } cases[] = {
        {false, {10, 120, 230, 340, 450, 560, 670, 780, 890, 1000}, 90},
        {true, {10, 220, 430, 640, 850}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lowRefresh);
        // Both cases share one fixture and its clock, so the second stroke starts where the first
        // left off; t0 is read again for each case.
        input->enableLowRefreshRate(c.lowRefresh);
        const int64_t t0 = nowMs(*clock);
        auto shape = input->onShapeDrawStart(kOvDrawPen, {10, 10});
        ASSERT_NE(shape, nullptr);
        const size_t redraws = board->redraws();
        for (int i = 1; i <= 100; ++i) {
            clock->advance(10ms);
            // Each move returns 0 whether it is sent or held back. The y value cycles through i %
            // 7, so consecutive points differ.
            ASSERT_EQ(input->onShapeDrawInProgress({10.0f + i, 10.0f + i % 7}, false), 0);
        }
        EXPECT_EQ(board->redraws() - redraws, c.redrawsWhileMoving);
        ASSERT_EQ(input->onShapeDrawEnd({111, 12}), 0);

        const auto sent = recordsOf(*board, shape->getShapeId());
        // Besides the interim sends, there is the start record at t0 and the final record from the
        // end.
        ASSERT_EQ(sent.size(), c.interimAtMs.size() + 2);
        // The start is sent at once, at t0, without waiting for the cadence.
        EXPECT_EQ(sent.front().atMs, t0);
        EXPECT_FALSE(sent.front().finalState);
        std::vector<int64_t> interim;
        for (size_t i = 1; i + 1 < sent.size(); ++i) {
            EXPECT_FALSE(sent[i].finalState);
            interim.push_back(sent[i].atMs - t0);
        }
        EXPECT_EQ(interim, c.interimAtMs);
        EXPECT_TRUE(sent.back().finalState);
        EXPECT_EQ(sent.back().info.type, kOvDrawPen);
    }
}

// The limits are strict. A pen with 30000 ms between the start and the last move is still open,
// and 30001 ms ends it. With a limit of 5 points, the start plus 4 moves (5 points) passes, while
// the start plus 5 moves (6 points) ends the stroke. The pointnum in the error is the count before
// the crossing move: 1+2=3 and 1+5=6. The duration is 0 in the points case because the clock never
// moves.
TEST_F(StrokeFixture, FreehandStrokesEndAtTheirLimitsAndRectanglesNever) {
    struct Case {
        const char* name;
        OvWbDrawType type;
        uint32_t maxPoints;
        int movesBefore;
        std::chrono::milliseconds wait;
        std::string error;  // empty: not limited
    } cases[] = {
        {"duration", kOvDrawPen, 3000, 2, 30001ms, R"(Draw time too long|1|{"duration":30001,"pointnum":3})"},
        {"at the duration", kOvDrawPen, 3000, 2, 30000ms, ""},
        {"points", kOvDrawHighlighter, 5, 5, 0ms, R"(Draw size exceed max point number|2|{"duration":0,"pointnum":6})"},
        {"at the points", kOvDrawPen, 5, 4, 0ms, ""},
        {"rectangle", kOvDrawRect, 1, 5, 30001ms, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the point limit is set here; the duration limit stays as the fixture left it, and
        // the first two cases pin it at 30000 ms.
        input->setMaxPathPointNum(c.maxPoints);
        const size_t errors = board->errors().size();
        auto shape = input->onShapeDrawStart(c.type, {20, 20});
        ASSERT_NE(shape, nullptr);
        for (int i = 1; i <= c.movesBefore; ++i) ASSERT_EQ(input->onShapeDrawInProgress({20.0f + 5 * i, 30}, false), 0);
        clock->advance(c.wait);
        // This move crosses the limit, if there is one. It still returns 0, and the error appears
        // only in the board's reported errors.
        ASSERT_EQ(input->onShapeDrawInProgress({90, 90}, false), 0);
        const auto reported = board->errors();
        if (c.error.empty()) {
            EXPECT_EQ(reported.size(), errors);
            // A 0 from the end shows the stroke was still open, so nothing ended it early.
            EXPECT_EQ(input->onShapeDrawEnd({95, 95}), 0) << "still drawing";
            continue;
        }
        ASSERT_EQ(reported.size(), errors + 1);
        EXPECT_EQ(reported.back(), c.error);
        const auto sent = recordsOf(*board, shape->getShapeId());
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(sent.back().finalState) << "ended with the crossing point";
        bool canUndo = false, canRedo = false;
        input->getUndoRedoStatus(canUndo, canRedo);
        // A stroke ended by a limit is recorded for undo like one ended by the user.
        EXPECT_TRUE(canUndo);
        EXPECT_EQ(input->onShapeDrawInProgress({99, 99}, false), -2) << "the stroke is over";
    }
}

TEST_F(StrokeFixture, AStrokeUnderOneUnitBothWaysIsATap) {
    struct Case {
        OvWbDrawType type;
        OvPoint down, up;
        int result;
    } cases[] = {
        // The taps first: none of them may leave an undo step.
        {kOvDrawPen, {50, 50}, {50, 50}, 1},
        {kOvDrawLine, {50, 50}, {50.5f, 50.5f}, 1},
        {kOvDrawRect, {50, 50}, {50.5f, 60}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const uint32_t actions = input->getActionCount();
        auto shape = input->onShapeDrawStart(c.type, c.down);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(input->onShapeDrawEnd(c.up), c.result);
        const auto sent = recordsOf(*board, shape->getShapeId());
        // A tap with no moves sends exactly two records: the start and the final.
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_TRUE(sent.back().finalState);
        bool canUndo = false, canRedo = false;
        input->getUndoRedoStatus(canUndo, canRedo);
        if (c.result == 1) {
            // A tap is not removed. Its final record carries only a visibility change, so the
            // shape stays on its page, hidden.
            EXPECT_EQ(sent.back().info.flags, kVisibilityOnly);
            EXPECT_FALSE(sent.back().info.visible);
            EXPECT_FALSE(visible(shape));
            EXPECT_NE(board->shapeOnPage(shape->getShapeId()), nullptr) << "the hidden shape stays on its page";
            EXPECT_EQ(board->events().back(), 3);
            // This holds only because the taps run before any case that records an undo step.
            EXPECT_FALSE(canUndo);
            EXPECT_EQ(input->getActionCount(), actions);
        } else {
            EXPECT_TRUE(sent.back().info.visible);
            EXPECT_EQ(board->events().back(), 2);
            EXPECT_TRUE(canUndo);
            EXPECT_EQ(input->getActionCount(), actions + 1);
        }
    }
}

TEST_F(StrokeFixture, AnOpenPolygonIsFlushedByTheNextStrokeAndUndoHidesIt) {
    auto polygon = input->onShapeDrawStart(kOvDrawPolygon, {50, 50});
    ASSERT_NE(polygon, nullptr);
    ASSERT_EQ(input->onShapeDrawInProgress({120, 50}, true), 0);
    ASSERT_EQ(input->onShapeDrawInProgress({120, 120}, true), 0);
    callback.takeNotes();
    const uint32_t actions = input->getActionCount();

    // Starting any new stroke while a polygon is open ends that polygon first. It sends the
    // polygon's final record and the two notes, in this order, and adds one action.
    auto pen = input->onShapeDrawStart(kOvDrawPen, {10, 200});
    ASSERT_NE(pen, nullptr);
    const auto sent = recordsOf(*board, polygon->getShapeId());
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.back().finalState);
    EXPECT_EQ(sent.back().info.type, kOvDrawPolygon);
    EXPECT_EQ(callback.takeNotes(), (std::vector<std::string>{"force-end", "unselected"}));
    EXPECT_EQ(input->getActionCount(), actions + 1);
    // The pen is cancelled so the undo below acts on the polygon's step and not on anything of the
    // pen's.
    ASSERT_EQ(input->onShapeDrawCancel(), 0);

    ASSERT_EQ(input->undo(), 0);
    // Undo of the flushed polygon changes its visibility; it is tested by visible() and not by
    // page membership.
    EXPECT_FALSE(visible(polygon)) << "undo hides the flushed polygon";
    ASSERT_EQ(input->redo(), 0);
    EXPECT_TRUE(visible(polygon));
}

TEST_F(StrokeFixture, UndoAndRedoUseTheCurrentPagesHistory) {
    auto shape = stroke(kOvDrawPen, {{10, 10}, {40, 30}, {80, 60}});
    const OvShapeID id = shape->getShapeId();
    ASSERT_NE(board->shapeOnPage(id), nullptr);
    bool canUndo = false, canRedo = false;

    // Each page has its own undo history. The stroke was drawn on doc0-1, so doc0-2 has nothing to
    // undo until the page switches back.
    input->onPageUpdate("doc0-2");
    input->getUndoRedoStatus(canUndo, canRedo);
    EXPECT_FALSE(canUndo) << "another page has a history of its own";
    input->onPageUpdate("doc0-1");
    input->getUndoRedoStatus(canUndo, canRedo);
    EXPECT_TRUE(canUndo) << "the page keeps its history";

    ASSERT_EQ(input->undo(), 0);
    // Undo of a stroke takes the shape off the page, and redo puts it back.
    EXPECT_EQ(board->shapeOnPage(id), nullptr);
    input->getUndoRedoStatus(canUndo, canRedo);
    EXPECT_FALSE(canUndo);
    EXPECT_TRUE(canRedo);
    ASSERT_EQ(input->redo(), 0);
    EXPECT_NE(board->shapeOnPage(id), nullptr);

    input->onRoleTypeChange(kOrvaneRoleViewer);
    // As a viewer, undo is refused with -121, and a stroke cannot start. The end then finds no
    // stroke open and returns -2, as it does after a stroke is over.
    EXPECT_EQ(input->undo(), -121);
    EXPECT_EQ(input->onShapeDrawStart(kOvDrawPen, {5, 5}), nullptr);
    EXPECT_EQ(input->onShapeDrawEnd({6, 6}), -2);
    EXPECT_EQ(board->events().back(), 3);
}

// A stroke ends, the view closes (hiding it and emptying the pending list), a second stroke ends:
// the first stroke's delayed reset must leave the second one's entry alone.
TEST_F(StrokeFixture, TheDelayedResetTakesOnlyItsOwnShapeOffThePendingList) {
    input->onLocalDrawModeChange(false);
    auto first = stroke(kOvDrawPen, {{10, 10}, {60, 60}});
    // Closing the view hides the first stroke and empties the pending list, so its later reset has
    // no entry left to take.
    ASSERT_EQ(input->onViewClose(), 0);
    EXPECT_FALSE(first->getRenderable());
    auto second = stroke(kOvDrawPen, {{100, 10}, {160, 60}});
    ASSERT_TRUE(second->getRenderable());

    // Simulates the first stroke's delayed reset arriving after the second stroke has joined the
    // pending list.
    input->renderableReset(first);
    EXPECT_TRUE(second->getRenderable());
    ASSERT_EQ(input->onViewClose(), 0);
    EXPECT_FALSE(second->getRenderable()) << "the second stroke was still waiting for its reset";
}

TEST_F(StrokeFixture, NonFinitePointsAreRefusedBeforeAnythingIsMadeOrSent) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Non-finite coordinates are checked before a shape exists, so nothing reaches the board.
    EXPECT_EQ(input->onShapeDrawStart(kOvDrawPen, {nan, 10}), nullptr);
    EXPECT_EQ(input->onShapeDrawStart(kOvDrawPen, {10, inf}), nullptr);
    EXPECT_TRUE(board->records().empty());
    EXPECT_TRUE(board->events().empty());

    auto shape = input->onShapeDrawStart(kOvDrawPen, {10, 10});
    ASSERT_NE(shape, nullptr);
    const size_t sent = board->records().size();
    uint32_t points = 0;
    shape->getPointNum(points);
    // Moves and ends with any non-finite coordinate, whichever the second flag, return -4. They
    // add no point, send nothing and leave the stroke open.
    EXPECT_EQ(input->onShapeDrawInProgress({inf, 20}, false), -4);
    EXPECT_EQ(input->onShapeDrawInProgress({20, -inf}, true), -4);
    EXPECT_EQ(input->onShapeDrawEnd({nan, 20}), -4);
    uint32_t after = 0;
    shape->getPointNum(after);
    EXPECT_EQ(after, points);
    EXPECT_EQ(board->records().size(), sent);
    EXPECT_EQ(input->onShapeDrawEnd({40, 40}), 0) << "the stroke is still open";
}

TEST_F(StrokeFixture, CursorLabelsAreAlignedByShapeKind) {
    // setView must succeed so the shapes' regions and the label positions use a fixed view.
    ASSERT_TRUE(board->setView({320, 240}, {2, 2}, {10, 20}));
    struct Case {
        OvWbDrawType type;
        OvPoint from, to;
        OrvaneAlign expected;
    } cases[] = {
        {kOvDrawLine, {200, 100}, {100, 150}, kOrvaneAlignLeft},
        {kOvDrawLine, {100, 100}, {200, 150}, kOrvaneAlignRight},
        {kOvDrawArrow, {100, 100}, {200, 150}, kOrvaneAlignRight},
        {kOvDrawRect, {100, 100}, {200, 150}, kOrvaneAlignLeft},
        {kOvDrawEllipse, {100, 100}, {200, 160}, kOrvaneAlignCenter},
        {kOvDrawPen, {120, 80}, {160, 90}, kOrvaneAlignCenter},  // the caller's align stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The rules the cases show: a line or arrow gets the label aligned toward its drawing
        // direction, (200→100) left and (100→200) right. A rectangle gets left alignment at its
        // region's top-left. An ellipse is centred at x 150, midway between 100 and 200, on the
        // region's top. A pen leaves the caller's alignment and puts the label at its first point.
        auto shape = stroke(c.type, {c.from, c.to});
        OvShapeObjInfo record;
        record.type = c.type;
        record.flags = 0xFFEF;
        shape->getShapeInfo(record);
        OvRectRgn rgn;
        shape->getShapeRect(rgn);
        OrvaneAlign align = kOrvaneAlignCenter;
        const OvPoint pos = input->getShapeCursorPos(shape, record, align);
        EXPECT_EQ(align, c.expected);
        if (c.type == kOvDrawPen) {
            EXPECT_NEAR(pos.x, c.from.x, 0.01);
            EXPECT_NEAR(pos.y, c.from.y, 0.01);
        } else if (c.type == kOvDrawEllipse) {
            EXPECT_NEAR(pos.x, 150, 0.01);
            EXPECT_NEAR(pos.y, rgn.top, 0.01);
        } else {
            EXPECT_EQ(pos.x, rgn.left);
            EXPECT_EQ(pos.y, rgn.top);
        }
    }
    // With an info that is default-built, the position comes back with x 0 and the passed
    // alignment untouched.
    OrvaneAlign align = kOrvaneAlignRight;
    OvShapeObjInfo empty;
    const OvPoint none = input->getShapeCursorPos(stroke(kOvDrawPen, {{1, 1}, {30, 30}}), empty, align);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(align, kOrvaneAlignRight);
}

TEST_F(StrokeFixture, PathStatisticsKeepTotalsMinimaAndMaxima) {
    auto first = input->onShapeDrawStart(kOvDrawPen, {10, 10});
    // No time passes during the moves, so the 120 ms all falls between the start and the end. The
    // same holds for the second stroke's 80 ms.
    for (int i = 1; i <= 9; ++i) input->onShapeDrawInProgress({10.0f + 3 * i, 10}, false);
    clock->advance(120ms);
    ASSERT_EQ(input->onShapeDrawEnd({40, 12}), 0);
    uint32_t firstPoints = 0;
    first->getPointNum(firstPoints);
    auto second = input->onShapeDrawStart(kOvDrawPen, {10, 100});
    for (int i = 1; i <= 29; ++i) input->onShapeDrawInProgress({10.0f + 2 * i, 100}, false);
    clock->advance(80ms);
    ASSERT_EQ(input->onShapeDrawEnd({70, 102}), 0);
    // The point counts are read back from the shapes, so the expected totals follow whatever each
    // shape actually holds.
    uint32_t secondPoints = 0;
    second->getPointNum(secondPoints);
    stroke(kOvDrawRect, {{10, 150}, {60, 190}});

    const StrokeStats stats = input->drawStats();
    EXPECT_EQ(stats.drawn.at(kOvDrawPen), 2u);
    EXPECT_EQ(stats.drawn.at(kOvDrawRect), 1u);
    // The rectangle is counted among shapes drawn but not among paths. So pathCount is 2, and the
    // durations sum to 120 + 80 = 200.
    EXPECT_EQ(stats.pathCount, 2u);
    EXPECT_EQ(stats.pathDurationMs, 200u);
    EXPECT_EQ(stats.minPathDurationMs, 80u);
    EXPECT_EQ(stats.maxPathDurationMs, 120u);
    EXPECT_EQ(stats.pathPoints, firstPoints + secondPoints);
    EXPECT_EQ(stats.minPathPoints, std::min(firstPoints, secondPoints));
    EXPECT_EQ(stats.maxPathPoints, std::max(firstPoints, secondPoints));
}

}  // namespace
