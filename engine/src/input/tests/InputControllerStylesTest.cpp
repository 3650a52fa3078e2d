// Tool styles and the restyling of the selection, the tool switch (laser, area eraser, flush of an
// open stroke), stamps and the getters, on mock time.
#include <cmath>
#include <future>

#include "input/tests/EditTestKit.h"
#include "input/tests/InputTestKit.h"
#include "input/tests/WorkLoopFixture.h"

namespace {

// Compares channel by channel with gtest's float tolerance, so values like 128/255 match without
// exact equality.
void expectColor(const OvColor& actual, const OvColor& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

// Reads the shape's current style, so a check sees the state after any undo or restyle.
OvShapeObjStyle styleOf(const std::shared_ptr<IOvShapeObj>& shape) {
    OvShapeObjStyle style;
    shape->getStyle(style);
    return style;
}

// The rule works on each channel on its own. A value above 1 is read as 0–255 and divided by 255,
// then every value is clamped to 0–1, and NaN becomes 0. For example, alpha 0.25 stays 0.25 next
// to r 300, while alpha 1.5 becomes 1.5/255. A value of 255.5 becomes 255.5/255, which clamps to
// 1.
TEST(ColorRule, ReadsZeroToOneAndZeroTo255AndClampsTheRest) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    struct Case {
        OvColor given;
        OvColor expected;
    } cases[] = {
        {{255, 0, 128, 255}, {1, 0, 128.0f / 255, 1}},
        {{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}},
        {{300, -3, 2, 0.25f}, {1, 0, 2.0f / 255, 0.25f}},
        {{nan, nan, 0.5f, nan}, {0, 0, 0.5f, 0}},
        {{inf, -inf, 255.5f, 1.5f}, {1, 0, 1, 1.5f / 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.given.r << "," << c.given.g << "," << c.given.b << "," << c.given.a);
        OvColor color = c.given;
        // clampColor is static and changes the colour in place.
        COrvaneWbExternalControllerImpl::clampColor(color);
        expectColor(color, c.expected);
    }
}

TEST_F(InputControllerFixture, ColourSettersStoreTheColourAfterTheRule) {
    ASSERT_EQ(input->enableCursorSync(true), 0);
    // The stored line colour is observed through the cursor resource info sent for the next cursor
    // move, since cursor sync is on.
    ASSERT_EQ(input->setLineColor({255, 0, 128, 255}), 0);
    clock->advance(1s);
    ASSERT_EQ(input->onCursorPos({1, 1}, true, kOrvaneAlignLeft), 0);
    const auto cursors = controller->calls("sendCursorResourceInfo");
    ASSERT_EQ(cursors.size(), 1u);
    expectColor(cursors[0].color, {1, 0, 128.0f / 255, 1});

    // NaN→0, 510/255=2→1, 0.5 stays, 255→1: the same per-channel rule as clampColor.
    ASSERT_EQ(input->setFontColor({std::nanf(""), 510, 0.5f, 255}), 0);
    expectColor(input->getTextFormat().color, {0, 1, 0.5f, 1});
}

TEST_F(InputControllerFixture, LineWidthAndFontSizeAreClamped) {
    struct Case {
        uint32_t given, expected;
    } widths[] = {{0, 1}, {1, 1}, {7, 7}, {20, 20}, {50, 20}}, sizes[] = {{4, 10}, {10, 10}, {33, 33}, {96, 96}, {200, 96}};
    for (const auto& c : widths) {
        ASSERT_EQ(input->setLineWidth(c.given), 0);
        EXPECT_EQ(input->getLineWidth(), c.expected) << c.given;
    }
    for (const auto& c : sizes) {
        ASSERT_EQ(input->setFontSize(c.given), 0);
        EXPECT_EQ(input->getTextFormat().size, c.expected) << c.given;
    }
}

TEST_F(InputControllerFixture, FontSettersGivenTheStoredValueChangeNothing) {
    // Each of these equals the stored value (size 16, black, normal), so no notification is sent.
    ASSERT_EQ(input->setFontSize(16), 0);
    ASSERT_EQ(input->setFontColor({0, 0, 0, 1}), 0);
    ASSERT_EQ(input->setFontStyle(kOvFontNormal), 0);
    EXPECT_TRUE(callback.fontSizes.empty());
    EXPECT_TRUE(callback.fontColors.empty());
    EXPECT_TRUE(callback.fontStyles.empty());

    ASSERT_EQ(input->setFontSize(3), 0);
    // 9 clamps to the 10 already stored by the call before, so only one size notification, of 10,
    // appears.
    ASSERT_EQ(input->setFontSize(9), 0) << "both clamp to 10";
    ASSERT_EQ(input->setFontStyle(kOvFontBold), 0);
    EXPECT_EQ(callback.fontSizes, std::vector<uint32_t>{10});
    EXPECT_EQ(callback.fontStyles, std::vector<OvFontStyle>{kOvFontBold});
}

TEST_F(InputControllerFixture, SettersBeforeInitialisationAreRefused) {
    // A controller that has been built but not initialised refuses every setter with -8 and keeps
    // its values.
    COrvaneWbExternalControllerImpl fresh(clock);
    const int results[] = {fresh.setLineColor({}), fresh.setLineWidth(3), fresh.setFillColor({}),
                           fresh.setFillType(kOvFillColor), fresh.setFontStyle(kOvFontBold), fresh.setFontSize(30),
                           fresh.setFontColor({1, 0, 0, 1}), fresh.setBgColor({}), fresh.setDrawType(kOvDrawPen),
                           fresh.setAutoSelected(true), fresh.addStamp("s", "p", true), fresh.setStamp("s")};
    for (int r : results) EXPECT_EQ(r, -8);
    EXPECT_EQ(fresh.getTextFormat().size, 16u) << "a refused setter keeps the value";
}

// The tool is stored before it is reported: a render bound while the report is made (which reads
// the tool once it has registered) reads the new tool, not the one the report replaces.
TEST_F(InputControllerFixture, TheToolIsStoredBeforeItIsReported) {
    struct ReadingCallback : RecordingInputCallback {
        COrvaneWbExternalControllerImpl* input = nullptr;
        std::vector<OvWbDrawType> read;
        void onShapeDrawTypeChanged(OvWbDrawType type) override {
            RecordingInputCallback::onShapeDrawTypeChanged(type);
            read.push_back(input->getDrawType());
        }
    } reading;
    // The callback reads the tool from inside the notification, so each read shows what is stored
    // at the moment of reporting.
    reading.input = input.get();
    input->setCallback(&reading);
    ASSERT_EQ(input->setDrawType(kOvDrawPen), 0);
    ASSERT_EQ(input->setDrawType(kOvDrawRect), 0);
    EXPECT_EQ(reading.read, (std::vector<OvWbDrawType>{kOvDrawPen, kOvDrawRect}));
    input->setCallback(&callback);
}

TEST_F(InputControllerFixture, ViewerGetsNoToolAndCannotChooseAStamp) {
    ASSERT_EQ(input->setDrawType(kOvDrawPen), 0);
    EXPECT_EQ(input->getDrawType(), kOvDrawPen);
    controller->observer()->onRoleTypeChange(kOrvaneRoleViewer);
    // As a viewer, getDrawType reports no tool, but the stored tool survives. setDrawType still
    // stores Rect while in the viewer role, and it comes back when the role returns to user.
    EXPECT_EQ(input->getDrawType(), kOvDrawUnknown);
    EXPECT_EQ(input->setStamp("stamp-1"), -121);
    EXPECT_EQ(input->setDrawType(kOvDrawRect), 0) << "the tool switch does not look at the role";
    controller->observer()->onRoleTypeChange(kOrvaneRoleUser);
    EXPECT_EQ(input->getDrawType(), kOvDrawRect);
}

TEST_F(InputControllerFixture, StampsReachTheControllerWhoseFailuresAreNotPassedOn) {
    ASSERT_EQ(input->addStamp("star", "/stamps/star.png", true), 0);
    ASSERT_EQ(input->setStamp("star"), 0);
    const auto added = controller->calls("addStamp");
    const auto chosen = controller->calls("setStamp");
    ASSERT_EQ(added.size(), 1u);
    // The mock records the stamp's name and path joined in text, and the resizable flag as
    // nonNull.
    EXPECT_EQ(added[0].text, "star|/stamps/star.png");
    EXPECT_TRUE(added[0].nonNull) << "resizable";
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].text, "star");
}

TEST_F(InputControllerFixture, BackgroundColourPassesUnchanged) {
    // Unlike the line and font colours, the background colour skips the 0–255 rule: 255 and 300
    // reach the controller as given.
    ASSERT_EQ(input->setBgColor({255, 2, 0.5f, 300}), 0);
    const auto calls = controller->calls("setBgColor");
    ASSERT_EQ(calls.size(), 1u);
    expectColor(calls[0].color, {255, 2, 0.5f, 300});
}

TEST_F(InputControllerFixture, ChoosingTheLaserWithdrawsTheCursorOnceAndItsCheckSendsAHeldBackPoint) {
    ASSERT_EQ(input->setDrawType(kOvDrawLaserImage), 0);
    // Choosing the tool already chosen withdraws the cursor and notifies only once.
    ASSERT_EQ(input->setDrawType(kOvDrawLaserImage), 0);
    EXPECT_EQ(sent("sendClearCursor"), 1u);
    EXPECT_EQ(callback.drawTypes, std::vector<OvWbDrawType>{kOvDrawLaserImage});

    clock->advance(1s);
    ASSERT_EQ(input->onLaserDraw({10, 10}, false), 0);
    clock->advance(20ms);
    ASSERT_EQ(input->onLaserDraw({30, 40}, false), 0);
    ASSERT_EQ(sent("sendLaserResourceInfo"), 1u) << "the second point is held back by the throttle";
    clock->advance(980ms);
    ASSERT_EQ(input->onLaserCheck(), 0);
    // The held-back point goes out only once more than 1000 ms have passed since the last send. At
    // exactly 1000 ms nothing is sent; at 1001 ms the point (30,40) is sent as final.
    EXPECT_EQ(sent("sendLaserResourceInfo"), 1u) << "1.000 s after the last send";
    clock->advance(1ms);
    ASSERT_EQ(input->onLaserCheck(), 0);
    const auto laser = controller->calls("sendLaserResourceInfo");
    ASSERT_EQ(laser.size(), 2u);
    EXPECT_EQ(laser[1].point.x, 30);
    EXPECT_EQ(laser[1].point.y, 40);
    EXPECT_TRUE(laser[1].finalState);

    ASSERT_EQ(input->setDrawType(kOvDrawPen), 0);
    clock->advance(2s);
    // This point is sent because 2 s have passed, which makes the third send. The point 10 ms
    // later is held and never released, since the tool is no longer the laser.
    ASSERT_EQ(input->onLaserDraw({50, 50}, false), 0);
    clock->advance(10ms);
    ASSERT_EQ(input->onLaserDraw({60, 60}, false), 0);
    clock->advance(1100ms);
    ASSERT_EQ(input->onLaserCheck(), 0);
    EXPECT_EQ(sent("sendLaserResourceInfo"), 3u) << "a held-back point is not re-sent without the laser tool";
}

TEST_F(InputControllerFixture, LocalCursorLabelSitsBelowThePointerByTheToolsOffset) {
    ASSERT_EQ(input->enableLocalCursorLabel(true), 0);
    struct Case {
        OvWbDrawType tool;
        size_t labels;
        float dy;
    } cases[] = {{kOvDrawUnknown, 0, 0}, {kOvDrawText, 1, 24}, {kOvDrawPolygon, 1, 12}, {kOvDrawPen, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        ASSERT_EQ(input->setDrawType(c.tool), 0);
        const size_t before = callback.updated.size();
        // With cursor sync off the move returns 1, yet the local label is still drawn through the
        // callback.
        ASSERT_EQ(input->onCursorPos({100, 50}, true, kOrvaneAlignLeft), 1) << "cursor sync is off";
        ASSERT_EQ(callback.updated.size() - before, c.labels);
        if (c.labels == 0) continue;
        EXPECT_EQ(callback.updated.back().user, COrvaneWbExternalControllerImpl::localLabelUser());
        EXPECT_EQ(callback.updated.back().x, 100);
        EXPECT_EQ(callback.updated.back().y, 50 + c.dy);
    }
}

class StyleFixture : public EditFixture {
protected:
    // Runs the width through the board's scaleSize, so expectations use the same scaled value the
    // board stores in a shape's style.
    uint32_t boardLineWidth(uint32_t width) {
        board->scaleSize(width, false);
        return width;
    }
};

TEST_F(StyleFixture, RestylingTwoSelectedShapesSendsTwoFinalsAndUndoesAsOneGroup) {
    auto a = rect(20, 20, 60, 60);
    auto b = rect(100, 20, 140, 60);
    // The region covers both rectangles, so both are selected.
    ASSERT_EQ(input->onShapeSelect(OvRectRgn{0, 0, 200, 100}).size(), 2u);
    const size_t from = board->records().size();
    const uint32_t actions = input->getActionCount();

    // The group makes both restyles a single action: the count rises by one, and one undo restores
    // both fills to none.
    ASSERT_EQ(input->onShapeActionGroupBegin(0), 0);
    ASSERT_EQ(input->setFillType(kOvFillColor), 0);
    ASSERT_EQ(input->onShapeActionGroupEnd(0), 0);

    for (const auto& shape : {a, b}) {
        const auto sent = sentFor(shape, from);
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(sent[0].finalState);
        // A restyle sends one final record whose flags carry only the style.
        EXPECT_EQ(sent[0].info.flags, kOvInfoStyle);
        EXPECT_EQ(sent[0].info.style.fillType, kOvFillColor);
        EXPECT_EQ(styleOf(shape).fillType, kOvFillColor);
    }
    EXPECT_EQ(input->getActionCount(), actions + 1);

    ASSERT_EQ(input->undo(), 0);
    EXPECT_EQ(styleOf(a).fillType, kOvFillNone);
    EXPECT_EQ(styleOf(b).fillType, kOvFillNone) << "both changes are in the one undo step";
}

TEST_F(StyleFixture, EachStyleSetterRestylesTheSelection) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void(const OvShapeObjStyle&)> check;
    } cases[] = {
        {"line colour", [&] { input->setLineColor({0, 255, 0, 255}); },
         [](const OvShapeObjStyle& s) { expectColor(s.lineColor, {0, 1, 0, 1}); }},
        {"line width", [&] { input->setLineWidth(40); },
         [&](const OvShapeObjStyle& s) { EXPECT_EQ(s.lineWidth, boardLineWidth(20)); }},
        {"fill colour", [&] { input->setFillColor({0.25f, 0, 0, 1}); },
         [](const OvShapeObjStyle& s) { expectColor(s.fillColor, {0.25f, 0, 0, 1}); }},
    };
    auto shape = rect(20, 20, 60, 60);
    // The point lies on the rectangle's left edge, which selects it.
    ASSERT_NE(input->onShapeSelect(OvPoint{20, 40}), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = board->records().size();
        c.set();
        const auto sent = sentFor(shape, from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0].finalState);
        c.check(sent[0].info.style);
        c.check(styleOf(shape));
    }
}

TEST_F(StyleFixture, FontColourGivenIn255NotifiesAndRestylesTheSelectedTextWithoutCountingAnAction) {
    OvTextFormat red{kOvFontNormal, {1, 0, 0, 1}, 20};
    ASSERT_EQ(input->onTextInput(red, "hi", 2, {40, 40}), 0);
    const auto records = board->records();
    ASSERT_FALSE(records.empty());
    auto text = board->shapeOnPage(records.back().id);
    ASSERT_NE(text, nullptr);
    // After text input the new text shape is in the active list, which is what the font colour
    // restyles.
    ASSERT_TRUE(input->inActiveShapeList(text));
    const size_t from = board->records().size();
    const uint32_t actions = input->getActionCount();

    ASSERT_EQ(input->setFontColor({0, 0, 0, 255}), 0);
    ASSERT_EQ(callback.fontColors.size(), 1u);
    expectColor(callback.fontColors[0], {0, 0, 0, 1});
    const auto sent = sentFor(text, from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].finalState);
    EXPECT_EQ(sent[0].info.flags, kOvInfoText);
    expectColor(sent[0].info.textInfo.format.color, {0, 0, 0, 1});
    // The text restyle sends a final text-info record but adds no action, unlike the style restyle
    // of selected shapes.
    EXPECT_EQ(input->getActionCount(), actions);
}

TEST_F(StyleFixture, WithNothingSelectedOnlyTheToolValueChanges) {
    rect(20, 20, 60, 60);
    const size_t from = board->records().size();
    const uint32_t actions = input->getActionCount();
    ASSERT_EQ(input->setLineColor({1, 0, 0, 1}), 0);
    ASSERT_EQ(input->setFillType(kOvFillColorBorder), 0);
    ASSERT_EQ(input->setFontSize(40), 0);
    // With nothing selected, no record is sent and no action is added; the values apply only to
    // the next shape drawn.
    EXPECT_EQ(board->records().size(), from);
    EXPECT_EQ(input->getActionCount(), actions);
    EXPECT_EQ(callback.fontSizes.size(), 1u) << "a font setter still notifies";

    auto next = rect(100, 100, 140, 140);
    expectColor(styleOf(next).lineColor, {1, 0, 0, 1});
    EXPECT_EQ(styleOf(next).fillType, kOvFillColorBorder);
}

TEST_F(StyleFixture, BackgroundColourIsReadBackFromTheController) {
    ASSERT_EQ(input->setBgColor({0.5f, 0.25f, 1, 1}), 0);
    OvColor color{9, 9, 9, 9};
    ASSERT_EQ(input->getBgColor(color), 0);
    expectColor(color, {0.5f, 0.25f, 1, 1});

    COrvaneWbExternalControllerImpl fresh(clock);
    OvColor untouched{9, 9, 9, 9};
    // Before initialisation getBgColor returns 0 but writes nothing, so the caller's colour stays
    // as it was.
    ASSERT_EQ(fresh.getBgColor(untouched), 0);
    expectColor(untouched, {9, 9, 9, 9});
}

TEST_F(StyleFixture, AreaEraserTakesTheEraserSizeAsHotZoneAndLeavingItRestoresTheOldOne) {
    board->setHotZoneSize(7);
    auto hotZone = [&] {
        float size = -1;
        board->getHotZoneSize(size);
        return size;
    };
    ASSERT_EQ(input->setDrawType(kOvDrawEraser2), 0);
    // Choosing the area eraser sets the hot zone to the eraser size, 100 from construction, and
    // leaving it restores the hot zone it replaced, 7.
    EXPECT_EQ(hotZone(), 100) << "the eraser size from construction";
    ASSERT_EQ(input->setEraserSize(30), 0);
    ASSERT_EQ(input->setEraserSize(40), 0);
    EXPECT_EQ(hotZone(), 40);
    // NaN, negative and infinite sizes return 0 but are ignored: the hot zone keeps 40.
    ASSERT_EQ(input->setEraserSize(std::nanf("")), 0);
    ASSERT_EQ(input->setEraserSize(-5), 0);
    ASSERT_EQ(input->setEraserSize(INFINITY), 0);
    EXPECT_EQ(hotZone(), 40) << "a size that is no width is ignored";
    ASSERT_EQ(input->setDrawType(kOvDrawPen), 0);
    EXPECT_EQ(hotZone(), 7);
    ASSERT_EQ(input->setEraserSize(55), 0);
    // Outside the area eraser, the size is stored without touching the hot zone, and it is applied
    // (55) when the eraser is chosen again.
    EXPECT_EQ(hotZone(), 7) << "outside the area eraser only the eraser size changes";
    ASSERT_EQ(input->setDrawType(kOvDrawEraser2), 0);
    EXPECT_EQ(hotZone(), 55);
}

TEST_F(StyleFixture, ChangingTheToolDropsTheSelectionAndReportsIt) {
    rect(20, 20, 60, 60);
    ASSERT_NE(input->onShapeSelect(OvPoint{20, 40}), nullptr);
    callback.takeNotes();
    ASSERT_EQ(input->setDrawType(kOvDrawEllipse), 0);
    // A tool change drops the selection with a single unselected note, then reports the new tool
    // once.
    EXPECT_EQ(callback.takeNotes(), std::vector<std::string>{"unselected"});
    EXPECT_EQ(callback.drawTypes, std::vector<OvWbDrawType>{kOvDrawEllipse});
}

// The work loop is held by a gate while the stroke's moves and end wait behind it: the tool switch
// on the host thread finishes the stroke only after them, so the stroke ends with all its points
// and its end records it once.
class ToolSwitchOnWorkLoop : public InputOnWorkLoop {};

TEST_F(ToolSwitchOnWorkLoop, ToolSwitchDuringAStrokeFlushesAfterTheQueuedMovesAndEnd) {
    auto shape = input->onShapeDrawStart(kOvDrawPen, {10, 10});
    ASSERT_NE(shape, nullptr);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The gate holds the work loop, so the moves and end below queue behind it in order.
    work->loop.post([opened] { opened.wait(); });
    ASSERT_EQ(input->onShapeDrawInProgress({20, 20}, false), 0);
    ASSERT_EQ(input->onShapeDrawInProgress({30, 30}, false), 0);
    ASSERT_EQ(input->onShapeDrawEnd({40, 40}), 0);
    // The switch runs on its own thread. If it has to wait for the loop, the test thread is still
    // free to open the gate.
    auto switched = std::async(std::launch::async, [&] { return input->setDrawType(kOvDrawRect); });
    gate.set_value();
    ASSERT_EQ(switched.get(), 0);
    // Waits until all queued work, including anything the switch queued, has run before the
    // records are read.
    work->loop.sync([] {});

    std::vector<SentRecord> finals;
    for (const auto& r : board->records())
        if (r.id == shape->getShapeId() && r.finalState) finals.push_back(r);
    ASSERT_EQ(finals.size(), 1u);
    // Eight values for four points means points holds two numbers per point. The flush after the
    // end added no point and sent no second final.
    EXPECT_EQ(finals[0].info.points.size(), 8u) << "four points: the start, two moves and the end";
    bool canUndo = false, canRedo = false;
    input->getUndoRedoStatus(canUndo, canRedo);
    EXPECT_TRUE(canUndo);
}

}  // namespace
