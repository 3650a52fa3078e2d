// The window's render with the real render in a stand-in XComponent, the test playing the host:
// every sequence of up to four host events (the window added or removed, the XComponent's surface
// created or destroyed, the engine destroyed), each made on the host thread or from inside a report
// on the render's own thread (a whole-page snapshot completes inside a pass), each settling before
// the next. Once a sequence has settled, a window that is added and has its surface shows its
// render and a pen stroke touched on it is drawn; after the engine's teardown no render is bound
// and no EGL context or window surface is left, and no render ended on its own thread (which would
// have ended the process).
//
// The host initialises its XComponent before the first surface and again with each new surface
// (as its component's load does); it never adds its window to an XComponent it has not
// initialised (the registry then has no view for it, and the engine no render: EngineViewsTest).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "controller/tests/Watchdog.h"
#include "egl_window_shim_control.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/EngineTeardowns.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/TouchStrokeKit.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"
#include "ohos/tests/XComponentHostKit.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/tests/TestImages.h"

namespace {

using xctest::HostComponent;

constexpr size_t kMaxSteps = 4;
constexpr int kWidth = 320;  // the stroke of TouchStrokeKit crosses a board of this size
constexpr int kHeight = 240;
constexpr std::chrono::seconds kHangLimit{30};  // only a hang reaches it

enum class Event { kAdd, kRemove, kSurfaceReady, kSurfaceDestroyed, kEngineDestroyed };
enum class From { kHost, kRenderThread };

struct Step {
    Event event;
    From from;
};

std::string describe(const std::vector<Step>& steps) {
    static const char* events[] = {"add", "remove", "surface-ready", "surface-destroyed", "destroy"};
    static const char* froms[] = {"host", "render"};
    std::ostringstream out;
    for (const Step& step : steps)
        out << " " << events[static_cast<int>(step.event)] << "@" << froms[static_cast<int>(step.from)];
    return out.str();
}

// What the host has done: its window, its XComponent's surface, and whether the registry holds the
// XComponent's view (initialised; dropped once its surface is lost and no render is bound to it).
struct Model {
    bool window = false;
    bool surface = false;
    bool surfaceLost = false;
    bool view = true;

    void apply(Event event) {
        switch (event) {
            case Event::kAdd: window = true; break;
            case Event::kRemove:
                window = false;
                if (surfaceLost) view = false;  // the render's release drops a view whose surface was lost
                break;
            case Event::kSurfaceReady:
                surface = true;
                surfaceLost = false;
                view = true;
                break;
            case Event::kSurfaceDestroyed:
                surface = false;
                surfaceLost = true;
                view = window;  // kept while the window's render is bound
                break;
            case Event::kEngineDestroyed: break;
        }
    }
};

// Sequences of calls the host may make (no refused one: the recording table has those); a report
// on the render's thread needs a drawing render (a window with its surface); nothing follows the
// engine's end. The window is added only to an initialised XComponent.
std::vector<std::vector<Step>> allSequences() {
    std::vector<std::vector<Step>> out;
    std::function<void(std::vector<Step>&, Model)> extend = [&](std::vector<Step>& steps, Model model) {
        if (!steps.empty()) out.push_back(steps);
        if (steps.size() == kMaxSteps || (!steps.empty() && steps.back().event == Event::kEngineDestroyed)) return;
        for (Event event : {Event::kAdd, Event::kRemove, Event::kSurfaceReady, Event::kSurfaceDestroyed,
                            Event::kEngineDestroyed}) {
            const bool allowed = event == Event::kAdd              ? !model.window && model.view
                                 : event == Event::kRemove         ? model.window
                                 : event == Event::kSurfaceReady   ? !model.surface
                                 : event == Event::kSurfaceDestroyed ? model.surface
                                                                     : true;
            if (!allowed) continue;
            for (From from : {From::kHost, From::kRenderThread}) {
                if (from == From::kRenderThread && !(model.window && model.surface)) continue;
                steps.push_back({event, from});
                Model next = model;
                next.apply(event);
                extend(steps, next);
                steps.pop_back();
            }
        }
    };
    std::vector<Step> steps;
    extend(steps, Model{});
    return out;
}

class RealLifecycleRun {
public:
    RealLifecycleRun(const std::vector<Step>& steps, int number)
        : steps_(steps), id_("wbL" + std::to_string(number)), board_(id_, kWidth, kHeight) {
        board_.init();
        cache_.setLocalTempPath(cacheDir_.path().string().c_str());
        auto* engine = new COrvaneWbEngineImpl();
        OrvaneWbEngineConfig config;
        config.id = "wb-1";
        config.opaque = true;
        config.renderLocal = true;
        EXPECT_EQ(engine->initialize(config, &cache_, nullptr, &sink_), 0);
        engine_ = engine;
        IOrvaneWbExternalController* input = nullptr;
        EXPECT_EQ(engine->getWbExternalController(&input), 0);
        EXPECT_EQ(input->setDrawType(kOvDrawPen), 0);
        pending_.listen(sink_, "onSnapshotComplete(");
    }

    void run() {
        for (size_t index = 0; index < steps_.size() && !::testing::Test::HasFatalFailure(); ++index) {
            const Step& step = steps_[index];
            issue(step);
            model_.apply(step.event);
            if (engine_ != nullptr) drain();
        }
        if (engine_ != nullptr) {
            checkSettled();
            destroy();
        }
        EngineTeardowns::waitAll();
        EXPECT_EQ(zv::platform::eglShimContextCount(), 0) << "EGL contexts left after the teardown";
        EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0) << "window surfaces left after the teardown";
        if (auto view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(id_)) {
            EXPECT_FALSE(view->hasWbRender());
        }
        if (model_.surface) board_.destroy();
    }

private:
    void issue(const Step& step) {
        std::optional<int> answer;
        auto call = [this, &answer, event = step.event] { answer = make(event); };
        if (step.from == From::kHost) {
            call();
        } else {
            // A whole-page snapshot completes inside a pass, and its report reaches the host there.
            auto made = std::make_shared<std::promise<void>>();
            std::future<void> done = made->get_future();
            pending_.set([call, made] {
                call();
                made->set_value();
            });
            ASSERT_EQ(input().snapshot(kOrvaneSnapshotView, pictures_.file("page" + std::to_string(++snapshots_) + ".png")),
                      0);
            ASSERT_EQ(done.wait_for(kHangLimit), std::future_status::ready) << "no snapshot report";
        }
        EXPECT_EQ(answer, std::optional<int>(0));
    }

    int make(Event event) {
        switch (event) {
            case Event::kAdd: return engine_.load()->addWhiteBoardView(id_);
            case Event::kRemove: return engine_.load()->removeWhiteBoardView(id_);
            case Event::kSurfaceReady:
                board_.init();
                board_.create();
                return 0;
            case Event::kSurfaceDestroyed: board_.destroy(); return 0;
            case Event::kEngineDestroyed: destroy(); return 0;
        }
        return -1;
    }

    IOrvaneWbExternalController& input() {
        IOrvaneWbExternalController* input = nullptr;
        EXPECT_EQ(impl()->getWbExternalController(&input), 0);
        return *input;
    }
    COrvaneWbEngineImpl* impl() { return static_cast<COrvaneWbEngineImpl*>(engine_.load()); }
    void drain() { ASSERT_EQ(impl()->loop().sync([] {}), 0); }

    void destroy() {
        IOrvaneWbEngine* engine = engine_;
        engine_ = nullptr;
        destroyOrvaneWbEngine(engine);
    }

    void checkSettled() {
        auto view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(id_);
        EXPECT_EQ(impl()->isRenderExist(), model_.window);
        EXPECT_EQ(view != nullptr, model_.view);
        if (view) {
            EXPECT_EQ(view->hasWbRender(), model_.window);
        }
        if (!(model_.window && model_.surface)) return;
        ASSERT_EQ(impl()->setWhiteboardViewSize({kWidth, kHeight}), 0);
        enginetest::touchStroke(board_, *impl());
        enginetest::expectStrokeShown(board_, kHangLimit);
    }

    const std::vector<Step>& steps_;
    const std::string id_;
    HostComponent board_;
    zvtest::TempDir cacheDir_;
    zvtest::TempDir pictures_;
    orvane::OrvaneCacheMgr cache_;
    RecordingEngineSink sink_;
    std::atomic<IOrvaneWbEngine*> engine_{nullptr};
    Model model_;
    PendingHostCall pending_;  // the event the snapshot's report makes
    int snapshots_ = 0;
};

struct Shard {
    int index;
    int count;
};

void PrintTo(const Shard& shard, std::ostream* out) { *out << "shard " << shard.index << " of " << shard.count; }

class EngineRenderLifecycleReal : public ::testing::TestWithParam<Shard> {};

TEST_P(EngineRenderLifecycleReal, AShownWindowDrawsATouchedStrokeAndTheTeardownLeavesNoContext) {
    ctltest::Watchdog watchdog("EngineRenderLifecycleReal");
    zv::platform::resetEglShimFailures();
    const auto sequences = allSequences();
    int ran = 0;
    for (size_t i = static_cast<size_t>(GetParam().index); i < sequences.size();
         i += static_cast<size_t>(GetParam().count)) {
        SCOPED_TRACE(describe(sequences[i]));
        RealLifecycleRun(sequences[i], static_cast<int>(i)).run();
        watchdog.progressed();
        ++ran;
        if (HasFailure()) break;
    }
    EXPECT_GT(ran, 0);
    RecordProperty("sequences", ran);
}

INSTANTIATE_TEST_SUITE_P(Shards, EngineRenderLifecycleReal,
                         ::testing::Values(Shard{0, 3}, Shard{1, 3}, Shard{2, 3}),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                             return "Shard" + std::to_string(info.param.index);
                         });

}  // namespace
