// Creation, initialisation order, the engine's own copies and teardown.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <thread>

#include "downloads/OrvaneWbControllerHelper.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/LimitSize.h"
#include "engine/tests/EngineTestKit.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/tests/RecordingWbController.h"

namespace {

// A long tick, so no tick runs during these tests.
constexpr uint32_t kNoTick = 1'000'000;

// Hands the engine the same recording controller on every call, whatever config, cache or callback
// it is given, so a test can script that controller and read back what the engine told it.
COrvaneWbEngineImpl::ControllerFactory recordingFactory(std::shared_ptr<RecordingWbController> controller) {
    return [controller](const OrvaneWbCtrlConfig&, orvane::OrvaneCacheMgr*, IOrvaneWbController::Callback*) {
        return controller;
    };
}

// One engine setup for the churn test: an id that may be null, whether the board is opaque, and
// the ratio mode, where only 4 gives a limit size.
struct EngineVariant {
    const char* id;
    bool opaque;
    uint32_t ratioMode;
};

// Cycles the four variants fifty times each. Every engine is destroyed while a host thread still
// holds its input controller and blocks in waitProgress, and the flag is set only after destroy
// returns, so the whole teardown overlaps a waiting host.
TEST(EngineLifecycle, TwoHundredEnginesComeAndGoWhileAHostThreadWaitsOnTheirLoops) {
    const EngineVariant variants[] = {
        {nullptr, true, 0}, {"wb-1", false, 0}, {"wb-2", true, 4}, {nullptr, false, 4}};
    RecordingEngineSink sink;
    for (int i = 0; i < 200; ++i) {
        const EngineVariant& v = variants[i % 4];
        OrvaneWbEngineConfig config;
        config.id = v.id;
        config.opaque = v.opaque;
        config.ratioMode = v.ratioMode;
        // Fractional sizes show the truncation: 1280.7 becomes 1280 and 720.2 becomes 720, but
        // only in ratio mode 4, and the other modes keep 0 for both.
        config.width = 1280.7f;
        config.height = 720.2f;
        IOrvaneWbEngine* engine = createOrvaneWbEngine(config, nullptr, nullptr, &sink);
        ASSERT_NE(engine, nullptr);
        // The limit size and the input controller are only reachable on the implementation, so the
        // interface pointer is downcast.
        auto* impl = dynamic_cast<COrvaneWbEngineImpl*>(engine);
        ASSERT_NE(impl, nullptr);
        EXPECT_EQ(impl->limitWidth(), v.ratioMode == 4 ? 1280u : 0u);
        EXPECT_EQ(impl->limitHeight(), v.ratioMode == 4 ? 720u : 0u);
        // The host holds the input controller, as a render does, and keeps draining the loop.
        std::shared_ptr<COrvaneWbExternalControllerImpl> input = impl->inputController();
        std::atomic<bool> destroyed{false};
        std::thread host([&] {
            while (!destroyed) input->waitProgress();
        });
        destroyOrvaneWbEngine(engine);
        // destroyOrvaneWbEngine takes the pointer by reference and is expected to leave it null.
        EXPECT_EQ(engine, nullptr);
        destroyed = true;
        host.join();
    }
}

TEST(EngineLifecycle, DestroyingANullEngineDoesNothing) {
    IOrvaneWbEngine* engine = nullptr;
    // A null engine must be accepted and must stay null.
    destroyOrvaneWbEngine(engine);
    EXPECT_EQ(engine, nullptr);
}

TEST(EngineLifecycle, TheEngineKeepsItsOwnCopyOfTheWhiteboardId) {
    char id[] = "board-7";
    OrvaneWbEngineConfig config;
    config.id = id;
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine(kNoTick);
    ASSERT_EQ(engine.initialize(config, nullptr, nullptr, &sink), 0);
    // Overwriting the caller's buffer after initialize shows that the engine stored the id text,
    // not the pointer.
    std::strcpy(id, "other!");
    EXPECT_EQ(engine.whiteboardId(), "board-7");
}

TEST(EngineLifecycle, InitialisationWiresTheControllerInOrder) {
    auto controller = std::make_shared<RecordingWbController>();
    RecordingEngineSink sink;
    OrvaneWbEngineConfig config;
    config.opaque = false;
    config.renderLocal = true;
    {
        COrvaneWbEngineImpl engine(kNoTick, recordingFactory(controller));
        // Whether the work thread ran at each call: the input controller is made before it starts.
        std::map<std::string, bool> threadRunning;
        // needSwitchThread is read here as whether the work thread runs at that moment. It is
        // false at setCmdObserver and true at enableLocalDrawMode, so the input controller is
        // registered as observer before the thread starts.
        controller->onCall = [&](const ControllerCall& call) { threadRunning[call.name] = engine.needSwitchThread(); };
        ASSERT_EQ(engine.initialize(config, nullptr, nullptr, &sink), 0);
        controller->onCall = nullptr;
        EXPECT_FALSE(threadRunning["setCmdObserver"]);
        EXPECT_TRUE(threadRunning["enableLocalDrawMode"]);
        std::vector<std::string> names;
        for (const auto& call : controller->calls()) names.push_back(call.name);
        // setHelper comes first so the helper is in place before any document can arrive.
        // setBgColor is sent here because the board is not opaque; the next test shows it missing
        // for an opaque one.
        EXPECT_EQ(names, (std::vector<std::string>{"setHelper", "setBgColor", "setCmdObserver", "enableLocalDrawMode"}));
        const auto calls = controller->calls();
        EXPECT_TRUE(calls[0].nonNull) << "the helper is given before anything can add a document";
        EXPECT_EQ(calls[1].color.r, 0.0f);
        EXPECT_EQ(calls[1].color.a, 0.0f) << "a board that is not opaque is fully transparent";
        EXPECT_TRUE(calls[3].nonNull);
        // The command observer handed to the controller is the engine's own input controller.
        EXPECT_EQ(controller->observer(), static_cast<IOrvaneWbController::cmdObserver*>(engine.inputController().get()));
    }
}

TEST(EngineLifecycle, AnOpaqueBoardKeepsItsBackground) {
    auto controller = std::make_shared<RecordingWbController>();
    RecordingEngineSink sink;
    OrvaneWbEngineConfig config;
    config.opaque = true;
    COrvaneWbEngineImpl engine(kNoTick, recordingFactory(controller));
    ASSERT_EQ(engine.initialize(config, nullptr, nullptr, &sink), 0);
    EXPECT_TRUE(controller->calls("setBgColor").empty());
}

TEST(EngineLifecycle, WithoutAControllerInitialisationFailsAndNothingStarts) {
    EngineLogLines log;
    RecordingEngineSink sink;
    OrvaneWbEngineConfig config;
    COrvaneWbEngineImpl engine(kNoTick, [](const OrvaneWbCtrlConfig&, orvane::OrvaneCacheMgr*,
                                           IOrvaneWbController::Callback*) { return nullptr; });
    // A factory returning null makes initialize return -5. It leaves no work thread, input
    // controller or helper behind, and exactly one log line names the failure.
    EXPECT_EQ(engine.initialize(config, nullptr, nullptr, &sink), -5);
    EXPECT_FALSE(engine.needSwitchThread());
    EXPECT_EQ(engine.inputController(), nullptr);
    EXPECT_EQ(engine.helper(), nullptr);
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::initialize createOrvaneWbController failed").size(), 1u);
}

TEST(EngineLifecycle, TeardownDetachesTheControllerAfterTheJoinAndDropsLateDownloads) {
    auto controller = std::make_shared<RecordingWbController>();
    RecordingEngineSink sink;
    OrvaneWbEngineConfig config;
    std::atomic<bool> lateResultRan{false};
    bool threadEndedBeforeDetach = false;
    auto engine = std::make_unique<COrvaneWbEngineImpl>(kNoTick, recordingFactory(controller));
    COrvaneWbEngineImpl* raw = engine.get();
    // Runs at each setHelper call. The null call is the detach during teardown: by then the work
    // thread must already be joined, and a download result handed to the helper must not run.
    controller->onSetHelper = [&](OrvaneWbControllerHelper* helper) {
        if (helper != nullptr) return;
        threadEndedBeforeDetach = !raw->needSwitchThread() && !raw->loop().inSameThread();
        // A download finishing now, during teardown, reaches nothing.
        raw->helper()->onFileCallback([&] { lateResultRan = true; });
    };
    ASSERT_EQ(engine->initialize(config, nullptr, nullptr, &sink), 0);
    engine.reset();
    EXPECT_FALSE(lateResultRan);
    EXPECT_TRUE(threadEndedBeforeDetach);
    std::vector<std::string> tail;
    for (const auto& call : controller->calls()) tail.push_back(call.name + (call.nonNull ? "" : "(null)"));
    ASSERT_GE(tail.size(), 2u);
    // The last two controller calls of teardown are the callback detach followed by the helper
    // detach.
    EXPECT_EQ(std::vector<std::string>(tail.end() - 2, tail.end()),
              (std::vector<std::string>{"setCallback(null)", "setHelper(null)"}));
    EXPECT_TRUE(controller->calls("onRenderStatus").empty()) << "no window, so no render status";
    // A use count of 1 means only this test still holds the controller.
    EXPECT_EQ(controller.use_count(), 1) << "the engine and its input controller let the controller go";
}

TEST(EngineLifecycle, TeardownRunsTheTasksQueuedBeforeIt) {
    RecordingEngineSink sink;
    OrvaneWbEngineConfig config;
    auto engine = std::make_unique<COrvaneWbEngineImpl>(kNoTick, recordingFactory(std::make_shared<RecordingWbController>()));
    ASSERT_EQ(engine->initialize(config, nullptr, nullptr, &sink), 0);
    constexpr int kTasks = 200;
    std::atomic<int> ran{0};
    COrvaneWbEngineImpl* raw = engine.get();
    for (int i = 0; i < kTasks; ++i) {
        // Each task calls back into the engine and then counts itself; handOffOrRun returns 0
        // whether it queues the task or runs it.
        ASSERT_EQ(engine->handOffOrRun([&ran, raw, i] {
            // Each task uses the engine while the destroying thread is tearing it down.
            raw->onDrawRgnUpdate({float(i), 0}, {1, 1}, {1, 1});
            raw->onTick();
            ++ran;
            return 0;
        }),
                  0);
    }
    // All 200 tasks must run during this reset, before the work thread's join returns, even though
    // they touch the engine being destroyed.
    engine.reset();
    EXPECT_EQ(ran, kTasks) << "tasks queued before the stop run before the join returns";
}

// An input to toLimitDimension and the whole-pixel value it must give.
struct LimitCase {
    float value;
    uint32_t expected;
};

TEST(EngineLimitSize, ConfiguredSizesAreClampedToWholePixels) {
    const LimitCase cases[] = {
        {1280.7f, 1280u},
        {720.2f, 720u},
        {0.0f, 0u},
        {-5.5f, 0u},
        {std::numeric_limits<float>::quiet_NaN(), 0u},
        {-std::numeric_limits<float>::infinity(), 0u},
        {4294967040.0f, 4294967040u},  // the largest float below 2^32
        {4294967296.0f, std::numeric_limits<uint32_t>::max()},
        {1e20f, std::numeric_limits<uint32_t>::max()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<uint32_t>::max()},
    };
    // Values truncate toward zero, so 1280.7 gives 1280. Zero, negatives, NaN and minus infinity
    // give 0. 2^32 and above, up to infinity, saturate at the uint32 maximum.
    for (const auto& c : cases) EXPECT_EQ(toLimitDimension(c.value), c.expected) << c.value;
}

TEST(EngineLimitSize, OnlyRatioModeFourSetsTheLimitSize) {
    RecordingEngineSink sink;
    for (uint32_t mode : {0u, 1u, 2u, 3u, 4u, 5u}) {
        OrvaneWbEngineConfig config;
        config.ratioMode = mode;
        // A NaN width and an oversized height test both ends of the clamp. In mode 4 the width
        // stays 0 and the height saturates to the uint32 maximum; in modes 0 to 3 and 5 neither is
        // set.
        config.width = std::numeric_limits<float>::quiet_NaN();
        config.height = 1e30f;
        COrvaneWbEngineImpl engine(kNoTick, recordingFactory(std::make_shared<RecordingWbController>()));
        ASSERT_EQ(engine.initialize(config, nullptr, nullptr, &sink), 0);
        EXPECT_EQ(engine.limitWidth(), 0u);
        EXPECT_EQ(engine.limitHeight(), mode == 4 ? std::numeric_limits<uint32_t>::max() : 0u);
    }
}

}  // namespace
