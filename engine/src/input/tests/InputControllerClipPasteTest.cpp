// Paste and the area eraser on mock time: offset copies owned by the local user, the hand-over
// cadence of clipped shapes, and the split of clipped shapes into pen pieces at the gesture's end.
#include "input/tests/EditTestKit.h"
#include "shapes/COvShapePath.h"

namespace {

// The draw events that open and close an area-eraser gesture; clipped strokes are split into
// pieces at the gesture's end.
constexpr OrvaneWbDrawEvent kAreaEraserStart = 10;
constexpr OrvaneWbDrawEvent kAreaEraserEnd = 11;
// A clip message must carry both of these parts: the clip data and the visibility.
constexpr uint16_t kClipParts = kOvInfoClip | kOvInfoVisible;

TEST_F(EditFixture, PastingTwoShapesGivesTwoOffsetCopiesOwnedByTheLocalUser) {
    auto a = rect(20, 20, 60, 60);
    auto b = rect(100, 20, 140, 60);
    ASSERT_TRUE(a && b);
    // Keeps the last selection reported, so the test can read the copies the paste selected.
    struct Shapes : RecordingInputCallback {
        void onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>> shapes) override { selected = shapes; }
        std::vector<std::shared_ptr<IOvShapeObj>> selected;
    } reports;
    input->setCallback(&reports);
    // A point on a's left edge selects it, so a is the only shape selected before the paste.
    ASSERT_EQ(input->onShapeSelect(OvPoint{20, 40}), a);
    const size_t from = board->records().size();
    // The group makes copy and paste one undo step, so the single undo at the end takes back both
    // copies.
    input->onShapeActionGroupBegin(0);
    ASSERT_EQ(input->onShapeCopy(), 0);
    // The null entry is skipped, so two copies join a and three shapes are selected, in the order
    // a, copy of a, copy of b.
    ASSERT_EQ(input->onShapePaste({a, nullptr, b}), 0);
    input->onShapeActionGroupEnd(0);
    // Put back before reports, a local, goes out of scope, so the controller keeps no pointer to
    // it.
    input->setCallback(&callback);

    ASSERT_EQ(reports.selected.size(), 3u) << "the copies join the selection";
    EXPECT_EQ(reports.selected[0], a);
    const std::shared_ptr<IOvShapeObj> sources[] = {a, b};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto copy = reports.selected[i + 1];
        EXPECT_NE(copy->getShapeId(), sources[i]->getShapeId());
        EXPECT_EQ(copy->getUserId(), self);
        // Every edge moves by 20: a's 20..60 becomes 40..80.
        EXPECT_FLOAT_EQ(region(copy).left, region(sources[i]).left + 20);
        EXPECT_FLOAT_EQ(region(copy).top, region(sources[i]).top + 20);
        EXPECT_FLOAT_EQ(region(copy).right, region(sources[i]).right + 20);
        EXPECT_FLOAT_EQ(region(copy).bottom, region(sources[i]).bottom + 20);
        const auto sent = sentFor(copy, from);
        // A copy goes out whole, as one final record, with no growing records before it.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent.front().finalState);
        EXPECT_TRUE(board->shapeOnPage(copy->getShapeId()));
    }
    EXPECT_FLOAT_EQ(region(a).left, 20) << "the source stays";
    ASSERT_EQ(input->undo(), 0);
    EXPECT_FALSE(board->shapeOnPage(reports.selected[1]->getShapeId())) << "undo removes the copies";
    EXPECT_FALSE(board->shapeOnPage(reports.selected[2]->getShapeId()));
}

TEST_F(EditFixture, ASourceTheControllerMakesNoShapeForIsSkipped) {
    auto a = rect(20, 20, 60, 60);
    auto b = rect(100, 20, 140, 60);
    // A stamp on the page; with no stamp chosen the controller makes no new one.
    auto odd = board->getCurrentCanvas()->createShapeObj(OvShapeID{self, "stamp-1"}, kOvDrawStamp, {200, 200});
    ASSERT_TRUE(a && b && odd);
    ASSERT_EQ(board->createShapeObj(kOvDrawStamp, {0, 0}), nullptr) << "fixture: no shape of that kind";
    const size_t from = board->records().size();
    // The stamp source is skipped, and the paste still succeeds.
    ASSERT_EQ(input->onShapePaste({a, odd, b}), 0);
    const auto sent = board->records();
    EXPECT_EQ(sent.size() - from, 2u) << "two copies sent";
}

class AreaEraser : public EditFixture {
protected:
    // A horizontal pen stroke across the page.
    std::shared_ptr<IOvShapeObj> line() {
        std::vector<OvPoint> points;
        // 21 points from x 20 to x 300, 14 apart, on y 120.
        for (int i = 0; i <= 20; ++i) points.push_back({20.0f + 14 * i, 120});
        return stroke(kOvDrawPen, points);
    }
    std::vector<SentRecord> clipMessages(const std::shared_ptr<IOvShapeObj>& shape, size_t from) {
        std::vector<SentRecord> out;
        // Only growing (non-final) records with the clip flag count, so the final pen pieces sent
        // at a gesture's end are left out.
        for (auto& r : sentFor(shape, from))
            if (!r.finalState && (r.info.flags & kOvInfoClip)) out.push_back(r);
        return out;
    }
};

TEST_F(AreaEraser, ClipsThirtyMillisecondsApartSendEachPendingShapeAtMostOncePer100Ms) {
    auto pen = line();
    ASSERT_NE(pen, nullptr);
    const size_t from = board->records().size();
    input->onShapeActionGroupBegin(kAreaEraserStart);
    // Send times are measured from the first clip, which goes out at once.
    const int64_t t0 = nowMs();
    ASSERT_EQ(input->onShapeClip(OvPoint{60, 120}), 0);
    OvPoint previous{60, 120};
    for (int i = 1; i <= 10; ++i) {
        clock->advance(30ms);
        // x moves 8 to the right each step while y alternates between 110 and 130, so every
        // segment crosses the stroke at y 120.
        const OvPoint current{60.0f + 8 * i, i % 2 == 0 ? 110.0f : 130.0f};
        ASSERT_EQ(input->onShapeClip(current, previous), 0);
        previous = current;
    }
    const auto sent = clipMessages(pen, from);
    std::vector<int64_t> at;
    for (const auto& r : sent) {
        at.push_back(r.atMs - t0);
        EXPECT_EQ(r.info.flags & kClipParts, kClipParts);
    }
    // Clips arrive at 0, 30, …, 300 ms. The first clip 100 ms or more after a send is at 120, the
    // next at 240 (there is no clip at 220), and 300 is only 60 ms after 240, so it sends nothing.
    const std::vector<int64_t> expected{0, 120, 240};
    EXPECT_EQ(at, expected);
}

TEST_F(AreaEraser, AOnePointClipThatClipsNothingSendsNothingEvenWithShapesPending) {
    auto pen = line();
    ASSERT_NE(pen, nullptr);
    const size_t from = board->records().size();
    input->onShapeActionGroupBegin(kAreaEraserStart);
    ASSERT_EQ(input->onShapeClip(OvPoint{60, 120}), 0);
    clock->advance(30ms);
    ASSERT_EQ(input->onShapeClip(OvPoint{80, 120}, OvPoint{60, 120}), 0);  // pending
    // Only the first clip went out; the segment 30 ms later left the stroke pending.
    ASSERT_EQ(clipMessages(pen, from).size(), 1u);
    clock->advance(200ms);
    // This point is away from the stroke. 230 ms have passed since the last send, yet a one-point
    // clip that clips nothing hands nothing over.
    ASSERT_EQ(input->onShapeClip(OvPoint{200, 20}), 0);
    EXPECT_EQ(clipMessages(pen, from).size(), 1u);
    // A segment that clips nothing hands the pending shape over once 100 ms have passed.
    ASSERT_EQ(input->onShapeClip(OvPoint{210, 20}, OvPoint{200, 20}), 0);
    EXPECT_EQ(clipMessages(pen, from).size(), 2u);
}

// Ends an area-eraser gesture that touched the shape; returns the records sent at its end.
std::vector<SentRecord> splitAtGestureEnd(COrvaneWbExternalControllerImpl& input,
                                          RecordingBoardController& board, const std::shared_ptr<IOvShapeObj>& shape) {
    input.onShapeActionGroupBegin(kAreaEraserStart);
    // A move puts the shape in the gesture's set as a clip would.
    OvRectRgn rgn;
    shape->getShapeRect(rgn);
    // The null anchor list counts as an empty one.
    input.onShapeMove(rgn, shape, nullptr);
    const size_t from = board.records().size();
    EXPECT_EQ(input.onShapeActionGroupEnd(kAreaEraserEnd), 0);
    const auto sent = board.records();
    // Only the records the gesture's end sent.
    return {sent.begin() + static_cast<std::ptrdiff_t>(from), sent.end()};
}

void expectPenPieces(const std::vector<SentRecord>& pieces, const std::vector<size_t>& sizes) {
    ASSERT_EQ(pieces.size(), sizes.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i].finalState);
        EXPECT_EQ(pieces[i].info.type, kOvDrawPen);
        EXPECT_EQ(pieces[i].info.flags, 0x223);
        EXPECT_EQ(pieces[i].info.fmtVersion, kOvPointsFmtLines);
        // Each size is the piece's count of floats, as the clip segments count them.
        EXPECT_EQ(pieces[i].info.points.size(), sizes[i]) << i;
    }
}

TEST_F(AreaEraser, TheGestureEndSplitsAClippedStrokeIntoPenPiecesAsOneUndoStep) {
    auto pen = line();
    ASSERT_NE(pen, nullptr);
    // Ten floats cut as {4, 6}: the first piece takes 20, 20, 60, 20 and the second takes the six
    // floats after it.
    edit(pen, [&](IOvShapeObj& s) { s.setClipData({20, 20, 60, 20, 100, 20, 140, 20, 180, 20}, {4, 6}); });
    const size_t clears = board->clears().size();
    const auto pieces = splitAtGestureEnd(*input, *board, pen);
    expectPenPieces(pieces, {4, 6});
    for (const auto& piece : pieces) EXPECT_TRUE(board->shapeOnPage(piece.id));
    EXPECT_FALSE(board->shapeOnPage(pen->getShapeId()));
    // The original leaves by one clear message that names it alone; the pieces are new shapes.
    ASSERT_EQ(board->clears().size(), clears + 1);
    EXPECT_EQ(board->clears().back().ids, std::vector<OvShapeID>{pen->getShapeId()});

    // Split and removal are one undo step: one undo brings the stroke back and removes every
    // piece.
    ASSERT_EQ(input->undo(), 0);
    auto back = board->shapeOnPage(pen->getShapeId());
    ASSERT_NE(back, nullptr) << "undo brings the stroke back";
    for (const auto& piece : pieces) EXPECT_FALSE(board->shapeOnPage(piece.id));
    std::vector<float> data;
    std::vector<size_t> segments;
    back->getClipData(data, segments);
    EXPECT_TRUE(segments.empty()) << "whole again";
}

// A pen stroke whose clip data reads back exactly as given, as no canvas shape keeps it.
class FixedClipPen : public COvShapePath {
public:
    FixedClipPen(OvShapeID id, std::string pageId, orvane::UserID user, std::vector<float> data,
                 std::vector<size_t> segments)
        : COvShapePath(std::move(id), std::move(pageId), std::move(user)),
          data_(std::move(data)),
          segments_(std::move(segments)) {}
    // Returns the given vectors unchanged, even counts that do not fit the data.
    void getClipData(std::vector<float>& data, std::vector<size_t>& segments) override {
        data = data_;
        segments = segments_;
    }

private:
    std::vector<float> data_;
    std::vector<size_t> segments_;
};

TEST_F(AreaEraser, TheSplitReadsOnlyTheClipDataThereIs) {
    struct Case {
        const char* name;
        std::vector<float> data;
        std::vector<size_t> segments;
        std::vector<size_t> pieces;  // floats per piece; none and `kept`: left unsplit
        bool kept;
    } cases[] = {
        {"a count of 0", {20, 20, 60, 20}, {0, 4}, {0, 4}, false},
        {"a count past the data", {20, 20, 60, 20}, {4, 6}, {}, true},
        {"no segments", {}, {}, {}, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pen = std::make_shared<FixedClipPen>(OvShapeID{self, "fixed-" + std::to_string(++n)},
                                                  board->getCurrentPageId(), self, c.data, c.segments);
        // Counted before the gesture, so the check below sees only this case's removal.
        const size_t removed = board->removed().size();
        const auto pieces = splitAtGestureEnd(*input, *board, pen);
        expectPenPieces(pieces, c.pieces);
        EXPECT_EQ(board->removed().size(), removed + (c.kept ? 0 : 1));
    }
}

}  // namespace
