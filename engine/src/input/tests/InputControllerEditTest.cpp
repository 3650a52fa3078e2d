// Edits on mock time: the move cadence and its parts, batched removals, cancels, reorders, text
// updates, and an action group that touched nothing.
#include "input/tests/EditTestKit.h"

namespace {

// The group-end event passed to onShapeActionGroupEnd that makes the batched removals go out as
// one clear.
constexpr OrvaneWbDrawEvent kObjectEraserEnd = 7;

// Fifty moves 20 ms apart make a one-second drag, and the first move at t0 goes out at once. The
// next send may go at 101 ms, and the first move at or after that is at 120 ms, so interims fall
// every 120 ms from 0 to 960. The move at 980 ms is held, and the group end sends it as the final,
// flagged with the parts the type changes: region, region plus order for an image, or points for
// an arc moved by its anchors.
TEST_F(EditFixture, AOneSecondDragSendsInterimsEvery101MsAndOneFinalWithTheChangedParts) {
    struct Case {
        const char* name;
        OvWbDrawType type;
        bool anchors;
        uint16_t parts;
    } cases[] = {
        {"rectangle", kOvDrawRect, false, kOvInfoRegion},
        {"image", kOvDrawImage, false, kOvInfoRegion | kOvInfoOrder},
        {"arc by its anchors", kOvDrawArc, true, kOvInfoPoints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = board->createShapeObj(c.type, {40, 40});
        ASSERT_NE(shape, nullptr);
        // Records before this index belong to earlier cases and to creating the shape, so only
        // later ones are checked.
        const size_t from = board->records().size();
        ASSERT_EQ(input->onShapeActionGroupBegin(0), 0);
        const int64_t t0 = nowMs();
        for (int i = 0; i < 50; ++i) {
            std::shared_ptr<std::vector<OvPoint>> anchors;
            // For the arc, each move reads the shape's current anchors and shifts them 1 to the
            // right, so every move carries the same anchor count as the shape.
            if (c.anchors) {
                anchors = std::make_shared<std::vector<OvPoint>>();
                shape->getAnchors(*anchors);
                for (auto& p : *anchors) p.x += 1;
            }
            // x grows by 1 per move, so every move changes the region.
            const float x = 40.0f + i;
            ASSERT_EQ(input->onShapeMove({x, 40, x + 50, 90}, shape, anchors), 0);
            clock->advance(20ms);
        }
        ASSERT_EQ(input->onShapeActionGroupEnd(0), 0);
        const auto sent = sentFor(shape, from);
        ASSERT_GE(sent.size(), 2u);
        std::vector<int64_t> interims;
        for (size_t i = 0; i + 1 < sent.size(); ++i) {
            EXPECT_FALSE(sent[i].finalState);
            // The style bit is masked out, so only the type-specific parts are compared.
            EXPECT_EQ(sent[i].info.flags & ~kOvInfoStyle, c.parts) << i;
            interims.push_back(sent[i].atMs - t0);
        }
        const std::vector<int64_t> expected{0, 120, 240, 360, 480, 600, 720, 840, 960};
        EXPECT_EQ(interims, expected);
        EXPECT_TRUE(sent.back().finalState);
        EXPECT_EQ(sent.back().info.flags & ~kOvInfoStyle, c.parts);
    }
}

// tooMany has one anchor more than the arc and must be ignored. moved has the same count, shifted
// by 30 and 10, and must be applied.
TEST_F(EditFixture, AnchorsAreSetOnlyWhenTheCountsMatch) {
    auto arc = board->createShapeObj(kOvDrawArc, {40, 40});
    ASSERT_NE(arc, nullptr);
    std::vector<OvPoint> anchors;
    arc->getAnchors(anchors);
    ASSERT_FALSE(anchors.empty());
    auto moved = std::make_shared<std::vector<OvPoint>>(anchors);
    for (auto& p : *moved) p = {p.x + 30, p.y + 10};
    auto tooMany = std::make_shared<std::vector<OvPoint>>(*moved);
    tooMany->push_back({1, 1});

    input->onShapeActionGroupBegin(0);
    ASSERT_EQ(input->onShapeMove({0, 0, 100, 100}, arc, tooMany), 0);
    std::vector<OvPoint> after;
    arc->getAnchors(after);
    ASSERT_EQ(after.size(), anchors.size());
    EXPECT_FLOAT_EQ(after[0].x, anchors[0].x) << "a different count leaves them";
    ASSERT_EQ(input->onShapeMove({0, 0, 100, 100}, arc, moved), 0);
    arc->getAnchors(after);
    EXPECT_FLOAT_EQ(after[0].x, (*moved)[0].x);
    input->onShapeActionGroupEnd(0);
}

// A lone removal after a 200 ms quiet spell goes out at once. Three removals 30 ms apart inside a
// group stay within 101 ms of each other, so they are held. They are sent together as one clear by
// ids when the group ends with the object-eraser event, all on one page with a count of 3.
TEST_F(EditFixture, RemovalsWithin101MsShareOneClearSentAtTheObjectEraserEnd) {
    auto first = rect(10, 10, 40, 40);
    std::vector<std::shared_ptr<IOvShapeObj>> three{rect(60, 10, 90, 40), rect(110, 10, 140, 40),
                                                    rect(160, 10, 190, 40)};
    clock->advance(200ms);
    ASSERT_EQ(input->onShapeRemove(first), 0);
    ASSERT_EQ(board->clears().size(), 1u) << "the first removal after a quiet spell is sent at once";

    ASSERT_EQ(input->onShapeActionGroupBegin(6), 0);
    for (const auto& shape : three) {
        clock->advance(30ms);
        // The selection rectangle reaches 5 units past each shape's sides and spans its height, so
        // it picks exactly that shape. onShapeRemove() without an argument then removes the
        // selection.
        ASSERT_EQ(input->onShapeSelect(OvRectRgn{region(shape).left - 5, 0, region(shape).right + 5, 50}).size(), 1u);
        ASSERT_EQ(input->onShapeRemove(), 0);
        // The shape leaves the page and the selection at once, even though its clear is still held
        // back.
        EXPECT_FALSE(board->shapeOnPage(shape->getShapeId()));
        EXPECT_FALSE(input->inActiveShapeList(shape));
    }
    EXPECT_EQ(board->clears().size(), 1u);
    ASSERT_EQ(input->onShapeActionGroupEnd(kObjectEraserEnd), 0);
    const auto clears = board->clears();
    ASSERT_EQ(clears.size(), 2u);
    const SentClear& batch = clears.back();
    EXPECT_EQ(batch.reqType, kOrvaneClearUnknown) << "by ids";
    EXPECT_EQ(batch.op, self);
    ASSERT_EQ(batch.ids.size(), 3u);
    // Ids come in removal order.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(batch.ids[i], three[i]->getShapeId());
    ASSERT_EQ(batch.pageCounts.size(), 1u);
    EXPECT_EQ(batch.pageCounts.begin()->second, 3u);

    // One undo step brings all three back.
    ASSERT_EQ(input->undo(), 0);
    for (const auto& shape : three) EXPECT_TRUE(board->shapeOnPage(shape->getShapeId()));
    EXPECT_FALSE(board->shapeOnPage(first->getShapeId())) << "removed outside a group: not recorded";
}

// The second move comes 150 ms after the first, past the 101 ms cadence, so both are real edits
// before the cancel.
TEST_F(EditFixture, ACancelAfterTwoMovesRevertsBothAndSendsNothing) {
    auto shape = rect(20, 20, 60, 60);
    const OvRectRgn start = region(shape);
    input->onShapeActionGroupBegin(0);
    input->onShapeMove({30, 30, 70, 70}, shape, nullptr);
    clock->advance(150ms);
    input->onShapeMove({50, 50, 90, 90}, shape, nullptr);
    // Counts are taken after both moves, so any later record comes from the cancel or the group
    // end.
    const size_t sent = board->records().size();
    const uint32_t actions = input->getActionCount();
    ASSERT_EQ(input->onShapeActionGroupCancel(), 0);
    EXPECT_FLOAT_EQ(region(shape).left, start.left);
    EXPECT_FLOAT_EQ(region(shape).top, start.top);
    // The undo manager's revert tells the others; the moves' final state is never sent.
    const auto reverts = sentFor(shape, sent);
    ASSERT_EQ(reverts.size(), 1u);
    EXPECT_FLOAT_EQ(reverts.front().info.rgn.left, start.left);
    // Ending the group after a cancel still succeeds.
    ASSERT_EQ(input->onShapeActionGroupEnd(0), 0);
    EXPECT_EQ(board->records().size(), sent + 1) << "the cancelled group's shapes are not sent at its end";
    EXPECT_EQ(input->getActionCount(), actions) << "a group end that touched nothing counts nothing";
}

TEST_F(EditFixture, AGroupOfMovesIsOneUndoStep) {
    auto shape = rect(20, 20, 60, 60);
    const OvRectRgn start = region(shape);
    input->onShapeActionGroupBegin(0);
    // Three moves of 10 each take the left edge from 20 to 50. The group end makes them one step,
    // so a single undo returns to the start and a single redo returns to 50.
    for (int i = 1; i <= 3; ++i) input->onShapeMove({20.0f + 10 * i, 20, 60.0f + 10 * i, 60}, shape, nullptr);
    input->onShapeActionGroupEnd(0);
    EXPECT_FLOAT_EQ(region(shape).left, 50);
    ASSERT_EQ(input->undo(), 0);
    EXPECT_FLOAT_EQ(region(shape).left, start.left);
    ASSERT_EQ(input->redo(), 0);
    EXPECT_FLOAT_EQ(region(shape).left, 50);
}

TEST_F(EditFixture, AReorderStampsAUtcOrderTimeAndSendsTheOrderAsFinal) {
    auto shape = rect(20, 20, 60, 60);
    input->onShapeActionGroupBegin(0);
    const size_t from = board->records().size();
    ASSERT_EQ(input->onShapeReorder(kOvOrderFront, shape), 0);
    input->onShapeActionGroupEnd(0);
    const auto sent = sentFor(shape, from);
    // The reorder's first record is final and carries the order flag, the front order and a time
    // stamp.
    ASSERT_GE(sent.size(), 1u);
    EXPECT_TRUE(sent.front().finalState);
    EXPECT_EQ(sent.front().info.flags & kOvInfoOrder, kOvInfoOrder);
    EXPECT_EQ(sent.front().info.order, kOvOrderFront);
    // "YYYY-MM-DD..." of the current UTC time.
    EXPECT_GE(sent.front().info.orderTime.size(), 10u);
    EXPECT_EQ(sent.front().info.orderTime.substr(0, 2), "20");
}

// The text is set to "old" before the group opens. The update inside the group survives the cancel
// and is sent at once as one final record with the new text, with 9 as the board's last event.
// Undo then restores "old", so the update is an undo step of its own.
TEST_F(EditFixture, ATextUpdateIsItsOwnUndoStepAndReportsEvent9) {
    auto text = board->createShapeObj(kOvDrawText, {20, 20});
    ASSERT_NE(text, nullptr);
    edit(text, [](IOvShapeObj& s) { s.setTextData("old", 3); });
    input->onShapeActionGroupBegin(0);
    OvTextFormat format;
    format.size = 30;
    format.color = {1, 0, 0, 1};
    const size_t from = board->records().size();
    ASSERT_EQ(input->onTextUpdate(format, "hello", 5, {20, 20, 100, 40}, text), 0);
    input->onShapeActionGroupCancel();  // the text stays: it was not part of the group
    const auto sent = sentFor(text, from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent.front().finalState);
    EXPECT_EQ(sent.front().info.textInfo.text, "hello");
    EXPECT_EQ(board->events().back(), 9);
    OvTextFormat stored;
    text->getTextFormat(stored);
    EXPECT_EQ(stored.size, 30u) << "view scale 1";
    ASSERT_EQ(input->undo(), 0);
    OvShapeObjInfo back;
    back.flags = kOvInfoText;
    back.type = kOvDrawText;
    text->getShapeInfo(back);
    EXPECT_EQ(back.textInfo.text, "old");
}

}  // namespace

namespace {

// The lone shape is selected by a point on its edge. Moving it sends one label update at the
// region's left and top, 70 and 30, under the local user, and unselecting removes the label under
// the same user.
TEST_F(EditFixture, AMovedLoneSelectionTakesItsLabelAlongAndUnselectDropsIt) {
    auto shape = rect(20, 20, 60, 60);
    ASSERT_EQ(input->onShapeSelect(OvPoint{20, 40}), shape);
    input->onShapeActionGroupBegin(0);
    // Counting from here isolates the single update the move sends.
    const size_t updates = callback.updated.size();
    ASSERT_EQ(input->onShapeMove({70, 30, 110, 70}, shape, nullptr), 0);
    ASSERT_EQ(callback.updated.size(), updates + 1);
    EXPECT_FLOAT_EQ(callback.updated.back().x, 70);
    EXPECT_FLOAT_EQ(callback.updated.back().y, 30);
    EXPECT_EQ(callback.updated.back().user, self);
    input->onShapeActionGroupEnd(0);

    const size_t removedLabels = callback.removed.size();
    ASSERT_EQ(input->onShapeUnselect(), 0);
    EXPECT_FALSE(input->inActiveShapeList(shape));
    ASSERT_EQ(callback.removed.size(), removedLabels + 1);
    EXPECT_EQ(callback.removed.back(), self);
}

}  // namespace
