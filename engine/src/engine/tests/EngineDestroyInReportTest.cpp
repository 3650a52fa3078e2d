// A host that destroys its engine from inside one of the engine's reports (the data observer's or
// the sink's) while the engine call that made the report goes on: a received message is reported
// to the observer and then applied by the controller, which reports to the sink as it applies it.
// The destroy is handed to a thread of its own, and that teardown begins only once the engine call
// around the report has returned: until then it waits, and the engine call still finds its engine.
//
// The controller takes its moment to apply the message until the teardown has shown where it
// stands: waiting for the engine call, or ended (the engine freed, which the controller's next
// report then reaches). The bound only guards against a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "controller/tests/Watchdog.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/EngineTeardowns.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/MessagingWbController.h"

namespace {

constexpr std::chrono::seconds kHangBound{20};
constexpr const char* kTeardownWaits = "destroyOrvaneWbEngine waits for the engine call";

// What the handed-off teardown showed first while the engine call around the report still ran.
enum class Seen { kNothing, kWaitingForTheCall, kEnded };

const char* seenText(Seen seen) {
    switch (seen) {
        case Seen::kNothing: return "nothing (the bound ran out)";
        case Seen::kWaitingForTheCall: return "the teardown waiting for the engine call";
        case Seen::kEnded: return "the teardown ended";
    }
    return "?";
}

// Watches the teardown: its log line when it waits for the engine call, and its end (every
// handed-off teardown joined, so the engine is freed).
class TeardownWatch {
public:
    TeardownWatch() {
        log_.onLine = [this](const std::string& line) {
            if (line.find(kTeardownWaits) != std::string::npos) see(Seen::kWaitingForTheCall);
        };
    }
    ~TeardownWatch() { joinEnder(); }

    // Called right after the destroy: a thread notes the teardown's end.
    void watchEnd() {
        std::lock_guard<std::mutex> lock(mutex_);
        ender_ = std::thread([this] {
            EngineTeardowns::waitAll();
            see(Seen::kEnded);
        });
        destroyed_ = true;
        changed_.notify_all();
    }
    // The first state seen, waiting for one (bounded).
    Seen first() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, kHangBound, [this] { return first_ != Seen::kNothing; });
        return first_;
    }
    // Returns once the engine has been destroyed (wherever the report came) and its teardown ended.
    void waitForEnd() {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait_for(lock, kHangBound, [this] { return destroyed_; });
        }
        joinEnder();
    }

private:
    void joinEnder() {
        std::thread ender;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ender.swap(ender_);
        }
        if (ender.joinable()) ender.join();
    }
    void see(Seen seen) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (first_ == Seen::kNothing) first_ = seen;
        changed_.notify_all();
    }

    EngineLogLines log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Seen first_ = Seen::kNothing;
    bool destroyed_ = false;
    std::thread ender_;
};

// Applies a received message slowly and reports as it goes: with `reportFirst`, one report before
// it waits (the sink's, in which the host destroys), then one after the teardown has shown where
// it stands.
class SlowlyApplyingController : public MessagingWbController {
public:
    int onRecvMsg(const std::string& message) override {
        MessagingWbController::onRecvMsg(message);
        if (reportFirst) callback->onWhiteboardContentUpdate();
        seen = watch->first();
        callback->onWhiteboardContentUpdate();
        return 0;
    }

    bool reportFirst = false;
    TeardownWatch* watch = nullptr;
    Seen seen = Seen::kNothing;  // written by the thread that applies the message
};

enum class ReportTo { kDataObserver, kSink };

struct DestroyCase {
    ReportTo reportTo;
    bool workerThread;  // option 20: on, the message and its reports move to the work thread
};

std::string caseName(const DestroyCase& c) {
    return std::string(c.reportTo == ReportTo::kDataObserver ? "data observer" : "sink") +
           (c.workerThread ? ", option 20 on" : ", option 20 off");
}

TEST(EngineDestroyInReport, TheTeardownWaitsForTheEngineCallAroundTheReport) {
    ctltest::Watchdog watchdog("EngineDestroyInReport.TheTeardownWaitsForTheEngineCallAroundTheReport");
    const DestroyCase cases[] = {{ReportTo::kDataObserver, false},
                                 {ReportTo::kDataObserver, true},
                                 {ReportTo::kSink, false},
                                 {ReportTo::kSink, true}};
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(caseName(c));
        TeardownWatch watch;
        auto controller = std::make_shared<SlowlyApplyingController>();
        controller->reportFirst = c.reportTo == ReportTo::kSink;
        controller->watch = &watch;
        RecordingEngineSink sink;
        PendingHostCall hostDestroys;
        HostCallingObserver observer(hostDestroys);

        auto* impl = new COrvaneWbEngineImpl(1'000'000, messagingFactory(controller));
        ASSERT_EQ(impl->initialize({}, nullptr, nullptr, &sink), 0);
        IOrvaneWbEngine* engine = impl;
        const auto destroy = [&engine, &watch] {
            destroyOrvaneWbEngine(engine);
            watch.watchEnd();
        };
        if (c.reportTo == ReportTo::kDataObserver) {
            ASSERT_EQ(impl->setDataObserver(&observer), 0);
        } else {
            hostDestroys.listen(sink, "onWhiteboardContentUpdate(");
        }
        hostDestroys.set(destroy);
        uint8_t option = c.workerThread ? 1 : 0;
        ASSERT_EQ(impl->setOption(kOptionWorkerThread, &option, 1), 0);
        ASSERT_EQ(impl->loop().sync([] {}), 0);

        unsigned char message[] = "{\"k\":\"obj\"}";
        EXPECT_EQ(impl->onDataReceived(message, sizeof(message) - 1), 0);
        watch.waitForEnd();

        EXPECT_EQ(engine, nullptr);
        EXPECT_EQ(controller->seen, Seen::kWaitingForTheCall) << "first seen: " << seenText(controller->seen);
        EXPECT_EQ(sink.named("onWhiteboardContentUpdate(").size(), controller->reportFirst ? 2u : 1u)
            << "the report after the destroy reaches the host while the engine call runs";
        EXPECT_EQ(controller.use_count(), 1) << "the engine let its controller go";
    }
}

// A host that ends the process from inside the report in which it destroyed its engine: the exit's
// wait for the teardowns would wait for that teardown, which waits for this report to return. Inside
// an engine call the wait returns at once; outside it waits for the teardown.
TEST(EngineDestroyInReport, AWaitForTheTeardownsInsideTheReportReturnsAtOnce) {
    ctltest::Watchdog watchdog("EngineDestroyInReport.AWaitForTheTeardownsInsideTheReportReturnsAtOnce",
                               std::chrono::seconds(60));
    auto controller = std::make_shared<MessagingWbController>();
    RecordingEngineSink sink;
    auto* impl = new COrvaneWbEngineImpl(1'000'000, messagingFactory(controller));
    ASSERT_EQ(impl->initialize({}, nullptr, nullptr, &sink), 0);
    IOrvaneWbEngine* engine = impl;
    bool waitReturned = false;
    PendingHostCall hostDestroys;
    HostCallingObserver observer(hostDestroys);
    hostDestroys.set([&] {
        destroyOrvaneWbEngine(engine);
        EngineTeardowns::waitAll();
        waitReturned = true;
    });
    ASSERT_EQ(impl->setDataObserver(&observer), 0);
    uint8_t off = 0;
    ASSERT_EQ(impl->setOption(kOptionWorkerThread, &off, 1), 0);
    ASSERT_EQ(impl->loop().sync([] {}), 0);
    unsigned char message[] = "{\"k\":\"obj\"}";
    EXPECT_EQ(impl->onDataReceived(message, sizeof(message) - 1), 0);
    EXPECT_TRUE(waitReturned);
    EXPECT_EQ(engine, nullptr);
    EngineTeardowns::waitAll();
    EXPECT_EQ(controller.use_count(), 1) << "the teardown ended once the report had returned";
}

}  // namespace

// A host that ends an engine from a report after every meeting hands off one teardown per meeting;
// the wait for them at exit is not registered with atexit once more for each.
TEST(EngineDestroyInReport, TeardownHandOffsDoNotGrowTheExitList) {
    EngineTeardowns::handOff([] {});
    EngineTeardowns::waitAll();
    const size_t first = EngineTeardowns::exitWaitRegistrations();
    EXPECT_GE(first, 1u);
    for (int meeting = 0; meeting < 5; ++meeting) {
        EngineTeardowns::handOff([] {});
        EngineTeardowns::waitAll();
    }
    EXPECT_EQ(EngineTeardowns::exitWaitRegistrations(), first);
}
