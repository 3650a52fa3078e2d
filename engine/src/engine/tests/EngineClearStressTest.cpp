// Received clears against B's host thread: while the relay delivers A's clears of the whole board
// to B's work thread, B's host thread selects, clips, turns pages and asks B's input controller
// for shapes while it holds a lock of its own that B's render-host callback also takes when a
// clear is reported. A lock held across the report, or a report that waits for the host, shows
// up as a lock-order report under ThreadSanitizer or as a hang that the watchdog turns into a
// failure.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "engine/tests/EngineParticipant.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/tests/ManualClock.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;
using namespace std::chrono_literals;

constexpr int kRounds = 1000;
constexpr OrvaneWbDrawEvent kAreaEraserStart = 10;
constexpr OrvaneWbDrawEvent kAreaEraserEnd = 11;

// B's render host: a clear report takes the host's own lock and asks the input controller back.
class HostCallback : public IOrvaneWbExternalController::Callback {
public:
    HostCallback(std::mutex& hostLock, COrvaneWbExternalControllerImpl& input) : hostLock_(hostLock), input_(input) {}
    void onShapeDrawTypeChanged(OvWbDrawType) override {}
    void onTextFormatChanged(OvTextFormat) override {}
    void onFontStyleChanged(OvFontStyle) override {}
    void onFontSizeChanged(uint32_t) override {}
    void onFontColorChanged(OvColor) override {}
    void onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>>) override {}
    void onAllShapeUnselected() override {}
    void onShapeStateChanged(std::shared_ptr<IOvShapeObj>, bool) override {}
    void onForceMultistageShapeEnd() override {}
    void onSnapshotRequested(OrvaneSnapshotMode, const std::string&) override {}
    void onRoleTypeChanged(OrvaneRoleType) override {}
    void onCursorAdded(OrvaneCursor) override {}
    void onCursorUpdated(OrvaneCursor) override {}
    void onCursorRemoved(orvane::UserID) override {}
    void onRemoveAllCursor() override {}
    void onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>> shapes, bool) override {
        std::lock_guard<std::mutex> lock(hostLock_);
        for (const auto& shape : shapes) input_.inActiveShapeList(shape);
        reports_.fetch_add(1);
    }
    size_t reports() const { return reports_.load(); }

private:
    std::mutex& hostLock_;
    COrvaneWbExternalControllerImpl& input_;
    std::atomic<size_t> reports_{0};
};

// One round of B's host thread: selections, a clip gesture, a page turn and hit tests under the
// host's lock.
void hostRound(COrvaneWbExternalControllerImpl& input, ManualClock& clock, std::mutex& hostLock, int round) {
    const float x = 20.0f + static_cast<float>(round % 7) * 10;
    input.onShapeSelect(OvPoint{x, 40});
    input.onShapeSelect(OvRectRgn{0, 0, 300, 200});
    {
        std::lock_guard<std::mutex> lock(hostLock);
        input.onInShapeRgn(OvPoint{x, 40});
        input.inActiveShapeList(nullptr);
    }
    input.onShapeActionGroupBegin(kAreaEraserStart);
    input.onShapeClip(OvPoint{x, 40});
    input.onShapeClip(OvPoint{x + 30, 60}, OvPoint{x, 40});
    input.onShapeActionGroupEnd(kAreaEraserEnd);
    clock.advance(301ms);
    if (round % 2 == 0) {
        input.nextWbPage();
    } else {
        input.prevWbPage();
    }
    input.onShapeSelect(OvPoint{x, 40});
    input.onShapeUnselect();
}

void runRounds(EngineRelay& relay, ManualClock& clock, HostCallback& callback, std::mutex& hostLock) {
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
    auto& inputB = dynamic_cast<COrvaneWbExternalControllerImpl&>(b.input());
    std::barrier rounds(2);
    std::atomic<bool> stop{false};
    std::thread host([&] {
        for (int round = 0;; ++round) {
            rounds.arrive_and_wait();
            if (stop) return;
            hostRound(inputB, clock, hostLock, round);
            rounds.arrive_and_wait();
        }
    });
    for (int round = 0; round < kRounds; ++round) {
        a.drawRect(20, 30);
        a.drawRect(60, 30);
        relay.settle();
        rounds.arrive_and_wait();
        EXPECT_EQ(a.engine().clearWhiteBoard(true, kOrvaneClearAll), 0);
        relay.settle();
        rounds.arrive_and_wait();
    }
    stop = true;
    rounds.arrive_and_wait();
    host.join();
    EXPECT_EQ(a.drain(), 0);
    EXPECT_EQ(b.drain(), 0);
    relay.settle();
    EXPECT_EQ(relay.failedDeliveries(), 0u);
    EXPECT_GT(callback.reports(), 0u);
}

TEST(EngineClearStress, ReceivedClearsAgainstHostSelectionsClipsAndPageTurns) {
    auto clock = std::make_shared<ManualClock>();
    EngineRelay relay{2, clock};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
    for (EngineParticipant* p : {&a, &b})
        ASSERT_EQ(p->controller().setWhiteboardViewSize({320, 240}), 0);
    // Both administrators: B's host thread selects and clips A's shapes too.
    a.controller().setUserRole(kOrvaneRoleAdmin);
    b.controller().setUserRole(kOrvaneRoleAdmin);
    clock->advance(1s);
    ASSERT_EQ(a.input().addWbPage(1, false), 0);
    ASSERT_EQ(a.input().addWbPage(1, false), 0);
    ASSERT_EQ(a.drain(), 0);
    relay.settle();

    auto& inputB = dynamic_cast<COrvaneWbExternalControllerImpl&>(b.input());
    std::mutex hostLock;
    HostCallback callback(hostLock, inputB);
    inputB.setCallback(&callback);

    // A hang is a deadlock: the watchdog reports it and ends the process, since its threads
    // cannot be joined.
    auto done = std::async(std::launch::async, [&] { runRounds(relay, *clock, callback, hostLock); });
    if (done.wait_for(600s) != std::future_status::ready) {
        std::fprintf(stderr, "EngineClearStress: no progress in 600 s, a deadlock\n");
        std::abort();
    }
    done.get();
    inputB.setCallback(nullptr);
}

}  // namespace
