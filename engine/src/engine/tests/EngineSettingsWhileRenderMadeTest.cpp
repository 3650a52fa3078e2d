// A render setting changed while the window's render is being made: the factory has made the
// render, and while the engine configures it, a setter runs on another thread and returns (so the
// value is in neither the settings the render was made and configured with, nor a render the
// setter could find). The render the engine then
// keeps must hold that setting, whether the render is made on the host's thread (worker-thread
// option off) or on the work thread (on). One row per render setting: every option the engine
// keeps for its render, and the two controller reports that change one.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "controller/tests/Watchdog.h"
#include "engine/tests/OptionTestKit.h"

namespace {

using namespace enginetest;

struct SettingCase {
    const char* name;
    std::function<void(OrvaneWbEngineConfig&)> configure;  // null: the default configuration
    std::function<void(COrvaneWbEngineImpl&)> set;
    // What the kept render shows of it: its last call of a name, or a switch it was made with.
    std::function<std::string(RecordingRender&)> shown;
    std::string expected;
};

std::function<void(COrvaneWbEngineImpl&)> option(OrvaneEngineOptionType id, std::vector<uint8_t> value) {
    return [id, value](COrvaneWbEngineImpl& engine) {
        std::vector<uint8_t> bytes = value;
        ASSERT_EQ(engine.setOption(id, bytes.data(), static_cast<uint32_t>(bytes.size())), 0) << id;
    };
}
// The worker-thread option, set before the first window.
void setWorkerThread(OptionsRig& rig, bool on) {
    uint8_t worker = on ? 1 : 0;
    ASSERT_EQ(rig.engine->setOption(kOptionWorkerThread, &worker, 1), 0);
}
// The first render's configuration waits until set, on a thread of its own, has returned; ran
// tells whether it did.
void setDuringFirstConfiguration(OptionsRig& rig, std::function<void()> set, bool& ran) {
    rig.renders->duringConfiguration = [&ran, set = std::move(set)] {
        if (ran) return;
        ran = true;
        std::thread setter(set);
        setter.join();
    };
}
std::function<std::string(RecordingRender&)> lastCall(const std::string& name) {
    return [name](RecordingRender& render) { return render.lastOwnCall(name); };
}
std::function<std::string(RecordingRender&)> made(uint8_t OrvaneWbRenderProp::*byte) {
    return [byte](RecordingRender& render) { return std::to_string(render.prop().*byte); };
}

std::vector<SettingCase> settingCases() {
    struct Pair {
        float a, b;
    };
    struct Uints {
        uint32_t a, b;
    };
    const OrvanePalmEraserConfig record = palmEraserRecord();
    const auto fixedAspect = [](OrvaneWbEngineConfig& config) { config.mode = 1; };
    const auto awaitingPeers = [](OrvaneWbEngineConfig& config) { config.ratioMode = 3; };
    // Each value differs from what a render is made with by default.
    return {
        {"kOptionUIResponse", {}, option(kOptionUIResponse, flagBytes(0)), lastCall("enableUIResponse"),
         "enableUIResponse(0)"},
        {"kOptionAspectRatio", fixedAspect, option(kOptionAspectRatio, bytesOf(Pair{1280.7f, 720.2f})),
         lastCall("setLimitSize"), "setLimitSize(1280,720)"},
        {"kOptionRenderLocal", {}, option(kOptionRenderLocal, flagBytes(1)), lastCall("setTextEditOpaque"),
         "setTextEditOpaque(0)"},
        {"kOptionWindowPos", {}, option(kOptionWindowPos, bytesOf(OvRect{5, 6, 300, 200})),
         lastCall("setRenderWinPos"), "setRenderWinPos(5,6,300,200)"},
        {"kOptionWbRatioMode", {}, option(kOptionWbRatioMode, bytesOf<uint32_t>(3)), made(&OrvaneWbRenderProp::visible),
         "0"},
        {"kOptionScaleMoveGesture", {}, option(kOptionScaleMoveGesture, flagBytes(0)),
         lastCall("enableScaleMoveGesture"), "enableScaleMoveGesture(0)"},
        {"kOptionCursorPosSync", {}, option(kOptionCursorPosSync, flagBytes(1)), lastCall("enableCursorPosSync"),
         "enableCursorPosSync(1)"},
        {"kOptionUIEventForward", {}, option(kOptionUIEventForward, flagBytes(1)), lastCall("enableForwardEvent"),
         "enableForwardEvent(1)"},
        {"kOptionLabelAttr", {}, option(kOptionLabelAttr, bytesOf(Uints{7, 9})), lastCall("setLabelAttr"),
         "setLabelAttr(7,9)"},
        {"kOptionExtView", {}, option(kOptionExtView, flagBytes(1)), made(&OrvaneWbRenderProp::extView), "1"},
        {"kOptionEnableMultiSelect", {}, option(kOptionEnableMultiSelect, flagBytes(0)), lastCall("enableMultiSelect"),
         "enableMultiSelect(0)"},
        {"kOptionEnableAutoTrackingWindow", {}, option(kOptionEnableAutoTrackingWindow, flagBytes(0)),
         made(&OrvaneWbRenderProp::autoTrackingWindow), "0"},
        {"kOptionEnableLaserTrail", {}, option(kOptionEnableLaserTrail, flagBytes(0)), lastCall("enableLaserTrail"),
         "enableLaserTrail(0)"},
        {"kOptionEnableEraseTrail", {}, option(kOptionEnableEraseTrail, flagBytes(1)), lastCall("enableEraseTrail"),
         "enableEraseTrail(1)"},
        {"kOptionEnableRenderThread", {}, option(kOptionEnableRenderThread, flagBytes(1)),
         made(&OrvaneWbRenderProp::renderThread), "1"},
        {"kOptionEnablePalmEraser2", {}, option(kOptionEnablePalmEraser2, flagBytes(1)), lastCall("enablePalmEraser2"),
         "enablePalmEraser2(1)"},
        {"kOptionPalmEraserConfig", {}, option(kOptionPalmEraserConfig, bytesOf(record)),
         lastCall("setPalmEraserConfig"), "setPalmEraserConfig(1,1,2,50,150)"},
        {"onVisionLimited", {}, [](COrvaneWbEngineImpl& engine) { engine.onVisionLimited(800, 600); },
         lastCall("setLimitSize"), "setLimitSize(800,600)"},
        {"onAspectRatioSynced", awaitingPeers, [](COrvaneWbEngineImpl& engine) { engine.onAspectRatioSynced(); },
         made(&OrvaneWbRenderProp::visible), "1"},
    };
}

TEST(EngineSettingsWhileRenderMade, ASettingMadeWhileTheRenderIsMadeReachesTheKeptRender) {
    ctltest::Watchdog watchdog("EngineSettingsWhileRenderMade");
    for (const bool workerThread : {false, true}) {
        for (const SettingCase& c : settingCases()) {
            SCOPED_TRACE(std::string(c.name) + (workerThread ? ", worker thread on" : ", worker thread off"));
            OrvaneWbEngineConfig config;
            if (c.configure) c.configure(config);
            OptionsRig rig(config);
            ASSERT_NO_FATAL_FAILURE(setWorkerThread(rig, workerThread));
            bool setterRan = false;
            setDuringFirstConfiguration(rig, [&] { c.set(*rig.engine); }, setterRan);
            rig.addWindow();  // made on this thread (option off) or on the work thread (on), then drained
            ASSERT_TRUE(setterRan);

            const std::vector<RecordingRender*> live = rig.renders->live();
            ASSERT_EQ(live.size(), 1u) << "one render kept, any other destroyed";
            EXPECT_EQ(c.shown(*live.front()), c.expected);
            EXPECT_TRUE(rig.engine->isRenderExist());
            watchdog.progressed();
        }
    }
}

// While the engine applies an owed call to the render being made, setters on other threads wait
// for the render to be stored; one made from inside that call, on the same thread (as a host would
// from a report the call led to), must not wait for itself: its call is owed and applied in turn.
TEST(EngineSettingsWhileRenderMade, ASettingMadeFromInsideAnOwedCallReachesTheRender) {
    ctltest::Watchdog watchdog("EngineSettingsWhileRenderMade");
    for (const bool workerThread : {false, true}) {
        SCOPED_TRACE(workerThread ? "worker thread on" : "worker thread off");
        OptionsRig rig;
        ASSERT_NO_FATAL_FAILURE(setWorkerThread(rig, workerThread));
        bool setterRan = false;
        setDuringFirstConfiguration(rig, [&] { option(kOptionEnableEraseTrail, flagBytes(1))(*rig.engine); },
                                    setterRan);
        bool nestedRan = false;
        rig.log.setOnAdd([&](const std::string& call) {
            // The owed call, applied after the configuration's enableEraseTrail(0).
            if (call != "enableEraseTrail(1)" || nestedRan) return;
            nestedRan = true;
            option(kOptionEnableLaserTrail, flagBytes(0))(*rig.engine);
        });
        rig.addWindow();
        ASSERT_TRUE(nestedRan);

        const std::vector<RecordingRender*> live = rig.renders->live();
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live.front()->lastOwnCall("enableEraseTrail"), "enableEraseTrail(1)");
        EXPECT_EQ(live.front()->lastOwnCall("enableLaserTrail"), "enableLaserTrail(0)");
        rig.log.setOnAdd({});
        watchdog.progressed();
    }
}

}  // namespace
