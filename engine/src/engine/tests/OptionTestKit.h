// The engine's option tests: one call log shared by a recording render, a controller that notes
// the option calls it gets ("controller.setUserRole(2)") and a real input controller that notes
// them too ("input.enableCursorSync(1)"), so the order of the forwarded calls across the three
// shows; and a rig of an engine with all three.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineOptionTable.h"
#include "engine/tests/EngineViewTestKit.h"
#include "input/COrvaneWbExternalControllerImpl.h"

namespace enginetest {

inline std::string flagText(bool on) { return on ? "1" : "0"; }

// A real input controller that first notes each option call in the shared log.
class RecordingInputController : public COrvaneWbExternalControllerImpl {
public:
    RecordingInputController(std::shared_ptr<const InputClock> clock, RenderLog& log)
        : COrvaneWbExternalControllerImpl(std::move(clock)), log_(log) {}

    int enableCursorSync(bool on) override {
        return noted("enableCursorSync", flagText(on), [&] { return Base::enableCursorSync(on); });
    }
    int enableLocalCursorLabel(bool on) override {
        return noted("enableLocalCursorLabel", flagText(on), [&] { return Base::enableLocalCursorLabel(on); });
    }
    int enableCursorSyncFinalOnly(bool on) override {
        return noted("enableCursorSyncFinalOnly", flagText(on), [&] { return Base::enableCursorSyncFinalOnly(on); });
    }
    int enableDrawSyncFinalOnly(bool on) override {
        return noted("enableDrawSyncFinalOnly", flagText(on), [&] { return Base::enableDrawSyncFinalOnly(on); });
    }
    int enableMovePosSync(bool on) override {
        return noted("enableMovePosSync", flagText(on), [&] { return Base::enableMovePosSync(on); });
    }
    int enableMultiSelect(bool on) override {
        return noted("enableMultiSelect", flagText(on), [&] { return Base::enableMultiSelect(on); });
    }
    int enableShowSelectLabel(bool on) override {
        return noted("enableShowSelectLabel", flagText(on), [&] { return Base::enableShowSelectLabel(on); });
    }
    int enableTouchScreenMode(bool on) override {
        return noted("enableTouchScreenMode", flagText(on), [&] { return Base::enableTouchScreenMode(on); });
    }
    int enableLowRefreshRate(bool on) override {
        return noted("enableLowRefreshRate", flagText(on), [&] { return Base::enableLowRefreshRate(on); });
    }
    int setMaxDrawDuration(uint32_t ms) override {
        return noted("setMaxDrawDuration", std::to_string(ms), [&] { return Base::setMaxDrawDuration(ms); });
    }
    int setMaxPathPointNum(uint32_t count) override {
        return noted("setMaxPathPointNum", std::to_string(count), [&] { return Base::setMaxPathPointNum(count); });
    }
    int setEraserSize(float size) override {
        return noted("setEraserSize", numberText(size), [&] { return Base::setEraserSize(size); });
    }

private:
    using Base = COrvaneWbExternalControllerImpl;
    template <class Fn>
    int noted(const std::string& name, const std::string& args, Fn&& call) {
        log_.add("input." + name + "(" + args + ")");
        return call();
    }
    RenderLog& log_;
};

// A controller that notes the option calls in the shared log and answers the option getters.
class OptionsWbController : public ViewWbController {
public:
    explicit OptionsWbController(RenderLog& log) : log_(log) {}

    void setUserRole(OrvaneRoleType r) override { add("setUserRole", std::to_string(r)); }
    void setBgRenderMode(OrvaneBGRenderMode m) override { add("setBgRenderMode", std::to_string(m)); }
    int setWhiteboardAspectRatio(float w, float h) override {
        return add("setWhiteboardAspectRatio", numberText(w) + "," + numberText(h));
    }
    int setWhiteboardScalingMode(OrvaneWbScalingMode m) override {
        return add("setWhiteboardScalingMode", std::to_string(m));
    }
    int setWhiteboardHFlip(bool on) override { return add("setWhiteboardHFlip", flagText(on)); }
    void enableLocalDrawMode(bool on) override { add("enableLocalDrawMode", flagText(on)); }
    int setWhiteboardEnableZoom(bool on) override { return add("setWhiteboardEnableZoom", flagText(on)); }
    int setWhiteboardAspectSizeMode(OrvaneWbRatioMode m) override {
        return add("setWhiteboardAspectSizeMode", std::to_string(m));
    }
    void showDraws(bool on) override { add("showDraws", flagText(on)); }
    void setWindowShared(bool on) override { add("setWindowShared", flagText(on)); }
    void enableScaleMoveGesture(bool on) override { add("enableScaleMoveGesture", flagText(on)); }
    void showRemoteCursor(bool on) override { add("showRemoteCursor", flagText(on) + "@" + where()); }
    int setWhiteboardScalingBase(OrvaneWbScalingBase b) override {
        return add("setWhiteboardScalingBase", std::to_string(b));
    }
    void setHotZoneSize(float size) override { add("setHotZoneSize", numberText(size)); }
    void setTouchPointSize(uint32_t size) override { add("setTouchPointSize", std::to_string(size)); }
    void syncCropSize(bool on) override { add("syncCropSize", flagText(on) + "@" + where()); }
    int setVisionMsg(const std::string& msg) override { return add("setVisionMsg", msg); }

    // Set before the calls: tells whether a call runs on the engine's work thread.
    std::function<bool()> onWorkThread;

private:
    std::string where() const { return onWorkThread && onWorkThread() ? "work" : "caller"; }
    int add(const std::string& name, const std::string& args) {
        log_.add("controller." + name + "(" + args + ")");
        return 0;
    }
    RenderLog& log_;
};

// An engine with the noting controller, the noting input controller and the recording render.
struct OptionsRig {
    std::shared_ptr<RenderRecorder> renders = std::make_shared<RenderRecorder>();
    RenderLog& log = renders->log;
    std::shared_ptr<OptionsWbController> controller = std::make_shared<OptionsWbController>(renders->log);
    std::shared_ptr<RecordingInputController> input;
    RecordingEngineSink sink;
    std::unique_ptr<COrvaneWbEngineImpl> engine;

    explicit OptionsRig(OrvaneWbEngineConfig config = {}) {
        engine = std::make_unique<COrvaneWbEngineImpl>(1'000'000, messagingFactory(controller));
        engine->setRenderFactory(renders->factory());
        engine->setInputControllerFactory([this](std::shared_ptr<const InputClock> clock) {
            input = std::make_shared<RecordingInputController>(std::move(clock), log);
            return input;
        });
        EXPECT_EQ(engine->initialize(config, nullptr, nullptr, &sink), 0);
        log.clear();  // the set-up's own calls
    }
    void drain() { ASSERT_EQ(engine->loop().sync([] {}), 0); }
    void addWindow() {
        ASSERT_EQ(engine->addWhiteBoardView("xc-options"), 0);
        drain();
    }
    void removeWindow() {
        ASSERT_EQ(engine->removeWhiteBoardView("xc-options"), 0);
        drain();
    }
    // Makes a new render for the window and returns the calls it was configured with.
    std::vector<std::string> nextRenderCalls() {
        removeWindow();
        log.clear();
        addWindow();
        return log.calls();
    }
};

// The bytes of a value as the host passes it.
template <class T>
std::vector<uint8_t> bytesOf(const T& value) {
    std::vector<uint8_t> out(sizeof value);
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}
inline std::vector<uint8_t> flagBytes(uint8_t byte) { return {byte}; }
// A palm-eraser record whose every field differs from the default one
// ("setPalmEraserConfig(1,1,2,50,150)").
inline OrvanePalmEraserConfig palmEraserRecord() {
    OrvanePalmEraserConfig record;
    record.enable = true;
    record.value1 = 1;
    record.value2 = 2;
    record.smallEraserSize = 50;
    record.largeEraserSize = 150;
    return record;
}

}  // namespace enginetest
