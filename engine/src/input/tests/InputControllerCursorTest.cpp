// Cursor positions, their throttle and withdrawal, the local label and the cursor reports.
#include "input/tests/InputTestKit.h"

namespace {

constexpr OvPoint kAt{10, 20};

// Thirty positions arrive 20 ms apart, 600 ms in all, and only some go out. With a 51 ms throttle
// on a 20 ms grid, the first arrival at or past 51 ms is 60 ms after a send. So every gap must lie
// between 51 and 71 ms, and a gap of 80 ms would mean the position at 60 ms was held back.
TEST_F(InputControllerFixture, PositionsTwentyMillisecondsApartAreSentAtMostOncePer51Ms) {
    input->enableCursorSync(true);
    std::vector<ManualClock::TimePoint> sentAt;
    for (int i = 0; i < 30; ++i) {
        clock->advance(20ms);
        // A send is detected by the recorder's count growing across one call, so sentAt holds the
        // mock time of each position that actually went out.
        const size_t before = sent("sendCursorResourceInfo");
        // A throttled moving position still returns 0, so only the sends show the throttle at
        // work.
        ASSERT_EQ(input->onCursorPos({float(i), 0}, false, kOrvaneAlignLeft), 0);
        if (sent("sendCursorResourceInfo") > before) sentAt.push_back(clock->now());
    }
    ASSERT_GE(sentAt.size(), 2u);
    for (size_t i = 1; i < sentAt.size(); ++i) {
        EXPECT_GE(sentAt[i] - sentAt[i - 1], 51ms);
        EXPECT_LE(sentAt[i] - sentAt[i - 1], 51ms + 20ms) << "a position due was held back";
    }
    // The final position goes out at once, whatever the throttle says.
    clock->advance(1ms);
    // This arrives only 1 ms after the last moving position, well inside the throttle, so a send
    // here can only come from the final-state exemption.
    EXPECT_EQ(input->onCursorPos(kAt, true, kOrvaneAlignRight), 0);
    const auto calls = controller->calls("sendCursorResourceInfo");
    // Exactly one call more than the moving sends: the final position, carrying its own point and
    // the final flag.
    ASSERT_EQ(calls.size(), sentAt.size() + 1);
    EXPECT_TRUE(calls.back().finalState);
    EXPECT_EQ(calls.back().point.x, kAt.x);
    EXPECT_EQ(calls.back().point.y, kAt.y);
}

// One row of the switch table: the three switches set on a fresh controller, whether the position
// is final, and the expected return and number of sends.
struct FilterCase {
    const char* name;
    bool cursorSync;
    bool finalOnly;
    bool movePosSync;
    bool finalState;
    int result;
    size_t sent;
};

TEST_F(InputControllerFixture, SwitchesDecideWhichPositionsAreSynchronised) {
    // The cursor type is 2 (select) until a tool is chosen.
    const FilterCase cases[] = {
        {"sync off", false, false, true, true, 1, 0},
        {"final only, moving", true, true, true, false, 1, 0},
        {"final only, final", true, true, true, true, 0, 1},
        {"no move sync with the select cursor", true, false, false, true, 1, 0},
        {"sync on", true, false, true, true, 0, 1},
    };
    // Each case gets its own controller and recorder, so no throttle time or earlier send from
    // another case affects it.
    for (const auto& c : cases) {
        auto fresh = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
        auto recorder = std::make_shared<RecordingWbController>();
        ASSERT_EQ(fresh->initialize(&loop, recorder), 0);
        fresh->enableCursorSync(c.cursorSync);
        fresh->enableCursorSyncFinalOnly(c.finalOnly);
        fresh->enableMovePosSync(c.movePosSync);
        // Advancing 100 ms puts the position past the throttle, leaving the switches as the only
        // reason to withhold it. In the table a withheld position returns 1 and a sent one returns
        // 0.
        clock->advance(100ms);
        EXPECT_EQ(fresh->onCursorPos(kAt, c.finalState, kOrvaneAlignLeft), c.result) << c.name;
        EXPECT_EQ(recorder->calls("sendCursorResourceInfo").size(), c.sent) << c.name;
    }
}

// A final position at 100 ms is followed by plain clears 2 s, 4 s and 5 s after it. The first is
// too early and the second withdraws the cursor; neither the later plain clear nor a forced one
// sends again.
TEST_F(InputControllerFixture, ARestingCursorIsWithdrawnOnceAfterThreeSeconds) {
    input->enableCursorSync(true);
    clock->advance(100ms);
    ASSERT_EQ(input->onCursorPos(kAt, true, kOrvaneAlignLeft), 0);
    clock->advance(2s);
    // The clear returns 0 even when nothing is sent.
    EXPECT_EQ(input->onCursorClear(false), 0);
    EXPECT_EQ(sent("sendClearCursor"), 0u);
    clock->advance(2s);
    EXPECT_EQ(input->onCursorClear(false), 0);
    EXPECT_EQ(sent("sendClearCursor"), 1u);
    clock->advance(1s);
    EXPECT_EQ(input->onCursorClear(false), 0);
    EXPECT_EQ(input->onCursorClear(true), 0);
    EXPECT_EQ(sent("sendClearCursor"), 1u) << "a withdrawn cursor is not withdrawn again";
}

// No time passes between showing and clearing, so the forced flag alone makes the withdrawal go
// out.
TEST_F(InputControllerFixture, AForcedClearWithdrawsAShownCursorAtOnce) {
    input->enableCursorSync(true);
    ASSERT_EQ(input->onCursorPos(kAt, true, kOrvaneAlignLeft), 0);
    EXPECT_EQ(input->onCursorClear(true), 0);
    EXPECT_EQ(sent("sendClearCursor"), 1u);
}

TEST_F(InputControllerFixture, TheLocalLabelIsNotShownWithoutATool) {
    input->enableLocalCursorLabel(true);
    input->enableCursorSync(true);
    ASSERT_EQ(input->onCursorPos(kAt, true, kOrvaneAlignLeft), 0);
    // The recorder's lists are read under its own mutex.
    std::lock_guard<std::mutex> lock(callback.mutex);
    EXPECT_TRUE(callback.updated.empty());
}

// Enabling and then disabling the label yields exactly one removal, under the fixed id the
// controller uses for its local label.
TEST_F(InputControllerFixture, SwitchingTheLocalLabelOffRemovesIt) {
    input->enableLocalCursorLabel(true);
    EXPECT_EQ(input->enableLocalCursorLabel(false), 0);
    std::lock_guard<std::mutex> lock(callback.mutex);
    ASSERT_EQ(callback.removed.size(), 1u);
    EXPECT_EQ(callback.removed[0], COrvaneWbExternalControllerImpl::localLabelUser());
}

TEST_F(InputControllerFixture, ControllerCursorReportsReachTheCallbackUnchanged) {
    OrvaneCursor cursor;
    cursor.user = {"u7", "app"};
    cursor.name = "Ana";
    cursor.x = 12.5f;
    cursor.y = -3.25f;
    cursor.type = kOrvaneCursorText;
    cursor.color = {0.1f, 0.2f, 0.3f, 0.4f};
    cursor.align = kOrvaneAlignCenter;
    // The observer registered with the controller must be the input controller itself, so these
    // reports go through the object the callback is attached to.
    IOrvaneWbController::cmdObserver* observer = controller->observer();
    ASSERT_EQ(observer, static_cast<IOrvaneWbController::cmdObserver*>(input.get()));
    observer->onCursorAdd(cursor);
    cursor.x = 40;
    observer->onCursorUpdate(cursor);
    observer->onCursorRemove(cursor.user);

    // Compares every field the cursor report carries, colour channel by channel.
    const auto same = [](const OrvaneCursor& a, const OrvaneCursor& b) {
        return a.user == b.user && a.name == b.name && a.x == b.x && a.y == b.y && a.type == b.type &&
               a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
               a.color.a == b.color.a && a.align == b.align;
    };
    std::lock_guard<std::mutex> lock(callback.mutex);
    ASSERT_EQ(callback.added.size(), 1u);
    ASSERT_EQ(callback.updated.size(), 1u);
    ASSERT_EQ(callback.removed.size(), 1u);
    // Rebuilds the added report: the same cursor with x restored to 12.5, its value before it was
    // moved to 40.
    OrvaneCursor first = cursor;
    first.x = 12.5f;
    EXPECT_TRUE(same(callback.added[0], first));
    EXPECT_TRUE(same(callback.updated[0], cursor));
    EXPECT_EQ(callback.removed[0], cursor.user);
}

TEST_F(InputControllerFixture, ACallbackMayReplaceItselfFromInsideAReport) {
    // The first update report detaches the callback from inside its own handler. The second report
    // must then reach nobody, so exactly one update is recorded.
    callback.onUpdated = [this] { input->setCallback(nullptr); };
    OrvaneCursor cursor;
    cursor.user = {"u1", ""};
    input->onCursorUpdate(cursor);
    input->onCursorUpdate(cursor);
    std::lock_guard<std::mutex> lock(callback.mutex);
    EXPECT_EQ(callback.updated.size(), 1u) << "no report reaches a callback once it is replaced";
}

}  // namespace
