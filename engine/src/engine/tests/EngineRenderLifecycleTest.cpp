// Every sequence of up to four host events on the engine's window and its render: the window added
// or removed, its surface ready or destroyed, the worker-thread option switched, the engine
// destroyed; each made on the host thread, from inside a report on a render's own thread, or from
// inside a report on the work thread (a PDF completion reaching the render, which reports back),
// with the work thread idle (each event settles before the next) or busy (handed-off work queues
// behind a task that ends after the last event; reports on the work thread come then). The engine
// is also destroyed from inside the data observer's report of a message the host hands in (on the
// host thread with the worker-thread option off, else on the work thread; the controller goes on
// applying the message and reporting after the destroy) and from inside a report on the thread of
// a render whose window was removed and whose destruction still waits for the busy work thread.
//
// A small model of what the host has done says what each call answers and what must hold once the
// sequence has settled: a window that is added has exactly one live render, which holds the
// controller and the input controller and shows the surface the host last reported (so a touch on
// it would draw), and no other render lives; no render is destroyed on its own thread, none is
// destroyed while a call runs in it or called after its destruction; after the engine's teardown
// no render and no render thread is left; a teardown asked for inside the observer's report waits
// until the engine call around the report has returned. The renders record instead of drawing;
// each has a thread of its own standing for its drawing thread.
//
// The table is split into shards, each a test of its own, so ctest spreads them over the cores.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/EngineTeardowns.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/EngineViewTestKit.h"
#include "evloop/Trace.h"

namespace {

using enginetest::RecordingRender;
using enginetest::RenderRecorder;

enum class Event { kAdd, kRemove, kSurfaceReady, kSurfaceDestroyed, kWorkerOption, kEngineDestroyed };
// The last two only for the engine's destruction: inside the data observer's report of a message
// the host hands in, and inside a report on a removed render's thread.
enum class From { kHost, kRenderThread, kWorkThread, kHostReport, kRetiredRenderThread };

struct Step {
    Event event;
    From from;
};

constexpr Event kEvents[] = {Event::kAdd,          Event::kRemove,       Event::kSurfaceReady,
                             Event::kSurfaceDestroyed, Event::kWorkerOption, Event::kEngineDestroyed};
constexpr From kFroms[] = {From::kHost, From::kRenderThread, From::kWorkThread};
constexpr From kDestroyFroms[] = {From::kHost, From::kRenderThread, From::kWorkThread, From::kHostReport,
                                  From::kRetiredRenderThread};
constexpr size_t kMaxSteps = 4;  // and a fifth for a destroy on a removed render's thread
constexpr const char* kWindow = "xc-1";
constexpr const char* kMessage = "{\"k\":\"obj\"}";
constexpr const char* kTeardownWaits = "destroyOrvaneWbEngine waits for the engine call";
constexpr std::chrono::seconds kHangBound{20};  // only a hang reaches it

std::string describe(const std::vector<Step>& steps, bool busy, bool reportInTeardown) {
    static const char* events[] = {"add", "remove", "surface-ready", "surface-destroyed", "option20", "destroy"};
    static const char* froms[] = {"host", "render", "work", "host-report", "removed-render"};
    std::ostringstream out;
    out << (busy ? "busy:" : "idle:");
    for (const Step& step : steps)
        out << " " << events[static_cast<int>(step.event)] << "@" << froms[static_cast<int>(step.from)];
    if (reportInTeardown) out << " (the last report inside the teardown)";
    return out.str();
}

// What the host has done, and so what the engine answers and must show.
struct Model {
    bool alive = true;
    bool window = false;
    bool surface = false;  // a surface is recorded (reported ready, not destroyed, not cleared by a removal)
    bool workerOption = true;
    int surfacesReported = 0;  // which host surface is current: surfaces[(n - 1) % 2]
    // With the work thread busy: whether a change of the render waits for it, how many renders
    // were made at once on the caller (they live until the work thread is free again), whether one
    // of them is the window's and how many were removed at once (retired, not destroyed yet).
    bool changeWaiting = false;
    int rendersMade = 0;
    bool boundAtOnce = false;
    int retiredAtOnce = 0;

    // The engine's answer to the event, made in this state.
    int answer(Event event) const {
        switch (event) {
            case Event::kAdd: return window ? -2 : 0;
            case Event::kRemove: return window ? 0 : -2;
            case Event::kSurfaceReady: return surface ? -2 : 0;
            case Event::kSurfaceDestroyed: return surface ? 0 : -2;
            default: return 0;
        }
    }
    void apply(Event event) {
        if (answer(event) != 0) return;  // a refused call changes nothing
        switch (event) {
            case Event::kAdd:
                window = true;
                // Made at once on the caller with the option off and nothing ahead of it.
                if (!workerOption && !changeWaiting) {
                    ++rendersMade;
                    boundAtOnce = true;
                }
                break;
            case Event::kRemove:
                window = false;
                surface = false;  // a removal forgets the surface
                // Taken out at once likewise; its destruction waits for the work thread.
                if (!workerOption && !changeWaiting && boundAtOnce) {
                    boundAtOnce = false;
                    ++retiredAtOnce;
                }
                break;
            case Event::kSurfaceReady:
                surface = true;
                ++surfacesReported;
                break;
            case Event::kSurfaceDestroyed: surface = false; break;
            case Event::kWorkerOption: workerOption = !workerOption; return;
            case Event::kEngineDestroyed: alive = false; return;
        }
        if (workerOption) changeWaiting = true;  // handed to the busy work thread
    }
};

// The order in which the events are made: at once, except, with the work thread busy, reports on
// the work thread, which come after the others in their own order.
std::vector<size_t> issueOrder(const std::vector<Step>& steps, bool busy) {
    std::vector<size_t> order, later;
    for (size_t i = 0; i < steps.size(); ++i) (busy && steps[i].from == From::kWorkThread ? later : order).push_back(i);
    order.insert(order.end(), later.begin(), later.end());
    return order;
}

// One kept sequence and what the engine answers each of its events (by position in the sequence).
struct Plan {
    std::vector<Step> steps;
    std::vector<int> answers;
    // A report on a render's thread just before the host destroys the engine is made inside the
    // teardown: it reaches the host before, and makes its call once the work thread has stopped.
    bool reportInTeardown = false;
};

// Whether the sequence may also be run with its report inside the teardown: it ends with the host
// destroying the engine right after a report on a render's thread.
bool mayReportInTeardown(const std::vector<Step>& steps) {
    const size_t n = steps.size();
    return n >= 2 && steps[n - 1].event == Event::kEngineDestroyed && steps[n - 1].from == From::kHost &&
           steps[n - 2].from == From::kRenderThread;
}

// Sequences kept from the table, with why the others are left out. Each left-out sequence behaves
// as a kept one or cannot be made:
// - nothing follows "engine destroyed": the host has no engine to call any more;
// - a sequence never ends with the option switched: the option only decides where later calls run,
//   so with nothing after it the sequence settles as the one without it;
// - two switches in a row on the host thread cancel out: nothing runs between them;
// - a refused call (a second add, a removal without a window, a second surface, a loss of no
//   surface) is kept only as the last event: the engine answers it before anything is queued or
//   called and changes nothing, so what follows behaves as without it;
// - a report on a render's thread needs a render that lives: with the work thread idle, the render
//   of an added window (every other one is destroyed once things settle); with it busy, one made
//   at once on the caller (none is destroyed while the work thread is held); a report on a removed
//   render's thread needs one removed at once while the work thread is busy.
std::optional<Plan> plan(const std::vector<Step>& steps, bool busy) {
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        if (steps[i].event == Event::kEngineDestroyed) return std::nullopt;
        if (steps[i].event == Event::kWorkerOption && steps[i + 1].event == Event::kWorkerOption &&
            steps[i].from == From::kHost && steps[i + 1].from == From::kHost)
            return std::nullopt;
    }
    if (steps.back().event == Event::kWorkerOption) return std::nullopt;
    Plan plan{steps, std::vector<int>(steps.size(), 0)};
    Model model;
    for (size_t index : issueOrder(steps, busy)) {
        const Step& step = steps[index];
        if (model.answer(step.event) != 0 && index + 1 != steps.size()) return std::nullopt;
        if (step.from == From::kRenderThread && (busy ? model.rendersMade == 0 : !model.window)) return std::nullopt;
        if (step.from == From::kRetiredRenderThread && !(busy && model.retiredAtOnce > 0)) return std::nullopt;
        plan.answers[index] = model.answer(step.event);
        model.apply(step.event);
    }
    return plan;
}

std::vector<Plan> allPlans(bool busy) {
    std::vector<Plan> out;
    std::vector<Step> all;
    for (Event event : kEvents) {
        if (event == Event::kEngineDestroyed) {
            for (From from : kDestroyFroms) all.push_back({event, from});
        } else {
            for (From from : kFroms) all.push_back({event, from});
        }
    }
    std::vector<std::vector<Step>> level{{}};
    for (size_t length = 1; length <= kMaxSteps; ++length) {
        std::vector<std::vector<Step>> next;
        for (const auto& prefix : level) {
            if (!prefix.empty() && prefix.back().event == Event::kEngineDestroyed) continue;
            for (const Step& step : all) {
                auto sequence = prefix;
                sequence.push_back(step);
                if (auto kept = plan(sequence, busy)) {
                    out.push_back(*kept);
                    if (mayReportInTeardown(sequence)) {
                        kept->reportInTeardown = true;
                        out.push_back(std::move(*kept));
                    }
                }
                next.push_back(std::move(sequence));
            }
        }
        level = std::move(next);
    }
    // A removed render that still lives takes three steps to make (option 20 off, add, remove), so
    // a destroy on its thread after one more step (option 20 on again, say) is a fifth step.
    for (const auto& prefix : level) {
        if (prefix.back().event == Event::kEngineDestroyed) continue;
        auto sequence = prefix;
        sequence.push_back({Event::kEngineDestroyed, From::kRetiredRenderThread});
        if (auto kept = plan(sequence, busy)) out.push_back(std::move(*kept));
    }
    return out;
}

// One run of one planned sequence.
class LifecycleRun {
public:
    LifecycleRun(const Plan& plan, bool busy) : plan_(plan), busy_(busy), answers_(plan.steps.size()) {
        renders_->ownThreads = true;
        renders_->reportInside = "onPdfLoadComplete";
        auto* engine = new COrvaneWbEngineImpl(1'000'000, messagingFactory(controller_));
        engine->setRenderFactory(renders_->factory());
        EXPECT_EQ(engine->initialize({}, nullptr, nullptr, &sink_), 0);
        engine_ = engine;
        pending_.listen(sink_, "onErrorReport(");
        if (plan_.steps.back().from == From::kHostReport) watchDestroyInObserverReport(*engine);
    }

    void run() {
        const bool destroyed = plan_.steps.back().event == Event::kEngineDestroyed;
        std::optional<EngineLogLines> log;
        if ((busy_ && destroyed) || plan_.reportInTeardown) {
            // The teardown has stopped the work loop: its last pass runs what is queued (a busy work
            // thread is let go here, so the reports queued behind it come in that pass), and the
            // work thread ends.
            log.emplace();
            log->onLine = [this](const std::string& line) {
                if (line.find("COrvaneWbEngineImpl::stopWorkerThread") != std::string::npos) releaseWorkThread();
                if (line.find("COrvaneWbEngineImpl work thread exit...") != std::string::npos) workThreadEnded();
            };
        }
        if (busy_) holdWorkThread();
        std::thread lateReport;
        for (size_t index = 0; index < plan_.steps.size(); ++index) {
            if (plan_.reportInTeardown && index + 2 == plan_.steps.size()) {
                lateReport = reportInTeardown(index);
                continue;
            }
            issue(index);
            if (!busy_ && engine_ != nullptr) drain();
        }
        if (lateReport.joinable()) lateReport.join();
        releaseWorkThread();
        for (auto& done : reportsDone_) done.wait();
        if (engine_ != nullptr) {
            drain();
            drain();  // what the first drain's tasks handed on
            checkSettled();
            destroy(engine_.load());
        }
        EngineTeardowns::waitAll();
        if (plan_.steps.back().from == From::kHostReport)
            EXPECT_TRUE(teardownWaited_) << "the teardown did not wait for the engine call around the observer's report";
        for (size_t index = 0; index < answers_.size(); ++index)
            EXPECT_EQ(answers_[index], std::optional<int>(plan_.answers[index])) << "the answer to event " << index + 1;
        checkTornDown();
    }

private:
    // Makes the event of step `index` from its thread.
    void issue(size_t index) {
        IOrvaneWbEngine* engine = engine_;
        auto* impl = static_cast<COrvaneWbEngineImpl*>(engine);
        const Event event = plan_.steps[index].event;
        std::optional<int>* answer = &answers_[index];
        auto call = [this, engine, event, answer] { *answer = make(engine, event); };
        switch (plan_.steps[index].from) {
            case From::kHost: call(); break;
            case From::kRenderThread:
            case From::kRetiredRenderThread: {
                const bool removed = plan_.steps[index].from == From::kRetiredRenderThread;
                RecordingRender* render = liveRenderWithThread(removed);
                ASSERT_NE(render, nullptr) << "no render lives to report from its thread";
                pending_.set(call);
                EXPECT_TRUE(render->reportFromOwnThread());
                break;
            }
            case From::kHostReport: {
                // Inside the observer's report of a message the host hands in: on the host thread
                // with option 20 off, else on the work thread (after a busy work thread's task).
                auto done = std::make_shared<std::promise<void>>();
                reportsDone_.push_back(done->get_future());
                observerCalls_.set([this, call, done] {
                    call();
                    destroyedInReport_ = true;
                    done->set_value();
                });
                std::string message = kMessage;
                EXPECT_EQ(engine->onDataReceived(reinterpret_cast<unsigned char*>(message.data()),
                                                 static_cast<int>(message.size())),
                          0);
                if (!busy_) reportsDone_.back().wait();
                break;
            }
            case From::kWorkThread: {
                // Inside a PDF completion reaching the render, which reports back; without a render,
                // inside a draw error the controller reports. Queued behind a busy work thread.
                auto done = std::make_shared<std::promise<void>>();
                reportsDone_.push_back(done->get_future());
                ASSERT_EQ(impl->loop().post([this, impl, call, done] {
                    pending_.set(call);
                    impl->onPdfLoadComplete("wb-doc", {});
                    if (pending_.pending()) impl->onDrawError("lifecycle", 0, "");
                    done->set_value();
                }), 0);
                if (!busy_) reportsDone_.back().wait();
                break;
            }
        }
    }

    // Starts the report on a render's thread of step `index`: it reaches the host at once and makes
    // its call once the teardown has stopped the work thread (the teardown waits for reports with
    // the host). Returns the thread that waits for the report.
    std::thread reportInTeardown(size_t index) {
        RecordingRender* render = liveRenderWithThread();
        EXPECT_NE(render, nullptr) << "no render lives to report from its thread";
        if (render == nullptr) return {};
        IOrvaneWbEngine* engine = engine_;
        const Event event = plan_.steps[index].event;
        std::optional<int>* answer = &answers_[index];
        auto withHost = std::make_shared<std::promise<void>>();
        std::future<void> reported = withHost->get_future();
        pending_.set([this, engine, event, answer, withHost] {
            withHost->set_value();
            ended_.wait();
            *answer = make(engine, event);
        });
        std::thread reporter([render] { EXPECT_TRUE(render->reportFromOwnThread()); });
        reported.wait();
        return reporter;
    }

    void workThreadEnded() {
        if (!endedSet_.exchange(true)) workThreadEnded_.set_value();
    }

    // Makes the event's call on the calling thread; events come one at a time (the model's order).
    int make(IOrvaneWbEngine* engine, Event event) {
        switch (event) {
            case Event::kAdd: return engine->addWhiteBoardView(std::string(kWindow));
            case Event::kRemove: return engine->removeWhiteBoardView(std::string(kWindow));
            case Event::kSurfaceReady: {
                const int answer = engine->onRenderSurfaceReady(&surfaces_[surfacesReported_ % 2]);
                if (answer == 0) ++surfacesReported_;
                return answer;
            }
            case Event::kSurfaceDestroyed: {
                // With no surface recorded the host reports the loss of one the engine does not know.
                void* surface = currentSurface();
                return engine->onRenderSurfaceDestroyed(surface != nullptr ? surface : &surfaces_[0]);
            }
            case Event::kWorkerOption: {
                workerOption_ = !workerOption_;
                uint8_t on = workerOption_ ? 1 : 0;
                return engine->setOption(kOptionWorkerThread, &on, 1);
            }
            case Event::kEngineDestroyed: destroy(engine); return 0;
        }
        return -1;
    }

    void* currentSurface() { return surfacesReported_ == 0 ? nullptr : &surfaces_[(surfacesReported_ - 1) % 2]; }

    void destroy(IOrvaneWbEngine* engine) {
        engine_ = nullptr;
        destroyOrvaneWbEngine(engine);
    }


    // The latest render that lives with its thread running; with `removed`, one whose window was
    // removed (told uninit, retired).
    RecordingRender* liveRenderWithThread(bool removed = false) {
        const auto live = renders_->live();
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            if ((*it)->ownThread() != nullptr && (*it)->ownThread()->running() && (!removed || (*it)->uninitialised()))
                return *it;
        return nullptr;
    }

    // For a destroy inside the observer's report: the observer is set, and the controller, applying
    // the message after the report, waits until the teardown shows that it waits for this engine
    // call and then reports once more, as applying a message does.
    void watchDestroyInObserverReport(COrvaneWbEngineImpl& engine) {
        teardownLog_.emplace();
        teardownLog_->onLine = [this](const std::string& line) {
            if (line.find(kTeardownWaits) != std::string::npos && !teardownWaitSeen_.exchange(true))
                teardownWaits_.set_value();
        };
        controller_->onNote = [this](const std::string& note) {
            if (note.rfind("onRecvMsg(", 0) != 0 || !destroyedInReport_) return;
            teardownWaited_ = seenTeardownWait_.wait_for(kHangBound) == std::future_status::ready;
            if (teardownWaited_) controller_->callback->onWhiteboardContentUpdate();
        };
        EXPECT_EQ(engine.setDataObserver(&observer_), 0);
        EXPECT_EQ(engine.loop().sync([] {}), 0);
    }

    void drain() { EXPECT_EQ(static_cast<COrvaneWbEngineImpl*>(engine_.load())->loop().sync([] {}), 0); }

    void holdWorkThread() {
        auto entered = std::make_shared<std::promise<void>>();
        std::future<void> inside = entered->get_future();
        std::shared_future<void> released = release_.get_future().share();
        static_cast<COrvaneWbEngineImpl*>(engine_.load())->loop().post([entered, released] {
            entered->set_value();
            released.wait();
        });
        inside.wait();
        held_ = true;
    }
    void releaseWorkThread() {
        if (held_.exchange(false)) release_.set_value();
    }

    // The model after the whole sequence.
    Model settledModel() {
        Model model;
        for (size_t index : issueOrder(plan_.steps, busy_)) model.apply(plan_.steps[index].event);
        return model;
    }

    void checkSettled() {
        const Model model = settledModel();
        auto* engine = static_cast<COrvaneWbEngineImpl*>(engine_.load());
        const auto live = renders_->live();
        EXPECT_EQ(engine->isRenderExist(), model.window);
        ASSERT_EQ(live.size(), model.window ? 1u : 0u) << "live renders";
        if (model.window) {
            RecordingRender& render = *live.front();
            if (model.surface) {
                EXPECT_TRUE(render.wouldDraw(currentSurface())) << "a touch on the shown window would not draw";
            } else {
                EXPECT_EQ(render.surface(), nullptr) << "the render keeps a surface the host no longer has";
            }
        }
        checkDestructions();
    }

    void checkTornDown() {
        EXPECT_TRUE(renders_->live().empty()) << "renders left after the teardown";
        EXPECT_EQ(renders_->runningThreads(), 0) << "render threads left after the teardown";
        EXPECT_EQ(renders_->destroyed(), renders_->created());
        checkDestructions();
    }

    void checkDestructions() {
        EXPECT_EQ(renders_->destroyedOnOwnThread(), 0) << "a render destroyed on its own thread";
        EXPECT_EQ(renders_->callsAfterDestroy(), 0);
        for (int inProgress : renders_->callsInProgressAtDestroy()) EXPECT_EQ(inProgress, 0);
    }

    const Plan& plan_;
    const bool busy_;
    std::vector<std::optional<int>> answers_;  // by step; written by the thread that makes the event
    std::shared_ptr<enginetest::ViewWbController> controller_ = std::make_shared<enginetest::ViewWbController>();
    std::shared_ptr<RenderRecorder> renders_ = std::make_shared<RenderRecorder>();
    RecordingEngineSink sink_;
    std::atomic<IOrvaneWbEngine*> engine_{nullptr};
    // The host's state as the events change it (they come one at a time, in the model's order).
    int surfaces_[2] = {};
    int surfacesReported_ = 0;
    bool workerOption_ = true;
    PendingHostCall pending_;  // the event a report on another thread makes
    PendingHostCall observerCalls_;  // the event the observer's report makes
    HostCallingObserver observer_{observerCalls_};
    std::atomic<bool> destroyedInReport_{false};
    std::optional<EngineLogLines> teardownLog_;
    std::promise<void> teardownWaits_;
    std::shared_future<void> seenTeardownWait_ = teardownWaits_.get_future().share();
    std::atomic<bool> teardownWaitSeen_{false};
    std::atomic<bool> teardownWaited_{false};
    std::vector<std::future<void>> reportsDone_;
    std::promise<void> release_;
    std::atomic<bool> held_{false};
    std::promise<void> workThreadEnded_;
    std::shared_future<void> ended_ = workThreadEnded_.get_future().share();
    std::atomic<bool> endedSet_{false};
};

struct Shard {
    bool busy;
    int index;
    int count;
};

void PrintTo(const Shard& shard, std::ostream* out) {
    *out << (shard.busy ? "busy" : "idle") << " shard " << shard.index << " of " << shard.count;
}

class EngineRenderLifecycle : public ::testing::TestWithParam<Shard> {};

TEST_P(EngineRenderLifecycle, EverySequenceOfHostEventsLeavesOneRenderPerShownWindowAndNoneAfterTheTeardown) {
    const Shard shard = GetParam();
    // Thousands of engines and render threads: the loops' info lines would only cost time.
    struct QuietLoops {
        int level = evloop::getTraceLevel();
        QuietLoops() { evloop::setTraceLevel(evloop::kTraceWarn); }
        ~QuietLoops() { evloop::setTraceLevel(level); }
    } quiet;
    const auto plans = allPlans(shard.busy);
    size_t ran = 0;
    for (size_t i = static_cast<size_t>(shard.index); i < plans.size(); i += static_cast<size_t>(shard.count)) {
        SCOPED_TRACE(describe(plans[i].steps, shard.busy, plans[i].reportInTeardown));
        LifecycleRun(plans[i], shard.busy).run();
        ++ran;
        if (HasFailure()) break;  // the first failing sequence is the one to read
    }
    EXPECT_GT(ran, 0u);
    RecordProperty("sequences", static_cast<int>(ran));
}

std::vector<Shard> shards() {
    constexpr int kShardsPerMode = 4;
    std::vector<Shard> out;
    for (bool busy : {false, true})
        for (int i = 0; i < kShardsPerMode; ++i) out.push_back({busy, i, kShardsPerMode});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shards, EngineRenderLifecycle, ::testing::ValuesIn(shards()),
                         [](const ::testing::TestParamInfo<Shard>& info) {
                             return std::string(info.param.busy ? "Busy" : "Idle") + std::to_string(info.param.index);
                         });

}  // namespace
