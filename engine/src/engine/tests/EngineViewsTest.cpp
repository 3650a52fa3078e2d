// The engine's window and render: the configuration a new render receives, the factory's switches,
// adding and removing the window, the surface relay, the opaque rule and the render side of the
// controller's notifications, all against the recording render.
#include <gtest/gtest.h>

#include "engine/tests/EngineViewTestKit.h"
#include "foundation/IOrvaneRenderProxy.h"

namespace {

using enginetest::RecordingRender;
using enginetest::ViewRig;

// The settings each new render receives after its binding, in this order, as a default
// configuration gives them.
const std::vector<std::string> kReplayedSettings = {
    "enableUIResponse(1)",  "enableScaleMoveGesture(1)", "enableCursorPosSync(0)", "enableForwardEvent(0)",
    "enableMultiSelect(1)", "setLabelAttr(16,2)",        "enableLaserTrail(1)",    "enableEraseTrail(0)"};

// `a` is taken by value, so the caller's vector is untouched and the joined vector is returned.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EngineViews, ANewRenderGetsTheBindingAndEverySettingInOrder) {
    // Only this variable's address is used: it is compared through pointerText.
    int viewProxySentinel = 0;  // the render is given the proxy's view proxy as it is, never used here
    struct Case {
        const char* name;
        bool renderLocal;
        uint32_t ratioMode;
        bool withProxy;
        std::vector<std::string> tail;
    };
    const std::vector<Case> cases = {
        {"plain",
         false,
         0,
         false,
         {"setTextEditOpaque(1)", "enablePalmEraser2(0)", "setPalmEraserConfig(0,10000,30000,100,200)"}},
        {"local rendering, fixed limit, render proxy",
         true,
         4,
         true,
         {"setTextEditOpaque(0)", "enablePalmEraser2(0)", "setPalmEraserConfig(0,10000,30000,100,200)",
          "setViewProxy(" + RecordingRender::pointerText(&viewProxySentinel) + ")", "setLimitSize(1280,720)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvaneWbEngineConfig config;
        config.id = "wb-7";
        config.renderLocal = c.renderLocal;
        config.ratioMode = c.ratioMode;
        config.width = 1280.9f;
        config.height = 720.0f;
        // Declared before the rig, so it is destroyed after the rig's engine.
        std::unique_ptr<IOrvaneRenderProxy> proxy(c.withProxy ? createOrvaneWbRenderProxy("", "") : nullptr);
        if (proxy) proxy->setProxyObj(reinterpret_cast<IOrvaneViewProxy*>(&viewProxySentinel));
        ViewRig rig(config, proxy.get());
        rig.addWindow("xc-1");
        const auto expected = concat(
            concat({"setWhiteboardId(wb-7)", "setController(set)", "setExternalController(set)"}, kReplayedSettings),
            c.tail);
        EXPECT_EQ(rig.renders->log.calls(), expected);
        // The controller hears of the render once it is configured.
        const auto calls = rig.controller->calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().name, "onRenderStatus");
        EXPECT_TRUE(calls.back().nonNull);
    }
}

// A string id gives handleIsId 1, with the id as the handle; a pointer gives handleIsId 0, with
// the pointer's text as the handle. opaque and extView follow the configuration. Visible, window
// tracking and the callback are set, and renderThread is 0, for both forms.
TEST(EngineViews, TheFactoryGetsTheWindowAndTheSwitches) {
    OrvaneWbEngineConfig config;
    config.opaque = true;
    config.extView = true;
    ViewRig rig(config);
    rig.addWindow("xc-1");
    // The first window is removed first, because a second add would be refused with -2.
    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    int node = 0;
    ASSERT_EQ(rig.engine->addWhiteBoardView(static_cast<void*>(&node)), 0);
    rig.drain();

    const auto made = rig.renders->creations();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].handle, "xc-1");
    EXPECT_EQ(made[0].prop.handleIsId, 1);
    EXPECT_EQ(made[1].handle, RecordingRender::pointerText(&node));
    EXPECT_EQ(made[1].prop.handleIsId, 0);
    for (const auto& creation : made) {
        EXPECT_EQ(creation.prop.opaque, 1);
        EXPECT_EQ(creation.prop.extView, 1);
        EXPECT_EQ(creation.prop.visible, 1);
        EXPECT_EQ(creation.prop.autoTrackingWindow, 1);
        EXPECT_EQ(creation.prop.renderThread, 0);
        EXPECT_TRUE(creation.callbackSet);
    }
}

// With ratio mode 3, a render made before onAspectRatioSynced starts invisible, and one made after
// it starts visible.
TEST(EngineViews, RatioModeThreeStartsInvisibleUntilTheAspectRatioIsSynced) {
    OrvaneWbEngineConfig config;
    config.ratioMode = 3;
    ViewRig rig(config);
    rig.addWindow("xc-1");
    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    rig.engine->onAspectRatioSynced();
    rig.addWindow("xc-1");
    const auto made = rig.renders->creations();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].prop.visible, 0);
    EXPECT_EQ(made[1].prop.visible, 1);
}

// While a window is kept, both forms of add return -2, and no second render is made. Once it is
// removed, a new id is taken.
TEST(EngineViews, ASecondWindowIsRefusedNamingTheKeptOne) {
    ViewRig rig;
    EngineLogLines log(LS_ERROR);
    rig.addWindow("xc-1");
    EXPECT_EQ(rig.engine->addWhiteBoardView("xc-2"), -2);
    int node = 0;
    EXPECT_EQ(rig.engine->addWhiteBoardView(static_cast<void*>(&node)), -2);
    rig.drain();
    EXPECT_EQ(rig.renders->created(), 1);
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::addWhiteBoardView failed. already added view xc-1").size(), 1u);
    // The pointer form names the kept window by its handle: the id's characters.
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::addWhiteBoardView failed. already added view 0x").size(), 1u);

    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    rig.addWindow("xc-2");
    EXPECT_EQ(rig.renders->created(), 2);
}

// A wrong id, an empty id and a different pointer all return -2, and the render gets neither
// uninit nor destroy. Only the string id's failure line is checked. The right id then
// uninitialises and destroys the render in that order, and the controller hears onRenderStatus
// with null.
TEST(EngineViews, AWrongIdKeepsTheWindowAndItsRender) {
    ViewRig rig;
    EngineLogLines log(LS_ERROR);
    rig.addWindow("xc-1");
    rig.renders->log.clear();
    int other = 0;
    EXPECT_EQ(rig.engine->removeWhiteBoardView("xc-2"), -2);
    EXPECT_EQ(rig.engine->removeWhiteBoardView(""), -2);
    EXPECT_EQ(rig.engine->removeWhiteBoardView(static_cast<void*>(&other)), -2);
    rig.drain();
    EXPECT_TRUE(rig.renders->log.calls().empty()) << "neither uninit nor destroyed";
    EXPECT_TRUE(rig.engine->isWindowExist());
    EXPECT_TRUE(rig.engine->isRenderExist());
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::removeWhiteBoardView invalid window xc-2").size(), 1u);

    rig.controller->clearNotes();
    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    rig.drain();
    EXPECT_EQ(rig.renders->log.calls(), (std::vector<std::string>{"uninit()", "destroy()"}));
    EXPECT_FALSE(rig.engine->isWindowExist());
    EXPECT_FALSE(rig.engine->isRenderExist());
    EXPECT_FALSE(rig.controller->calls().back().nonNull) << "onRenderStatus(false) on release";
}

// With no window at all, an empty id is refused with -2; it does remove a window added by pointer.
// A null pointer is refused with -4.
TEST(EngineViews, AnEmptyIdRemovesAWindowAddedByHandleOnly) {
    ViewRig rig;
    EXPECT_EQ(rig.engine->removeWhiteBoardView(""), -2) << "no window at all";
    int node = 0;
    ASSERT_EQ(rig.engine->addWhiteBoardView(static_cast<void*>(&node)), 0);
    rig.drain();
    EXPECT_EQ(rig.engine->removeWhiteBoardView(""), 0);
    rig.drain();
    EXPECT_EQ(rig.renders->destroyed(), 1);
    EXPECT_EQ(rig.engine->addWhiteBoardView(nullptr), -4);
}

// With the worker thread off, the render is made on the calling thread, so the -3 failure comes
// back to the caller. The window stays added without a render, so a second add is still refused
// with -2.
TEST(EngineViews, AFailedCreationKeepsTheWindowAdded) {
    ViewRig rig;
    EngineLogLines log(LS_ERROR);
    rig.renders->failCreation = true;
    rig.engine->setWorkerThreadEnabled(false);  // created on this thread, so the result comes back
    EXPECT_EQ(rig.engine->addWhiteBoardView("xc-1"), -3);
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::createWhiteboardRender create render fail").size(), 1u);
    EXPECT_TRUE(rig.engine->isWindowExist());
    EXPECT_FALSE(rig.engine->isRenderExist());
    EXPECT_EQ(rig.engine->addWhiteBoardView("xc-2"), -2);
}

// No render factory is set, so there is no render host. Adding a window or an external render
// returns -3, removing an external render succeeds with 0, and refresh and the toolbox calls
// return -7.
TEST(EngineViews, WithoutTheRenderHostNoRenderIsMade) {
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine(1'000'000, messagingFactory(std::make_shared<MessagingWbController>()));
    ASSERT_EQ(engine.initialize({}, nullptr, nullptr, &sink), 0);
    engine.setWorkerThreadEnabled(false);
    EXPECT_EQ(engine.addWhiteBoardView("xc-1"), -3);
    EXPECT_EQ(engine.addExternalRender(), -3);
    EXPECT_EQ(engine.removeExternalRender(), 0);
    EXPECT_EQ(engine.refresh(), -7);
    EXPECT_EQ(engine.addToolboxView(&sink), -7);
    EXPECT_EQ(engine.removeToolboxView(&sink), -7);
}

// The render learns of the window's surface as the host last reported it: a surface reported before
// the render existed reaches it once it is made, later reports reach it in their order.
TEST(EngineViews, TheRenderGetsTheSurfaceAsTheHostLastReportedIt) {
    ViewRig rig;
    int early = 0, later = 0;
    const std::string earlyText = RecordingRender::pointerText(&early);
    const std::string laterText = RecordingRender::pointerText(&later);
    // A null surface is refused with -4.
    EXPECT_EQ(rig.engine->onRenderSurfaceReady(nullptr), -4);
    ASSERT_EQ(rig.engine->onRenderSurfaceReady(&early), 0);
    // While one surface is held, another readiness is refused with -2, and the first surface is
    // kept.
    EXPECT_EQ(rig.engine->onRenderSurfaceReady(&later), -2);
    rig.drain();
    rig.addWindow("xc-1");
    EXPECT_EQ(rig.renders->log.named("onSurfaceReady"), std::vector<std::string>{"onSurfaceReady(" + earlyText + ")"});

    // Destroying a surface that is not the held one returns -2 and changes nothing.
    EXPECT_EQ(rig.engine->onRenderSurfaceDestroyed(&later), -2);
    ASSERT_EQ(rig.engine->onRenderSurfaceDestroyed(&early), 0);
    ASSERT_EQ(rig.engine->onRenderSurfaceReady(&later), 0);
    rig.drain();
    const auto calls = rig.renders->log.calls();
    // The last three render calls: each readiness is followed by a setOpaque, which is 0 here
    // under the default configuration.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"onSurfaceDestroyed()", "onSurfaceReady(" + laterText + ")",
                                              "setOpaque(0)"}));

    // Removing the window forgets the surface without telling the render.
    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    // With no window the report is accepted but goes nowhere, so the counts stay at one destroy
    // and two readies.
    EXPECT_EQ(rig.engine->onRenderSurfaceReady(&early), 0);
    rig.drain();
    EXPECT_EQ(rig.renders->log.named("onSurfaceDestroyed").size(), 1u);
    EXPECT_EQ(rig.renders->log.named("onSurfaceReady").size(), 2u);
}

// With config.opaque set, file types 1, 3, 4 and 5 give setOpaque(0), while 0, 2, 6 and an unknown
// 0xFFFFFFFF give setOpaque(1). Each readiness sends exactly one setOpaque. The surface is
// destroyed after each case, because a second readiness would be refused with -2.
TEST(EngineViews, AReadiedSurfaceIsOpaqueOnlyForDocumentsThatDoNotShowThrough) {
    const std::vector<std::pair<OrvaneWhiteboardFileType, bool>> cases = {
        {0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {5, false}, {6, true}, {0xFFFFFFFFu, true}};
    OrvaneWbEngineConfig config;
    config.opaque = true;
    ViewRig rig(config);
    rig.addWindow("xc-1");
    int surface = 0;
    for (const auto& [type, opaque] : cases) {
        SCOPED_TRACE(type);
        rig.controller->fileType = type;
        rig.renders->log.clear();
        ASSERT_EQ(rig.engine->onRenderSurfaceReady(&surface), 0);
        rig.drain();
        ASSERT_EQ(rig.engine->onRenderSurfaceDestroyed(&surface), 0);
        EXPECT_EQ(rig.renders->log.named("setOpaque"),
                  std::vector<std::string>{opaque ? "setOpaque(1)" : "setOpaque(0)"});
    }
}

// A repeated vision limit sends nothing, and a changed side sends it again. onAspectRatioSynced
// becomes enableUIResponse(1), and a null PDF argument prints as "null". Each file switch, even
// the same one repeated, sends setOpaque(0), yet the sink records only one switch completion.
TEST(EngineViews, NotificationsThatDriveTheRenderReachIt) {
    ViewRig rig;
    rig.addWindow("xc-1");
    rig.renders->log.clear();
    rig.engine->onVisionLimited(1280, 720);
    rig.engine->onVisionLimited(1280, 720);  // the kept limit again: nothing
    rig.engine->onVisionLimited(1280, 1024);  // one side changed: it moves
    rig.engine->onAspectRatioSynced();
    rig.engine->onPdfOpen("f1", nullptr);
    rig.engine->onPdfShow("f1");
    rig.engine->onPdfHide("f1");
    rig.engine->onPdfSnapshotRequest("f1", kOrvaneSnapshotView, "/tmp/d");
    rig.engine->onPdfSaveRequest("f1", 3, "/tmp/e");
    rig.engine->onPdfClose("f1");
    rig.engine->onWhiteboardFileSwitch(0, "doc0");
    rig.engine->onWhiteboardFileSwitch(0, "doc0");
    EXPECT_EQ(rig.renders->log.calls(),
              (std::vector<std::string>{
                  "setLimitSize(1280,720)", "setLimitSize(1280,1024)", "enableUIResponse(1)", "openPdf(f1,null)", "showPdf(f1)", "hidePdf(f1)",
                  "snapshotPdfRequest(f1," + std::to_string(kOrvaneSnapshotView) + ",/tmp/d)",
                  "savePdfRequest(f1,3,/tmp/e)", "closePdf(f1)", "setOpaque(0)", "setOpaque(0)"}));
    EXPECT_EQ(rig.sink.named("onSwitchWhiteboardFileComplete(").size(), 1u);
}

// The engine is the render's callback, and each event reaches the sink in order. The window
// pointers are not printed, and a render error becomes onErrorReport with an empty last field.
TEST(EngineViews, RenderEventsReachTheSink) {
    ViewRig rig;
    IOrvaneWbRender::Callback& events = *rig.engine;
    events.onRenderWndCreated(1);
    events.onRenderWndDestroyed(2);
    events.onMsgWndCreated(3);
    events.onMsgWndDestroyed(4);
    events.onWndCreated(nullptr, nullptr);
    events.onWndDestroyed(nullptr, nullptr);
    events.onRenderError(7, "lost", -9);
    EXPECT_EQ(rig.sink.texts(),
              (std::vector<std::string>{"onRenderWndCreated(1)", "onRenderWndDestroyed(2)", "onMsgWndCreated(3)",
                                        "onMsgWndDestroyed(4)", "onWndCreated()", "onWndDestroyed()",
                                        "onErrorReport(7,lost,-9,)"}));
}

}  // namespace
