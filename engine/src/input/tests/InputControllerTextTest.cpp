// Text placed through the input controller on a real controller's page, on mock time: at a point
// while typed, in a rectangle for 1500 ms, what is sent, recorded and counted, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>
#include <latch>

#include "input/tests/LoopThread.h"
#include "input/tests/StrokeTestKit.h"

namespace {

// Tests how the input controller places text on a page, checking what it sends to the recording
// board, the shape left on the page, the undo state and the text statistics. Each test builds its
// format with format16 and calls onTextDraw for a rectangle or onTextInput for a point. It then
// reads the board's records, using lastPlaced to fetch the final record and the shape it names.
// The rectangle case steps the mock loop once and then calls renderableReset by hand to show that
// the hide is pending and not yet done. The last test runs the controller on a LoopThread and
// overwrites the caller's buffer, showing that the text is taken at the call.
OvTextFormat format16() {
    OvTextFormat format;
    format.size = 16;
    format.color = {0.2f, 0.4f, 0.6f, 1};
    format.style = kOvFontBold;
    return format;
}

// Reads the shape's text back through getTextInfo into a fresh OvTextInfo, so the copy on the page
// can be compared with the record that was sent.
std::string textOf(const std::shared_ptr<IOvShapeObj>& shape) {
    OvTextInfo info;
    shape->getTextInfo(info);
    return info.text;
}

class TextInput : public StrokeFixture {
protected:
    // The last record sent, which must be final, and the shape it names on the page.
    std::shared_ptr<IOvShapeObj> lastPlaced(SentRecord& out) {
        // records() returns a copy made under the board's lock, so back() stays stable; with
        // nothing sent it returns null and leaves out untouched.
        const auto records = board->records();
        if (records.empty()) return nullptr;
        out = records.back();
        // A last record that is not final fails the test, but its shape is still returned.
        EXPECT_TRUE(out.finalState);
        return board->shapeOnPage(out.id);
    }
    bool canUndo() {
        // Both flags start false, so a call that leaves them untouched reads as nothing to undo;
        // redo is read and dropped.
        bool undo = false, redo = false;
        input->getUndoRedoStatus(undo, redo);
        return undo;
    }
};

TEST_F(TextInput, ARectangleGivesATextFromItsCornerToItsFarCornerShownFor1500Ms) {
    input->enableCursorSync(true);
    const char* text = "hello";
    // The rect is corner plus size: {10, 20, 300, 40} becomes the points {10, 20, 310, 60} checked
    // below, since 10 + 300 = 310 and 20 + 40 = 60.
    ASSERT_EQ(input->onTextDraw(format16(), text, 5, {10, 20, 300, 40}), 0);

    SentRecord sent;
    auto shape = lastPlaced(sent);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(board->records().size(), 1u) << "one final message, nothing while placing";
    EXPECT_EQ(sent.info.type, kOvDrawText);
    EXPECT_EQ(sent.info.points, (std::vector<float>{10, 20, 310, 60}));
    EXPECT_EQ(sent.info.textInfo.text, "hello");
    EXPECT_EQ(sent.info.textInfo.format.size, 16u);
    EXPECT_EQ(sent.info.textInfo.format.style, kOvFontBold);
    // With cursor sync on, one cursor is sent at the rect's corner (10,20) with finalState 1.
    EXPECT_EQ(board->notesNamed("cursor"), (std::vector<std::string>{"cursor(10,20,1)"}));
    EXPECT_EQ(board->events(), (std::vector<OrvaneWbDrawEvent>{8}));
    EXPECT_TRUE(canUndo());
    // One text of length 5 makes the total, minimum and maximum 5 and the count 1.
    EXPECT_EQ(input->getActionCount(), 1u);
    const StrokeStats stats = input->drawStats();
    EXPECT_EQ(stats.textLength, 5u);
    EXPECT_EQ(stats.textCount, 1u);
    EXPECT_EQ(stats.minTextLength, 5u);
    EXPECT_EQ(stats.maxTextLength, 5u);

    // Not active, drawn until its delayed reset, which is not due at once.
    EXPECT_FALSE(input->inActiveShapeList(shape));
    EXPECT_TRUE(shape->getRenderable());
    EXPECT_TRUE(input->pendingHide(shape));
    // One loop pass with no wait, while the mock clock has not moved, leaves the hide pending.
    loop.loopOnce(0);
    EXPECT_TRUE(shape->getRenderable()) << "reset before its 1500 ms";

    const size_t redraws = board->redraws();
    // Calling the reset directly, as its timer would, hides the shape, takes it off the pending
    // list and asks for exactly one redraw.
    input->renderableReset(shape, false);
    EXPECT_FALSE(shape->getRenderable());
    EXPECT_FALSE(input->pendingHide(shape));
    EXPECT_EQ(board->redraws(), redraws + 1);
}

TEST_F(TextInput, TextStatisticsKeepTotalsMinimumAndMaximum) {
    // Lengths 4, 2, 8 and 0 give a total of 14, a count of 4 and a maximum of 8; the empty text
    // still counts and brings the minimum down to 0.
    for (const char* text : {"abcd", "ab", "abcdefgh", ""})
        ASSERT_EQ(input->onTextDraw(format16(), text, std::strlen(text), {10, 10, 100, 30}), 0);
    const StrokeStats stats = input->drawStats();
    EXPECT_EQ(stats.textLength, 14u);
    EXPECT_EQ(stats.textCount, 4u);
    EXPECT_EQ(stats.minTextLength, 0u) << "an empty text makes the minimum 0 again";
    EXPECT_EQ(stats.maxTextLength, 8u);
}

// A text placed at a point while typed: 200 units wide, active and drawn, sent and recorded; the
// next placement finishes it (no longer drawn, no longer active).
TEST_F(TextInput, AnEmptyTypedTextIsMadeActiveSentAndRecorded) {
    ASSERT_EQ(input->onTextInput(format16(), nullptr, 0, {40, 50}), 0);
    SentRecord sent;
    auto typed = lastPlaced(sent);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(sent.info.points, (std::vector<float>{40, 50, 240, 50}));
    EXPECT_EQ(sent.info.textInfo.text, "");
    EXPECT_TRUE(input->inActiveShapeList(typed));
    EXPECT_TRUE(typed->getRenderable());
    EXPECT_FALSE(input->pendingHide(typed));
    EXPECT_TRUE(canUndo());
    EXPECT_EQ(input->drawStats().textCount, 0u) << "only placed texts are counted";

    // Placing a rect text finishes the typed one, which leaves the active list and stops being
    // drawn.
    ASSERT_EQ(input->onTextDraw(format16(), "x", 1, {100, 100, 50, 20}), 0);
    EXPECT_FALSE(input->inActiveShapeList(typed));
    EXPECT_FALSE(typed->getRenderable());
    // Two undos, one for "x" and one for the typed text, take the typed shape off the page.
    ASSERT_EQ(input->undo(), 0);
    ASSERT_EQ(input->undo(), 0);
    EXPECT_EQ(board->shapeOnPage(sent.id), nullptr) << "each text is one undo step";
}

TEST_F(TextInput, TheTextSizeIsGivenInBoardUnits) {
    // With the view scaled by 2, the size 16 is sent as 16 / 2 = 8.
    ASSERT_TRUE(board->setView({320, 240}, {2, 2}, {0, 0}));
    ASSERT_EQ(input->onTextDraw(format16(), "big", 3, {10, 10, 100, 30}), 0);
    SentRecord sent;
    ASSERT_NE(lastPlaced(sent), nullptr);
    EXPECT_EQ(sent.info.textInfo.format.size, 8u) << "16 view units at 2 pixels per board unit";
}

// Text A's delayed reset comes after the view closed (emptying the pending list) and text B was
// placed: it must take its own entry, not B's, and hide its own shape.
TEST_F(TextInput, TheDelayedResetTakesOnlyItsOwnTextOffThePendingList) {
    ASSERT_EQ(input->onTextDraw(format16(), "a", 1, {10, 10, 100, 30}), 0);
    SentRecord first;
    auto a = lastPlaced(first);
    // Closing the view empties the pending list while a is still on the page.
    ASSERT_EQ(input->onViewClose(), 0);
    ASSERT_EQ(input->onTextDraw(format16(), "b", 1, {10, 100, 100, 30}), 0);
    SentRecord second;
    auto b = lastPlaced(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // a is shown again so that its reset can be seen to hide it.
    a->setRenderable(true);
    // a's late reset must hide only a and leave b's pending entry in place.
    input->renderableReset(a, false);
    EXPECT_FALSE(a->getRenderable());
    EXPECT_TRUE(b->getRenderable());
    EXPECT_TRUE(input->pendingHide(b)) << "the second text lost its place on the pending list";
    // Closing the view again hides b, which shows that b was still pending.
    ASSERT_EQ(input->onViewClose(), 0);
    EXPECT_FALSE(b->getRenderable());
}

TEST_F(TextInput, BadTextInputIsRefusedBeforeAnythingIsMade) {
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const std::vector<Case> cases = {
        {"null text with a length", [&] { return input->onTextInput(format16(), nullptr, 3, {1, 1}); }},
        {"null rect text with a length", [&] { return input->onTextDraw(format16(), nullptr, 2, {1, 1, 5, 5}); }},
        {"point not finite", [&] { return input->onTextInput(format16(), "a", 1, {nan, 1}); }},
        {"rect width not finite", [&] { return input->onTextDraw(format16(), "a", 1, {1, 1, INFINITY, 5}); }},
        {"rect y not finite", [&] { return input->onTextDraw(format16(), "a", 1, {1, -INFINITY, 5, 5}); }},
    };
    // Each bad call returns -4, and, as checked next, it sends no record and adds no action.
    for (const Case& c : cases) EXPECT_EQ(c.call(), -4) << c.name;
    EXPECT_TRUE(board->records().empty());
    EXPECT_EQ(input->getActionCount(), 0u);

    // As a viewer both calls return -121 even with valid input, and still nothing is sent.
    input->onRoleTypeChange(kOrvaneRoleViewer);
    EXPECT_EQ(input->onTextInput(format16(), "a", 1, {1, 1}), -121);
    EXPECT_EQ(input->onTextDraw(format16(), "a", 1, {1, 1, 5, 5}), -121);
    EXPECT_TRUE(board->records().empty());
}

// Builds its own board and input on a LoopThread, so onTextInput is handed to the work thread
// instead of running on the caller.
TEST(TextInputThreads, AHostBufferReusedAtOnceArrivesAsItWasAtTheCall) {
    LoopThread work;
    auto clock = std::make_shared<ManualClock>();
    auto board = std::make_shared<RecordingBoardController>(clock);
    ASSERT_EQ(board->initialize(ctltest::config(), nullptr, nullptr), 0);
    auto input = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
    ASSERT_EQ(input->initialize(&work.loop, board), 0);

    // The work thread waits until the caller has reused its buffer.
    std::promise<void> reused;
    std::shared_future<void> reusedDone = reused.get_future().share();
    // Blocks the work loop until the buffer has been overwritten, so the posted text task can only
    // run after the reuse.
    ASSERT_EQ(work.loop.post([reusedDone] { reusedDone.wait(); }), 0);
    char buffer[16];
    std::strcpy(buffer, "first words");
    ASSERT_EQ(input->onTextInput(format16(), buffer, std::strlen(buffer), {10, 10}), 0);
    // The buffer is overwritten and zeroed before the loop is released; the record and the shape
    // must still read "first words", so the text was copied at the call.
    std::strcpy(buffer, "XXXXXXXXXXX");
    std::memset(buffer, 0, sizeof buffer);
    reused.set_value();
    // An empty sync task returns only after the loop has run everything posted before it,
    // including the text.
    ASSERT_EQ(work.loop.sync([] {}), 0);

    const auto records = board->records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].info.textInfo.text, "first words");
    auto shape = board->shapeOnPage(records[0].id);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(textOf(shape), "first words");
    // The loop is stopped and joined before cleanup, so no posted task runs after it.
    work.stop();
    input->cleanup();
}

}  // namespace
