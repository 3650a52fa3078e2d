// The engine's options: one table over every id from 3 to 45 against a recording render, a noting
// controller and a noting input controller (the wrong sizes refused with the warning and nothing
// kept or forwarded; the right size kept, forwarded in order and logged), the values refused before
// anything happens, options kept for a render made later, the getters, and the ids without effect.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "controller/OrvaneWbControllerTypes.h"
#include "engine/SnapshotRegionRatio.h"
#include "engine/tests/OptionTestKit.h"

namespace {

using namespace enginetest;

// The last call of the named render operation in calls, or "" when none was made.
std::string lastNamed(const std::vector<std::string>& calls, const std::string& name) {
    // Keeps the last match by scanning every call.
    std::string found;
    for (const auto& call : calls)
        if (call.rfind(name + "(", 0) == 0) found = call;
    return found;
}

// What the engine keeps for the option, seen from outside.
using KeptView = std::function<std::string(OptionsRig&)>;

// Reads what the next render receives, so it shows values kept by the engine, not only those
// forwarded.
KeptView onNextRender(const std::string& name) {
    return [name](OptionsRig& rig) { return lastNamed(rig.nextRenderCalls(), name); };
}
// Calls nextRenderCalls for its side effect of making a render. It then reads the chosen byte of
// the properties passed to the latest creation.
KeptView propOfNextRender(uint8_t OrvaneWbRenderProp::*byte) {
    return [byte](OptionsRig& rig) {
        rig.nextRenderCalls();
        return std::to_string(rig.renders->creations().back().prop.*byte);
    };
}

struct OptionCase {
    OrvaneEngineOptionType id;
    std::vector<uint8_t> value;
    std::vector<std::string> calls;  // forwarded, in order, with render, controller and input controller
    std::string line;                // the info line after "COrvaneWbEngineImpl::setOption "; "" none
    KeptView kept;                   // null: nothing kept that shows
    // The view's expected text after the right-sized set; test 628 requires it to differ from the
    // text before.
    std::string keptAfter;
};

// Two floats, eight bytes, the size the aspect-ratio option takes.
struct Pair {
    float a, b;
};
struct Uints {
    uint32_t a, b;
};

// One row per option id, in id order.
std::vector<OptionCase> optionCases() {
    // Reads a process-wide value, which the fixture's TearDown restores.
    const KeptView timeout = [](OptionsRig&) { return std::to_string(uDownloadTimeout.load()); };
    const KeptView ratio = [](OptionsRig&) { return numberText(snapshotRegionRatio()); };
    const KeptView workerThread = [](OptionsRig& rig) { return flagText(rig.engine->needSwitchThread()); };
    const KeptView offline = [](OptionsRig& rig) { return flagText(rig.engine->offlineMode()); };
    // Joins the two render calls of a later render, so one string checks both the enable flag and
    // the config.
    const KeptView palm = [](OptionsRig& rig) {
        const auto calls = rig.nextRenderCalls();
        return lastNamed(calls, "enablePalmEraser2") + lastNamed(calls, "setPalmEraserConfig");
    };
    const OrvanePalmEraserConfig record = palmEraserRecord();
    // Rows to note: the aspect ratio passes truncated integers to setLimitSize but the exact
    // floats to the controller. "@work" marks a controller call made on the engine loop's thread,
    // as reported by the hook set in the test. Rows with an empty line expect only the two
    // wrong-size warnings.
    return {
        {kOptionUserRole, bytesOf<int32_t>(2), {"controller.setUserRole(2)"}, "kOptionUserRole, role = 2", {}, ""},
        {kOptionDownloadTimeout, bytesOf<uint32_t>(2500), {}, "kOptionDownloadTimeout, timeout = 2500", timeout,
         "2500"},
        {kOptionBgRenderMode, bytesOf<int32_t>(1), {"controller.setBgRenderMode(1)"}, "kOptionBgRenderMode, mode = 1",
         {}, ""},
        {kOptionUIResponse, flagBytes(0), {"enableUIResponse(0)"}, "kOptionUIResponse, enable = 0",
         onNextRender("enableUIResponse"), "enableUIResponse(0)"},
        {kOptionAspectRatio, bytesOf(Pair{1280.7f, 720.2f}),
         {"setLimitSize(1280,720)", "controller.setWhiteboardAspectRatio(1280.7,720.2)"}, "",
         onNextRender("setLimitSize"), "setLimitSize(1280,720)"},
        {kOptionWbScalingMode, bytesOf<int32_t>(2), {"controller.setWhiteboardScalingMode(2)"},
         "kOptionWbScalingMode, mode=2", {}, ""},
        {kOptionWbHFlip, flagBytes(1), {"controller.setWhiteboardHFlip(1)"}, "kOptionWbHFlip, enable = 1", {}, ""},
        {kOptionRenderLocal, flagBytes(1), {"controller.enableLocalDrawMode(1)", "setTextEditOpaque(0)"},
         "kOptionRenderLocal, enable = 1", onNextRender("setTextEditOpaque"), "setTextEditOpaque(0)"},
        {kOptionEnableZoom, flagBytes(1), {"controller.setWhiteboardEnableZoom(1)"}, "kOptionEnableZoom, enable = 1",
         {}, ""},
        {kOptionWindowPos, bytesOf(OvRect{5, 6, 300, 200}), {"setRenderWinPos(5,6,300,200)"}, "",
         onNextRender("setRenderWinPos"), "setRenderWinPos(5,6,300,200)"},
        {kOptionWbRatioMode, bytesOf<uint32_t>(3), {"controller.setWhiteboardAspectSizeMode(3)"},
         "kOptionWbRatioMode, mode = 3", propOfNextRender(&OrvaneWbRenderProp::visible), "0"},
        {kOptionShowDraws, flagBytes(1), {"controller.showDraws(1)"}, "kOptionShowDraws, enable = 1", {}, ""},
        {kOptionWbWindowShared, flagBytes(1), {"controller.setWindowShared(1)"}, "kOptionWbWindowShared 1", {}, ""},
        {kOptionScaleMoveGesture, flagBytes(0), {"enableScaleMoveGesture(0)", "controller.enableScaleMoveGesture(0)"},
         "kOptionScaleMoveGesture 0", onNextRender("enableScaleMoveGesture"), "enableScaleMoveGesture(0)"},
        {kOptionCursorPosSync, flagBytes(1), {"enableCursorPosSync(1)", "input.enableCursorSync(1)"},
         "kOptionCursorPosSync 1", onNextRender("enableCursorPosSync"), "enableCursorPosSync(1)"},
        {kOptionShowRemoteCursor, flagBytes(1), {"controller.showRemoteCursor(1@work)"}, "kOptionShowRemoteCursor 1",
         {}, ""},
        {kOptionUIEventForward, flagBytes(1), {"enableForwardEvent(1)"}, "kOptionUIEventForward 1",
         onNextRender("enableForwardEvent"), "enableForwardEvent(1)"},
        {kOptionWorkerThread, flagBytes(0), {}, "kOptionWorkerThread 0", workerThread, "0"},
        {kOptionLabelAttr, bytesOf(Uints{7, 9}), {"setLabelAttr(7,9)"}, "kOptionLabelAttr 7,9",
         onNextRender("setLabelAttr"), "setLabelAttr(7,9)"},
        {kOptionExtView, flagBytes(1), {}, "kOptionExtView 1", propOfNextRender(&OrvaneWbRenderProp::extView), "1"},
        {kOptionScalingBase, bytesOf<int32_t>(1), {"controller.setWhiteboardScalingBase(1)"}, "kOptionScalingBase 1",
         {}, ""},
        {kOptionLocalCursorLabel, flagBytes(1), {"input.enableLocalCursorLabel(1)"}, "kOptionLocalCursorLabel 1", {},
         ""},
        {kOptionEnableMultiSelect, flagBytes(0), {"input.enableMultiSelect(0)", "enableMultiSelect(0)"},
         "kOptionEnableMultiSelect 0", onNextRender("enableMultiSelect"), "enableMultiSelect(0)"},
        {kOptionEnableOfflineMode, flagBytes(1), {}, "kOptionEnableOfflineMode 1", offline, "1"},
        {kOptionCursorPosSyncFinalOnly, flagBytes(1), {"input.enableCursorSyncFinalOnly(1)"},
         "kOptionCursorPosSyncFinalOnly 1", {}, ""},
        {kOptionDrawSyncFinalOnly, flagBytes(1), {"input.enableDrawSyncFinalOnly(1)"}, "kOptionDrawSyncFinalOnly 1",
         {}, ""},
        {kOptionEnableSelectLabel, flagBytes(1), {"input.enableShowSelectLabel(1)"}, "kOptionEnableSelectLabel 1", {},
         ""},
        {kOptionEnableAutoTrackingWindow, flagBytes(0), {}, "kOptionEnableAutoTrackingWindow 0",
         propOfNextRender(&OrvaneWbRenderProp::autoTrackingWindow), "0"},
        {kOptionEnableTouchScreenMode, flagBytes(1), {"input.enableTouchScreenMode(1)"},
         "kOptionEnableTouchScreenMode 1", {}, ""},
        {kOptionSnapshotRgnRatio, bytesOf(0.25f), {}, "kOptionSnapshotRgnRatio 0.25", ratio, "0.25"},
        {kOptionMaxDrawDurationMs, bytesOf<uint32_t>(5000), {"input.setMaxDrawDuration(5000)"},
         "kOptionMaxDrawDurationMs 5000", {}, ""},
        {kOptionMaxPathPointNum, bytesOf<uint32_t>(200), {"input.setMaxPathPointNum(200)"},
         "kOptionMaxPathPointNum 200", {}, ""},
        {kOptionMovePosSync, flagBytes(0), {"input.enableMovePosSync(0)"}, "kOptionMovePosSync 0", {}, ""},
        {kOptionEnableLaserTrail, flagBytes(0), {"enableLaserTrail(0)"}, "kOptionEnableLaserTrail 0",
         onNextRender("enableLaserTrail"), "enableLaserTrail(0)"},
        {kOptionEnableEraseTrail, flagBytes(1), {"enableEraseTrail(1)"}, "kOptionEnableEraseTrail 1",
         onNextRender("enableEraseTrail"), "enableEraseTrail(1)"},
        {kOptionLocalLowRefreshRate, flagBytes(1), {"input.enableLowRefreshRate(1)"}, "kOptionLocalLowRefreshRate 1",
         {}, ""},
        {kOptionEnableRenderThread, flagBytes(1), {}, "kOptionEnableRenderThread 1",
         propOfNextRender(&OrvaneWbRenderProp::renderThread), "1"},
        {kOptionHotZoneSize, bytesOf(12.5f), {"controller.setHotZoneSize(12.5)"}, "kOptionHotZoneSize 12.5", {}, ""},
        {kOptionTouchPointSize, bytesOf<uint32_t>(30), {"controller.setTouchPointSize(30)"}, "kOptionTouchPointSize 30",
         {}, ""},
        {kOptionEnablePalmEraser2, flagBytes(1), {"enablePalmEraser2(1)"}, "kOptionEnablePalmEraser2 1",
         onNextRender("enablePalmEraser2"), "enablePalmEraser2(1)"},
        {kOptionEraserSize, bytesOf(40.0f), {"input.setEraserSize(40)"}, "kOptionEraserSize 40", {}, ""},
        {kOptionPalmEraserConfig, bytesOf(record), {"setPalmEraserConfig(1,1,2,50,150)"},
         "kOptionPalmEraserConfig 1, smallEraserSize:50, largeEraserSize:150", palm,
         "enablePalmEraser2(1)setPalmEraserConfig(1,1,2,50,150)"},
        {kOptionSyncCropSize, flagBytes(1), {"controller.syncCropSize(1@work)"}, "kOptionSyncCropSize 1", {}, ""},
    };
}

// The lines that end with the text (after the "[Orvane] [address] " prefix).
std::vector<std::string> linesEndingWith(EngineLogLines& log, const std::string& text) {
    // Every line is checked, so repeated messages are all returned.
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
        // The "] " before the text makes the match cover the whole message after the prefix, not
        // just a suffix of a longer one.
        const std::string tail = "] " + text + "\n";
        // The length check comes first because compare throws when its start position passes the
        // end of the string.
        if (line.text.size() >= tail.size() &&
            line.text.compare(line.text.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(line.text);
    }
    return out;
}

// The process-wide values are restored after each test.
class EngineOptions : public ::testing::Test {
protected:
    // Tests change process-wide values, and without this restore a later test would start from
    // them.
    void TearDown() override {
        uDownloadTimeout = savedTimeout_;
        setSnapshotRegionRatio(savedRatio_);
    }

private:
    // Read when the fixture is constructed, before the test body changes anything.
    uint32_t savedTimeout_ = uDownloadTimeout.load();
    float savedRatio_ = snapshotRegionRatio();
};

TEST_F(EngineOptions, EveryIdRefusesAWrongSizeAndKeepsForwardsAndLogsTheRightOne) {
    const auto cases = optionCases();
    // Ids 3 to 45 inclusive make 43 rows.
    ASSERT_EQ(cases.size(), 43u) << "one case per id from 3 to 45";
    OrvaneWbEngineConfig fixedAspect;
    fixedAspect.mode = 1;  // options 7 and 8 need it
    for (const auto& c : cases) {
        const OptionRow* row = findOptionRow(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        SCOPED_TRACE(row->name);
        EngineLogLines all(LS_INFO);
        EngineLogLines warnings(LS_WARNING);
        // A fresh rig per case, so no kept value or recorded call leaks into the next row.
        OptionsRig rig(fixedAspect);
        // Lets the noting controller tag each call with whether it ran on the engine loop's
        // thread.
        rig.controller->onWorkThread = [&rig] { return rig.engine->loop().inSameThread(); };
        // A window makes a render, so render rows can forward as well as keep.
        rig.addWindow();
        // Read before any set, so the kept value can be compared after both the wrong and the
        // right sizes.
        const std::string before = c.kept ? c.kept(rig) : "";

        // Wrong sizes, one byte short and one byte over: nothing kept, forwarded or logged as set.
        std::vector<uint8_t> buffer = c.value;
        // The extra byte keeps the one-over call reading valid memory. The right-size call later
        // ignores it.
        buffer.push_back(0);
        rig.log.clear();
        // For a one-byte flag, the sizes are 0 and 2.
        for (uint32_t size : {uint32_t(c.value.size() - 1), uint32_t(c.value.size() + 1)}) {
            EXPECT_EQ(rig.engine->setOption(c.id, buffer.data(), size), -4) << size;
        }
        // Draining lets any queued work run, so a forward that slipped through would show.
        rig.drain();
        EXPECT_EQ(rig.log.calls(), std::vector<std::string>{});
        // One warning per wrong size, two in all.
        EXPECT_EQ(linesEndingWith(warnings, std::string("COrvaneWbEngineImpl::setOption ") + row->name +
                                                ", invalid param")
                      .size(),
                  2u);
        if (c.kept) {
            EXPECT_EQ(c.kept(rig), before) << "kept after a wrong size";
        }

        // The right size.
        rig.log.clear();
        // The same padded buffer with the exact size: only the first value bytes may be read.
        ASSERT_EQ(rig.engine->setOption(c.id, buffer.data(), static_cast<uint32_t>(c.value.size())), 0);
        rig.drain();
        EXPECT_EQ(rig.log.calls(), c.calls);
        // This logger captures at info level and above, so it also holds the two warnings.
        const auto setLines = all.containing(std::string("COrvaneWbEngineImpl::setOption ") + row->name);
        if (c.line.empty()) {
            EXPECT_EQ(setLines.size(), 2u) << "only the two warnings";
        } else {
            EXPECT_EQ(linesEndingWith(all, "COrvaneWbEngineImpl::setOption " + c.line).size(), 1u);
            EXPECT_EQ(linesEndingWith(warnings, "COrvaneWbEngineImpl::setOption " + c.line).size(), 0u)
                << "an info line";
        }
        if (c.kept) {
            // Guards the table: a row whose value equals the starting one would prove nothing.
            EXPECT_NE(before, c.keptAfter) << "the case must change the kept value";
            EXPECT_EQ(c.kept(rig), c.keptAfter);
        }
    }
}

// Ids outside the table return 0 even with a null buffer, and nothing is forwarded or logged.
TEST_F(EngineOptions, IdsOutsideTheTableAreAcceptedWithoutEffect) {
    OptionsRig rig;
    rig.addWindow();
    rig.log.clear();
    EngineLogLines all(LS_INFO);
    uint32_t value = 7;
    for (uint32_t id : {0u, 1u, 2u, 46u, 1000u}) {
        EXPECT_EQ(rig.engine->setOption(static_cast<OrvaneEngineOptionType>(id), &value, 4), 0) << id;
        EXPECT_EQ(rig.engine->setOption(static_cast<OrvaneEngineOptionType>(id), nullptr, 4), 0) << id;
    }
    rig.drain();
    EXPECT_EQ(rig.log.calls(), std::vector<std::string>{});
    EXPECT_TRUE(all.containing("setOption").empty());
}

// A value of the right size that the option cannot take is refused before anything is kept or
// forwarded: a null buffer, a NaN, infinite or negative size or ratio, a zero stroke limit.
TEST_F(EngineOptions, BadValuesAreRefusedBeforeAnythingIsKeptOrForwarded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        OrvaneEngineOptionType id;
        std::vector<uint8_t> value;  // empty: a null buffer of the row's size
    };
    const std::vector<Bad> bad = {
        {kOptionUIResponse, {}},
        {kOptionPalmEraserConfig, {}},
        {kOptionAspectRatio, bytesOf(Pair{nan, 720})},
        {kOptionAspectRatio, bytesOf(Pair{1280, inf})},
        {kOptionAspectRatio, bytesOf(Pair{-1, 720})},
        {kOptionSnapshotRgnRatio, bytesOf(nan)},
        {kOptionSnapshotRgnRatio, bytesOf(-0.5f)},
        {kOptionHotZoneSize, bytesOf(inf)},
        {kOptionHotZoneSize, bytesOf(-3.0f)},
        {kOptionEraserSize, bytesOf(nan)},
        {kOptionEraserSize, bytesOf(-inf)},
        {kOptionMaxDrawDurationMs, bytesOf<uint32_t>(0)},
        {kOptionMaxPathPointNum, bytesOf<uint32_t>(0)},
    };
    OrvaneWbEngineConfig fixedAspect;
    fixedAspect.mode = 1;
    OptionsRig rig(fixedAspect);
    rig.addWindow();
    // Snapshot of what a new render receives, compared again after the bad values.
    const auto keptBefore = rig.nextRenderCalls();
    const float ratioBefore = snapshotRegionRatio();
    EngineLogLines warnings(LS_WARNING);
    rig.log.clear();
    for (const auto& b : bad) {
        const OptionRow* row = findOptionRow(b.id);
        // The row's own size is used, so each refusal comes from the value and not from the size.
        const uint32_t size = optionSize(row->form);
        EXPECT_EQ(rig.engine->setOption(b.id, b.value.empty() ? nullptr : const_cast<uint8_t*>(b.value.data()), size),
                  -4)
            << row->name;
    }
    rig.drain();
    EXPECT_EQ(rig.log.calls(), std::vector<std::string>{});
    // Exactly one warning per bad value.
    EXPECT_EQ(warnings.containing(", invalid param").size(), bad.size());
    EXPECT_EQ(snapshotRegionRatio(), ratioBefore);
    EXPECT_EQ(rig.nextRenderCalls(), keptBefore) << "nothing kept for a later render";
}

// A flag byte other than 0 and 1 is read as a byte compared with 0: true, logged as 1.
TEST_F(EngineOptions, AnyNonZeroFlagByteIsTrue) {
    OptionsRig rig;
    rig.addWindow();
    EngineLogLines all(LS_INFO);
    rig.log.clear();
    // 0x80 has no low bit set, yet it counts as true, so the engine compares the whole byte with
    // 0.
    uint8_t byte = 0x80;
    ASSERT_EQ(rig.engine->setOption(kOptionEnableEraseTrail, &byte, 1), 0);
    byte = 2;
    ASSERT_EQ(rig.engine->setOption(kOptionCursorPosSync, &byte, 1), 0);
    // Cursor sync forwards to the render first and then to the input controller.
    EXPECT_EQ(rig.log.calls(),
              (std::vector<std::string>{"enableEraseTrail(1)", "enableCursorPosSync(1)", "input.enableCursorSync(1)"}));
    EXPECT_EQ(linesEndingWith(all, "COrvaneWbEngineImpl::setOption kOptionEnableEraseTrail 1").size(), 1u);
}

TEST_F(EngineOptions, AspectRatioAndScalingModeNeedTheFixedAspectMode) {
    OptionsRig rig;  // mode 0
    rig.addWindow();
    rig.log.clear();
    EngineLogLines warnings(LS_WARNING);
    Pair pair{1280, 720};
    int32_t mode = 1;
    // Eight is the size of Pair. In mode 0, the refusal comes from the mode, not the size.
    EXPECT_EQ(rig.engine->setOption(kOptionAspectRatio, &pair, 8), -4);
    EXPECT_EQ(rig.engine->setOption(kOptionWbScalingMode, &mode, 4), -4);
    EXPECT_EQ(rig.log.calls(), std::vector<std::string>{});
    EXPECT_EQ(linesEndingWith(warnings, "COrvaneWbEngineImpl::setOption kOptionAspectRatio, invalid param").size(), 1u);
    EXPECT_EQ(linesEndingWith(warnings, "COrvaneWbEngineImpl::setOption kOptionWbScalingMode, invalid param").size(),
              1u);
}

// Without a window the render rows keep their value for the render made later; rows that need the
// render write no line.
TEST_F(EngineOptions, ValuesSetBeforeAnyWindowReachTheRenderMadeLater) {
    OptionsRig rig;
    EngineLogLines all(LS_INFO);
    uint8_t off = 0, on = 1;
    // This row logs at once without a render, unlike the UI-response row checked below.
    ASSERT_EQ(rig.engine->setOption(kOptionEnableLaserTrail, &off, 1), 0);
    ASSERT_EQ(rig.engine->setOption(kOptionUIResponse, &off, 1), 0);
    OrvanePalmEraserConfig record;
    record.enable = true;
    // Only enable is set. A later render receives both the enable flag and the whole config.
    ASSERT_EQ(rig.engine->setOption(kOptionPalmEraserConfig, &record, sizeof record), 0);
    // A zero width is kept but never handed to a new render, as the check below shows.
    OvRect zeroWidth{1, 2, 0, 50};
    ASSERT_EQ(rig.engine->setOption(kOptionWindowPos, &zeroWidth, sizeof zeroWidth), 0);
    ASSERT_EQ(rig.engine->setOption(kOptionRenderLocal, &on, 1), 0);
    EXPECT_TRUE(all.containing("setOption kOptionUIResponse").empty()) << "needs the render";
    EXPECT_EQ(linesEndingWith(all, "COrvaneWbEngineImpl::setOption kOptionEnableLaserTrail 0").size(), 1u);

    rig.log.clear();
    // Making the render is what delivers the kept values.
    rig.addWindow();
    const auto calls = rig.log.calls();
    EXPECT_EQ(lastNamed(calls, "enableLaserTrail"), "enableLaserTrail(0)");
    EXPECT_EQ(lastNamed(calls, "enableUIResponse"), "enableUIResponse(0)");
    EXPECT_EQ(lastNamed(calls, "enablePalmEraser2"), "enablePalmEraser2(1)");
    EXPECT_EQ(lastNamed(calls, "setPalmEraserConfig"), "setPalmEraserConfig(1,10000,30000,100,200)");
    EXPECT_EQ(lastNamed(calls, "setTextEditOpaque"), "setTextEditOpaque(0)");
    EXPECT_EQ(lastNamed(calls, "setRenderWinPos"), "") << "a width of 0 never reaches a new render";

    // With the render there, the same rectangle is passed whatever its size.
    rig.log.clear();
    // With a render present, the rectangle is forwarded directly, zero width included.
    ASSERT_EQ(rig.engine->setOption(kOptionWindowPos, &zeroWidth, sizeof zeroWidth), 0);
    EXPECT_EQ(rig.log.calls(), std::vector<std::string>{"setRenderWinPos(1,2,0,50)"});
}

// Options 18 and 45 run the controller call on the work thread when the hand-off applies, and on
// the caller's thread with the worker thread off.
TEST_F(EngineOptions, RemoteCursorAndCropSizeFollowTheHandOff) {
    OptionsRig rig;
    rig.controller->onWorkThread = [&rig] { return rig.engine->loop().inSameThread(); };
    uint8_t on = 1, off = 0;
    // Turning the worker thread off makes the controller calls below run on the caller's thread.
    ASSERT_EQ(rig.engine->setOption(kOptionWorkerThread, &off, 1), 0);
    rig.log.clear();
    ASSERT_EQ(rig.engine->setOption(kOptionShowRemoteCursor, &on, 1), 0);
    ASSERT_EQ(rig.engine->setOption(kOptionSyncCropSize, &off, 1), 0);
    EXPECT_EQ(rig.log.calls(),
              (std::vector<std::string>{"controller.showRemoteCursor(1@caller)", "controller.syncCropSize(0@caller)"}));
}

// Rows that need a target stop without it: nothing forwarded and no line; rows that write their
// line without the input controller still write it.
TEST_F(EngineOptions, WithoutAControllerTheRowsThatNeedItWriteNoLine) {
    EngineLogLines all(LS_INFO);
    COrvaneWbEngineImpl engine(1'000'000);  // never initialised: no controller, no input controller
    float hotZone = 5;
    uint8_t on = 1;
    // Each set returns 0 even though its target is missing.
    EXPECT_EQ(engine.setOption(kOptionHotZoneSize, &hotZone, 4), 0);
    EXPECT_EQ(engine.setOption(kOptionEnableTouchScreenMode, &on, 1), 0);
    EXPECT_EQ(engine.setOption(kOptionLocalCursorLabel, &on, 1), 0);
    EXPECT_EQ(engine.setOption(kOptionShowRemoteCursor, &on, 1), 0);
    EXPECT_TRUE(all.containing("kOptionHotZoneSize").empty());
    EXPECT_TRUE(all.containing("kOptionEnableTouchScreenMode").empty());
    EXPECT_TRUE(all.containing("kOptionShowRemoteCursor").empty());
    // This row writes its line before needing the input controller, so the line appears without
    // one.
    EXPECT_EQ(linesEndingWith(all, "COrvaneWbEngineImpl::setOption kOptionLocalCursorLabel 1").size(), 1u);

    float out = -1;
    // Without a controller the getter returns -5 and leaves the buffer as it was.
    EXPECT_EQ(engine.getOption(kOptionHotZoneSize, &out, 4), -5);
    EXPECT_EQ(out, -1.0f) << "left untouched";
}

// The getters against the real controller: sizes other than 4 are refused with the warning, the
// answers are the controller's.
TEST_F(EngineOptions, GettersAnswerWithTheRealControllersValues) {
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine(1'000'000);
    ASSERT_EQ(engine.initialize({}, nullptr, nullptr, &sink), 0);
    EngineLogLines all(LS_INFO);
    // The role is set first so the getter's answer and log line can be checked against it.
    int32_t role = kOrvaneRoleViewer;
    float hotZone = 33.5f;
    ASSERT_EQ(engine.setOption(kOptionUserRole, &role, 4), 0);
    ASSERT_EQ(engine.setOption(kOptionHotZoneSize, &hotZone, 4), 0);

    struct Get {
        OrvaneEngineOptionType id;
        const char* name;
        uint32_t answer;  // the four bytes written
    };
    float expectedHotZone = 0;
    // The expected answer is taken from the controller itself, not assumed from the value set.
    engine.controller()->getHotZoneSize(expectedHotZone);
    uint32_t hotZoneBits = 0;
    // The getter writes four raw bytes, so the float is compared by its bit pattern.
    std::memcpy(&hotZoneBits, &expectedHotZone, 4);
    const std::vector<Get> gets = {
        {kOptionCurrentPageNum, "kOptionCurrentPageNum", engine.controller()->getCurrentPageNum()},
        {kOptionTotalPageNum, "kOptionTotalPageNum", engine.controller()->getTotalPageNum()},
        {kOptionUserRole, "kOptionUserRole", uint32_t(kOrvaneRoleViewer)},
        {kOptionHotZoneSize, "kOptionHotZoneSize", hotZoneBits},
    };
    EXPECT_EQ(expectedHotZone, 33.5f) << "the real controller keeps the hot zone";
    for (const auto& g : gets) {
        SCOPED_TRACE(g.name);
        // A sentinel that shows whether a refused call wrote anything.
        uint32_t out = 0xdeadbeef;
        // A size of 2 is refused with a warning, and nothing is written.
        EXPECT_EQ(engine.getOption(g.id, &out, 2), -4);
        EXPECT_EQ(out, 0xdeadbeefu);
        EXPECT_EQ(linesEndingWith(all, std::string("COrvaneWbEngineImpl::getOption ") + g.name + ", invalid param")
                      .size(),
                  1u);
        // A null buffer of the right size is refused as well.
        EXPECT_EQ(engine.getOption(g.id, nullptr, 4), -4);
        EXPECT_EQ(engine.getOption(g.id, &out, 4), 0);
        EXPECT_EQ(out, g.answer);
    }
    EXPECT_EQ(linesEndingWith(all, "COrvaneWbEngineImpl::getOption kOptionUserRole, role = 2").size(), 1u);
    uint32_t untouched = 77;
    // An id without a getter returns 0 and leaves the buffer untouched.
    EXPECT_EQ(engine.getOption(kOptionUIResponse, &untouched, 4), 0);
    EXPECT_EQ(untouched, 77u);
}

TEST_F(EngineOptions, PageNumbersComeFromTheControllersPages) {
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine(1'000'000);
    ASSERT_EQ(engine.initialize({}, nullptr, nullptr, &sink), 0);
    uint32_t page = 0;
    // A new page on the current document makes two, the second current.
    engine.controller()->getPageId(kOrvaneWbCtrlAddPage, page, true);
    uint32_t current = 0, total = 0;
    ASSERT_EQ(engine.getOption(kOptionCurrentPageNum, &current, 4), 0);
    ASSERT_EQ(engine.getOption(kOptionTotalPageNum, &total, 4), 0);
    EXPECT_EQ(total, 2u);
    // The current page is checked against the controller rather than a fixed number.
    EXPECT_EQ(current, engine.controller()->getCurrentPageNum());
}

}  // namespace
