// The engine's view tests: a controller that notes the view, vision and file-type calls with their
// arguments and thread, and a rig of an engine with that controller, a recording sink and the
// recording render behind the render seam.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/tests/MessagingWbController.h"
#include "engine/tests/RecordingRender.h"

namespace enginetest {

// Each override records one text note and answers with `answer`. Float arguments go through
// numberText and int arguments through std::to_string, so a note shows exactly the numbers the
// engine passed.
class ViewWbController : public MessagingWbController {
public:
    int setWhiteboardZoomScale(float s) override { return noted("setWhiteboardZoomScale(" + n(s) + ")"); }
    int setWhiteboardZoomScaleWithCenterTranslate(float s, float x, float y) override {
        return noted("setWhiteboardZoomScaleWithCenterTranslate(" + n(s) + "," + n(x) + "," + n(y) + ")");
    }
    int setWhiteboardViewSize(OvSize size) override {
        return noted("setWhiteboardViewSize(" + n(size.width) + "," + n(size.height) + ")");
    }
    // Takes ints, so the note shows the engine's float-to-int conversion (truncation, NaN to 0,
    // saturation at the limits).
    int moveWhiteboardView(int dx, int dy) override {
        return noted("moveWhiteboardView(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
    }
    int scaleWhiteboardView(float f, OvPoint c) override {
        return noted("scaleWhiteboardView(" + n(f) + "," + n(c.x) + "," + n(c.y) + ")");
    }
    int focusWhiteboardView(float x, float y) override {
        return noted("focusWhiteboardView(" + n(x) + "," + n(y) + ")");
    }
    int resetWhiteboardToInitPos() override { return noted("resetWhiteboardToInitPos()"); }
    int setWhiteboardMinScale(float s) override { return noted("setWhiteboardMinScale(" + n(s) + ")"); }
    int setWhiteboardMaxScale(float s) override { return noted("setWhiteboardMaxScale(" + n(s) + ")"); }
    int setViewBaseScale(float s) override { return noted("setViewBaseScale(" + n(s) + ")"); }
    int setViewBaseScaleWithTranslate(float s, float x, float y) override {
        return noted("setViewBaseScaleWithTranslate(" + n(s) + "," + n(x) + "," + n(y) + ")");
    }
    int setViewBaseMinScale(float f) override { return noted("setViewBaseMinScale(" + n(f) + ")"); }
    int setViewBaseMaxScale(float f) override { return noted("setViewBaseMaxScale(" + n(f) + ")"); }
    // The controller's scale is an OvPoint pair. It is written only when writesScale is set;
    // otherwise it is left as the engine passed it, which lets tests see what the engine sends
    // when the pair goes unwritten. The offset and size are always written.
    int getWhiteboardViewInfo(OvPoint& offset, OvSize& size, OvPoint& scale) override {
        offset = {3, 4};
        size = {640, 480};
        if (writesScale) scale = {1.5f, 2.5f};
        return noted("getWhiteboardViewInfo()");
    }
    // Fixed range, always written, so callers can check that it comes through.
    int getWhiteboardScaleRange(float& min, float& max) override {
        min = 0.25f;
        max = 4.0f;
        return noted("getWhiteboardScaleRange()");
    }
    // Always writes position {7,8}; the pair follows the same writesScale rule as
    // getWhiteboardViewInfo.
    int getWhiteboardInitPos(OvPoint& position, OvPoint& scale) override {
        position = {7, 8};
        if (writesScale) scale = {0.75f, 0.5f};
        return noted("getWhiteboardInitPos()");
    }
    int getViewBaseScaleRange(float& min, float& max) override {
        min = 0.5f;
        max = 2.0f;
        return noted("getViewBaseScaleRange()");
    }
    int startVisionShare() override { return noted("startVisionShare()"); }
    int stopVisionShare() override { return noted("stopVisionShare()"); }
    int startVisionFollow() override { return noted("startVisionFollow()"); }
    int stopVisionFollow() override { return noted("stopVisionFollow()"); }
    // std::to_string on a bool prints 1 or 0.
    int sendVisionResourceInfo(bool final) override {
        return noted("sendVisionResourceInfo(" + std::to_string(final) + ")");
    }
    // Read by the engine when a surface becomes ready, to decide whether the render is opaque;
    // atomic because the test sets it from another thread.
    OrvaneWhiteboardFileType getCurrentFileType() override { return fileType.load(); }

    // Set before the engine runs.
    int answer = 0;           // what every view operation answers
    // False makes getWhiteboardViewInfo and getWhiteboardInitPos leave the scale pair unwritten.
    bool writesScale = true;  // whether the getters write the scale pair
    // Holds the document type; 0 until a test sets it.
    std::atomic<OrvaneWhiteboardFileType> fileType{0};

private:
    // Formats floats in the shortest form the tests write out, such as 1.5 or 640.9.
    static std::string n(float value) { return numberText(value); }
    // Records the note (the base class keeps the thread too), then returns the shared answer, so
    // every view operation answers alike.
    int noted(const std::string& text) {
        note(text);
        return answer;
    }
};

// Members are destroyed in reverse order, so the engine goes first, before the sink, the render
// recorder and the controller it refers to.
struct ViewRig {
    std::shared_ptr<ViewWbController> controller = std::make_shared<ViewWbController>();
    std::shared_ptr<RenderRecorder> renders = std::make_shared<RenderRecorder>();
    RecordingEngineSink sink;
    std::unique_ptr<COrvaneWbEngineImpl> engine;

    // The controller is injected through the messaging factory, and the render factory is set
    // before initialize. The optional proxy must outlive the rig.
    explicit ViewRig(OrvaneWbEngineConfig config = {}, IOrvaneRenderProxy* renderProxy = nullptr) {
        engine = std::make_unique<COrvaneWbEngineImpl>(1'000'000, messagingFactory(controller));
        engine->setRenderFactory(renders->factory());
        EXPECT_EQ(engine->initialize(config, nullptr, renderProxy, &sink), 0);
    }
    // Blocks until every task queued on the work loop before it has run.
    void drain() {
        // The work loop runs tasks in order, so once an empty task has run, every task queued
        // before it has run too. Here ASSERT returns only from drain.
        ASSERT_EQ(engine->loop().sync([] {}), 0);
    }
    // Adds the window and waits for its render.
    void addWindow(const std::string& id) {
        // addWhiteBoardView returns before the render is made on the work thread, so drain waits
        // for it.
        ASSERT_EQ(engine->addWhiteBoardView(id), 0);
        drain();
    }
};

}  // namespace enginetest
