// Shared pieces of the touch tests: one log that the recording fakes of the input controller, the
// controller, the overlay and the render's overlay refresh all write to, touch events built point by
// point, and a host that feeds them through the exported touch entry point to a render bound to a
// stand-in XComponent.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ace/xcomponent/xcomponent_control.h"
#include "input/tests/NullExternalController.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"
#include "ohos/tests/OverlayTestKit.h"
#include "ohos/tests/XComponentHostKit.h"
#include "undo/tests/NullWbController.h"

namespace touchtest {

// Numbers as people write them: 100, 1.04762.
inline std::string num(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
inline std::string pt(OvPoint p) { return num(p.x) + "," + num(p.y); }
inline std::string rgn(const OvRectRgn& r) {
    return num(r.left) + "," + num(r.top) + "," + num(r.right) + "," + num(r.bottom);
}

class CallLog {
public:
    void add(std::string call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(calls_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

inline std::string idOf(const std::shared_ptr<IOvShapeObj>& shape) { return shape ? shape->getShapeId().id : "-"; }

// The input controller's calls the render makes, by name and arguments. What the selection calls
// return is set by the test; every value it is handed must be finite.
class RecordingInput : public inputtest::NullExternalController {
public:
    explicit RecordingInput(CallLog& log) : log_(log) {}

    std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType type, OvPoint p) override {
        log_.add("start " + std::to_string(type) + " " + pt(p));
        check(p);
        return startResult;
    }
    int onShapeDrawInProgress(OvPoint p, bool addVertex) override {
        log_.add((addVertex ? "vertex " : "move ") + pt(p));
        return check(p);
    }
    int onShapeDrawEnd(OvPoint p) override {
        log_.add("end " + pt(p));
        return check(p);
    }
    int onShapeDrawCancel() override {
        log_.add("cancel");
        return 0;
    }
    int onTextDraw(OvTextFormat, const char*, size_t, OvRect) override {
        log_.add("textDraw");
        return 0;
    }
    int onLaserDraw(OvPoint p, bool clear) override {
        log_.add("laser " + pt(p) + (clear ? " clear" : ""));
        return check(p);
    }
    int onEraserPosDraw(OvPoint p, bool clear) override {
        log_.add("eraserPos " + pt(p) + (clear ? " clear" : ""));
        return check(p);
    }
    std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint p) override {
        log_.add("select " + pt(p));
        check(p);
        return selectResult;
    }
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvPoint from, OvPoint to) override {
        log_.add("selectSegment " + pt(from) + " " + pt(to));
        check(from);
        check(to);
        return segmentResult;
    }
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvRectRgn r) override {
        log_.add("selectRegion " + rgn(r));
        check({r.left, r.top});
        check({r.right, r.bottom});
        return regionResult;
    }
    int onShapeUnselect() override {
        log_.add("unselect");
        return 0;
    }
    int onShapeActionGroupBegin(OrvaneWbDrawEvent event) override {
        log_.add("groupBegin " + std::to_string(event));
        return 0;
    }
    int onShapeMove(OvRectRgn r, std::shared_ptr<IOvShapeObj> shape, std::shared_ptr<std::vector<OvPoint>>) override {
        log_.add("moveShape " + idOf(shape) + " " + rgn(r));
        check({r.left, r.top});
        check({r.right, r.bottom});
        // The shape moves at once, as the work thread may move it before the next step comes.
        if (shape) shape->setShapeRect(r);
        return 0;
    }
    int onShapeRemove(std::shared_ptr<IOvShapeObj> shape) override {
        log_.add("remove " + idOf(shape));
        return 0;
    }
    int onShapeActionGroupEnd(OrvaneWbDrawEvent event) override {
        log_.add("groupEnd " + std::to_string(event));
        return 0;
    }
    int onShapeActionGroupCancel() override {
        log_.add("groupCancel");
        return 0;
    }
    int onShapeClip(OvPoint p) override {
        log_.add("clip " + pt(p));
        return check(p);
    }
    int onShapeClip(OvPoint p, OvPoint previous) override {
        log_.add("clipSegment " + pt(p) + " " + pt(previous));
        check(previous);
        return check(p);
    }
    int onCursorPos(OvPoint p, bool finalState, OrvaneAlign align) override {
        log_.add("cursor " + pt(p) + (finalState ? " final" : "") + (align != kOrvaneAlignLeft ? " aligned" : ""));
        return check(p);
    }
    int onCursorClear(bool force) override {
        log_.add(force ? "cursorClear force" : "cursorClear");
        return 0;
    }

    // The tool the input controller answers; the fixture's setTool reports it too.
    OvWbDrawType getDrawType() override { return static_cast<OvWbDrawType>(tool.load()); }
    std::atomic<int32_t> tool{kOvDrawUnknown};

    std::shared_ptr<IOvShapeObj> startResult;
    std::shared_ptr<IOvShapeObj> selectResult;
    std::vector<std::shared_ptr<IOvShapeObj>> segmentResult;
    std::vector<std::shared_ptr<IOvShapeObj>> regionResult;

private:
    int check(OvPoint p) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "a non-finite point reached the input controller";
        return 0;
    }
    CallLog& log_;
};

// The controller's view steps.
class RecordingController : public undotest::NullWbController {
public:
    explicit RecordingController(CallLog& log) : log_(log) {}
    OrvaneRoleType getUserRole() override { return kOrvaneRoleUser; }
    int moveWhiteboardView(int dx, int dy) override {
        log_.add("view.move " + std::to_string(dx) + "," + std::to_string(dy));
        return 0;
    }
    int scaleWhiteboardView(float factor, OvPoint center) override {
        EXPECT_TRUE(std::isfinite(factor) && factor > 0) << factor;
        log_.add("view.scale " + num(factor) + " @" + pt(center));
        return 0;
    }

private:
    CallLog& log_;
};

// The overlay, recording the calls that change it; queries are not logged.
class RecordingOverlay : public overlaytest::TestOverlay {
public:
    explicit RecordingOverlay(CallLog& log) : log_(log) {}
    // The laser trail's timer calls this overlay's virtual functions: it stops before this part goes.
    ~RecordingOverlay() override { stopLaserTimer(); }
    void onCursorAdded(OrvaneCursor c) override {
        log_.add("overlay.cursorAdded " + c.user.userId + " " + c.name);
        TestOverlay::onCursorAdded(std::move(c));
    }
    void onCursorUpdated(OrvaneCursor c) override {
        log_.add("overlay.cursorUpdated " + c.user.userId);
        TestOverlay::onCursorUpdated(std::move(c));
    }
    void onCursorRemoved(orvane::UserID user) override {
        log_.add("overlay.cursorRemoved " + user.userId);
        TestOverlay::onCursorRemoved(std::move(user));
    }
    void onRemoveAllCursor() override {
        log_.add("overlay.removeAllCursors");
        TestOverlay::onRemoveAllCursor();
    }
    void onSelectObject(std::shared_ptr<IOvShapeObj> shape) override {
        log_.add("overlay.select " + idOf(shape));
        TestOverlay::onSelectObject(std::move(shape));
    }
    void onSelectObjects(std::vector<std::shared_ptr<IOvShapeObj>> shapes) override {
        std::string ids;
        for (const auto& s : shapes) ids += (ids.empty() ? "" : ",") + idOf(s);
        log_.add("overlay.selectList " + ids);
        TestOverlay::onSelectObjects(std::move(shapes));
    }
    void onUnSelectAll() override {
        log_.add("overlay.unselectAll");
        TestOverlay::onUnSelectAll();
    }
    void updateTrackRect(OvRectRgn r, bool hide) override {
        log_.add("overlay.track " + rgn(r) + (hide ? " hide" : ""));
        TestOverlay::updateTrackRect(r, hide);
    }
    void showLaser(bool flag) override {
        log_.add(flag ? "overlay.showLaser" : "overlay.hideLaser");
        TestOverlay::showLaser(flag);
    }
    void onUpdateLaser(OvPoint p) override {
        log_.add("overlay.laser " + pt(p));
        TestOverlay::onUpdateLaser(p);
    }

private:
    CallLog& log_;
};

// The render with its overlay refresh logged (the render thread is not running in these tests).
class TouchRender : public COrvaneWbRenderOhos {
public:
    explicit TouchRender(CallLog& log) : log_(log) {}
    void onLabelUpdate() override { log_.add("refresh"); }
    void enableUIResponse(bool enable) override { log_.add(enable ? "uiResponse on" : "uiResponse off"); }

private:
    CallLog& log_;
};

// One touch point: finger id, type (any value the platform might send), position.
struct Finger {
    int32_t id;
    int32_t type;
    float x, y;
};

// Writes a type value into a point as raw bytes, so values outside the enumeration can be sent.
inline void setType(OH_NativeXComponent_TouchEventType& field, int32_t type) {
    static_assert(sizeof field == sizeof type);
    std::memcpy(&field, &type, sizeof type);
}

inline OH_NativeXComponent_TouchEvent touchEvent(std::initializer_list<Finger> fingers) {
    OH_NativeXComponent_TouchEvent event{};
    for (const Finger& f : fingers) {
        if (event.numPoints == OH_MAX_TOUCH_POINTS_NUMBER) break;
        OH_NativeXComponent_TouchPoint& p = event.touchPoints[event.numPoints++];
        p.id = f.id;
        setType(p.type, f.type);
        p.x = p.screenX = f.x;
        p.y = p.screenY = f.y;
        p.isPressed = f.type != OH_NATIVEXCOMPONENT_UP && f.type != OH_NATIVEXCOMPONENT_CANCEL;
    }
    if (event.numPoints > 0) {
        event.id = event.touchPoints[0].id;
        setType(event.type, fingers.begin()->type);
        event.x = event.touchPoints[0].x;
        event.y = event.touchPoints[0].y;
    }
    return event;
}

constexpr auto kDown = OH_NATIVEXCOMPONENT_DOWN;
constexpr auto kUp = OH_NATIVEXCOMPONENT_UP;
constexpr auto kMove = OH_NATIVEXCOMPONENT_MOVE;
constexpr auto kCancel = OH_NATIVEXCOMPONENT_CANCEL;

// A render with recording fakes, bound to a stand-in XComponent whose touches the test fires
// through the host's entry point, as the platform does on the UI thread.
class TouchFixture : public ::testing::Test {
public:
    void SetUp() override {
        host.init();
        view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(kId);
        ASSERT_NE(view, nullptr);
        render->setController(controller);
        render->setExternalController(input);
        render->setRenderSize(320, 240);
        view->setWbRender(render);
    }
    void TearDown() override {
        view->setWbRender(nullptr);
        render->setLabelRender(nullptr);
        render->setExternalController(nullptr);
        render->setController(nullptr);
        OrvaneWbRenderMgrOhos::instance()->disposeXComponentView(kId);
    }

    // Fires the event through the touch entry point and returns what it led to.
    void fire(const OH_NativeXComponent_TouchEvent& event) {
        zv::platform::queueTouchEvent(host.component, event);
        ASSERT_TRUE(zv::platform::fireTouchEvent(host.component, host.window));
    }
    void fire(std::initializer_list<Finger> fingers) { fire(touchEvent(fingers)); }
    std::vector<std::string> fireAll(const std::vector<OH_NativeXComponent_TouchEvent>& events) {
        for (const auto& e : events) fire(e);
        return log.take();
    }
    void useOverlay() {
        render->setLabelRender(&overlay);
        log.take();
    }
    void setTool(int32_t type) {
        input->tool = type;
        render->onShapeDrawTypeChanged(static_cast<OvWbDrawType>(type));
        log.take();
    }

    static constexpr const char* kId = "touch-wb";
    CallLog log;
    xctest::HostComponent host{kId, 320, 240};
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>(log);
    std::shared_ptr<RecordingInput> input = std::make_shared<RecordingInput>(log);
    RecordingOverlay overlay{log};
    std::shared_ptr<TouchRender> render = std::make_shared<TouchRender>(log);
    std::shared_ptr<COrvaneWbXComponentView> view;
};

}  // namespace touchtest
