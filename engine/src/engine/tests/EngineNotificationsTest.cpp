// The controller's reports as the engine passes them to the sink: change detection, the error
// reports, the limit size, the statistics line of the tick and its draw-region delivery.
#include <gtest/gtest.h>

#include "foundation/UserID.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/MessagingWbController.h"

namespace {

constexpr uint32_t kNoTick = 1'000'000;
using Texts = std::vector<std::string>;

using Rig = MessagingRig;

// A sequence of reports from the controller and what the sink is told in return.
struct ChangeCase {
    // Used only as the SCOPED_TRACE label, so a failing case names itself.
    const char* name;
    // Drives the engine through its controller-callback interface, the same one the controller
    // uses.
    std::function<void(IOrvaneWbController::Callback&)> reports;
    // The sink's texts in order; empty means the reports must produce nothing.
    Texts expected;
};

// Each case checks that the engine keeps the last value of every report and tells the sink only
// when it differs. A page-number change is told twice, once as the numbers and once as a content
// update. Undo and redo are compared separately. A file save gives one progress line per page,
// plus a completion when the page reaches the total. Error-like reports, such as a draw error or a
// failed download, also produce an onErrorReport. Reports without stored state pass straight
// through.
TEST(EngineNotifications, ChangesReachTheSinkOnlyWhenAValueChanged) {
    const ChangeCase cases[] = {
        {"page numbers twice, then a new total",
         [](IOrvaneWbController::Callback& cb) {
             // The pair differs from the stored 0 and 0, so it gives both the page text and a
             // content update.
             cb.onPageNumUpdate(1, 3);
             // Same pair as the stored one: no text.
             cb.onPageNumUpdate(1, 3);
             // Only the total changed, and that alone is enough to report again.
             cb.onPageNumUpdate(1, 4);
         },
         {"onPageNumUpdated(1,3)", "onWhiteboardContentUpdate()", "onPageNumUpdated(1,4)",
          "onWhiteboardContentUpdate()"}},
        {"the first page numbers equal to the initial 0 and 0",
         [](IOrvaneWbController::Callback& cb) { cb.onPageNumUpdate(0, 0); },
         {}},
        {"a first scale of 1.0, then 1.5, then only the vertical scale",
         [](IOrvaneWbController::Callback& cb) {
             // A horizontal scale of 1.0 equals the starting value, so nothing is told.
             cb.onWhiteboardViewInfoUpdate({0, 0}, {800, 600}, {1.0f, 1.0f});
             cb.onWhiteboardViewInfoUpdate({0, 0}, {800, 600}, {1.5f, 1.0f});
             // The offset and the vertical scale change, but the reported horizontal scale stays
             // 1.5: no text.
             cb.onWhiteboardViewInfoUpdate({5, 5}, {800, 600}, {1.5f, 2.0f});
         },
         {"onWhiteboardViewInfoUpdate(1.5)"}},
        {"undo and redo apart",
         [](IOrvaneWbController::Callback& cb) {
             // Undo goes from false to true and is told; redo stays false and is not.
             cb.onUndoRedoStatus(true, false);
             cb.onUndoRedoStatus(true, true);
             // Both values repeat the stored ones, so no text.
             cb.onUndoRedoStatus(true, true);
             cb.onUndoRedoStatus(false, false);
         },
         {"onUndoStatusChanged(1)", "onRedoStatusChanged(1)", "onUndoStatusChanged(0)", "onRedoStatusChanged(0)"}},
        {"a switch reported twice",
         [](IOrvaneWbController::Callback& cb) {
             cb.onWhiteboardFileSwitch(0, "doc0");
             // A repeated switch with the same result and document is dropped; the next line
             // differs in both and is told.
             cb.onWhiteboardFileSwitch(0, "doc0");
             cb.onWhiteboardFileSwitch(-1, "docB");
         },
         {"onSwitchWhiteboardFileComplete(0,doc0)", "onSwitchWhiteboardFileComplete(-1,docB)"}},
        {"three-page save progress then completion",
         [](IOrvaneWbController::Callback& cb) {
             // Pages 1 to 3 of 3: three progress lines, and the third also brings the completion
             // with result 0.
             for (uint32_t page = 1; page <= 3; ++page) cb.onWhiteboardFileSave("docB", "/tmp/s", page, 3, true);
         },
         {"onSaveWhiteboardFileProgress(docB,1,3,1)", "onSaveWhiteboardFileProgress(docB,2,3,1)",
          "onSaveWhiteboardFileProgress(docB,3,3,1)", "onSaveWhiteboardFileComplete(0,docB,/tmp/s,1)"}},
        {"a failed download and a loaded one",
         [](IOrvaneWbController::Callback& cb) {
             // Result 2 with a reason also raises error kind 5, built from the URL and reason with
             // code -1. Result 1 on the next line raises no error.
             cb.onDownloadImageResult(3, "https://p.test/a.png", 2, "timeout");
             cb.onDownloadImageResult(4, "https://p.test/b.png", 1, "");
         },
         {"onDownloadImageResult(3,https://p.test/a.png,2,timeout)",
          "onErrorReport(5,Download https://p.test/a.png fail. timeout,-1,)",
          "onDownloadImageResult(4,https://p.test/b.png,1,)"}},
        {"a draw error and the reports passed on as they are",
         [](IOrvaneWbController::Callback& cb) {
             // A draw error becomes an onErrorReport of kind 1 that carries its name, code and
             // text.
             cb.onDrawError("stroke", 17, "too long");
             cb.onDrawEvent(3);
             cb.onScaleWhiteboardView(2.5f, 10, 20);
             cb.onMoveWhiteboardView(-4, 6);
             cb.onVisionShareStart({"u3", "app"});
             cb.onVisionShareStop({"u3", "app"});
             cb.onVisionLockStop();
             cb.onWhiteboardFileAdd(0, "docC");
             cb.onWhiteboardFileRemove(-2, "docC");
             cb.onSnapshotComplete(0, "/tmp/snap.png");
             cb.onWhiteboardContentUpdate();
         },
         {"onErrorReport(1,stroke,17,too long)", "onDrawEvent(3)", "onScaleWhiteboardView(2.5,10,20)",
          "onMoveWhiteboardView(-4,6)", "onVisionShareStart(u3)", "onVisionShareStop(u3)", "onVisionLockStop()",
          "onAddWhiteboardFileComplete(0,docC)", "onRemoveWhiteboardFileComplete(-2,docC)",
          "onSnapshotComplete(0,/tmp/snap.png)", "onWhiteboardContentUpdate()"}},
    };
    // A fresh rig per case, so values stored by one case never hide the reports of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.reports(*rig.engine);
        EXPECT_EQ(rig.sink.texts(), c.expected);
        // Reported on the test thread: the sink hears them there, not on the work thread.
        for (const auto& report : rig.sink.reports) EXPECT_EQ(report.thread, currentThreadName());
    }
}

// With a null sink, every report must still be taken without failing, and the aspect-ratio flag
// must still be stored.
TEST(EngineNotifications, ValuesAreStoredAlsoWithoutASink) {
    auto controller = std::make_shared<MessagingWbController>();
    COrvaneWbEngineImpl engine(kNoTick, messagingFactory(controller));
    OrvaneWbEngineConfig config;
    ASSERT_EQ(engine.initialize(config, nullptr, nullptr, nullptr), 0);
    engine.onPageNumUpdate(2, 5);
    engine.onUndoRedoStatus(true, true);
    engine.onWhiteboardViewInfoUpdate({0, 0}, {1, 1}, {2.0f, 2.0f});
    engine.onDownloadImageResult(1, "u", 2, "d");
    engine.onAspectRatioSynced();
    EXPECT_TRUE(engine.aspectRatioSynced());
}

struct LimitCase {
    uint32_t width, height;
    uint32_t expectedWidth, expectedHeight;
};

// Every step expects exactly the given size as the new limit. So a change in only one dimension
// still moves the limit, and a repeat leaves it as it is.
TEST(EngineNotifications, TheLimitSizeChangesUnlessBothDimensionsAreTheKeptOnes) {
    OrvaneWbEngineConfig config;
    // Ratio mode 4 with these sizes seeds the limit at 1280 by 720, as the next assertion checks.
    config.ratioMode = 4;
    config.width = 1280;
    config.height = 720;
    Rig rig(config);
    ASSERT_EQ(rig.engine->limitWidth(), 1280u);
    const LimitCase steps[] = {
        {1280, 720, 1280, 720},    // the kept limit again
        {1280, 1024, 1280, 1024},  // the width is unchanged
        {1920, 1024, 1920, 1024},  // the height is unchanged
        {1920, 1080, 1920, 1080},
        {1920, 1080, 1920, 1080},
        {800, 600, 800, 600},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        rig.engine->onVisionLimited(s.width, s.height);
        EXPECT_EQ(rig.engine->limitWidth(), s.expectedWidth);
        EXPECT_EQ(rig.engine->limitHeight(), s.expectedHeight);
    }
}

// A page change asks the input controller for its undo and redo state. It tells the sink each
// value that differs from the stored one, after the page texts.
TEST(EngineNotifications, APageChangeRefreshesUndoAndRedoFromTheInputController) {
    Rig rig;
    // The input controller's fresh history has nothing to undo: a stored "true" changes back.
    rig.engine->onUndoRedoStatus(true, true);
    // Clearing drops the undo and redo texts from the set-up line, so only the page change's texts
    // remain.
    rig.sink.clear();
    rig.engine->onPageNumUpdate(1, 1);
    EXPECT_EQ(rig.sink.texts(), (Texts{"onPageNumUpdated(1,1)", "onWhiteboardContentUpdate()",
                                       "onUndoStatusChanged(0)", "onRedoStatusChanged(0)"}));
}

TEST(EngineNotifications, TheObserverGetsTheVisionMessageWithAViewChangeWhenOpaqueAndJoined) {
    OrvaneWbEngineConfig config;
    config.opaque = true;
    Rig rig(config);
    struct VisionCounter : IOrvaneWbDataObserver {
        std::atomic<int> vision{0};
        void onDataMsg(const char*, uint32_t) override {}
        void onVisionMsg(const char*, uint32_t) override { ++vision; }
    } observer;
    // The observer is set through the engine's work thread, so drain before relying on it.
    ASSERT_EQ(rig.engine->setDataObserver(&observer), 0);
    rig.drain();
    // Before joining, the same update gives the observer nothing.
    rig.engine->onWhiteboardViewInfoUpdate({0, 0}, {1, 1}, {1.0f, 1.0f});
    EXPECT_EQ(observer.vision, 0) << "idle and not offline";
    ASSERT_EQ(rig.engine->onWhiteboardJoined("ch", "n"), 0);
    rig.drain();
    // The values equal those of the first update, yet the observer hears it. The vision message
    // does not depend on change detection.
    rig.engine->onWhiteboardViewInfoUpdate({0, 0}, {1, 1}, {1.0f, 1.0f});
    EXPECT_EQ(observer.vision, 1);
    // The observer is a local destroyed before the rig, so the engine must drop it first.
    ASSERT_EQ(rig.engine->setDataObserver(nullptr), 0);
    rig.drain();
}

TEST(EngineTick, TheStatisticsLineComesEveryFifthJoinedTick) {
    Rig rig;
    // These counters appear unchanged in the expected statistics line.
    rig.controller->stats.curLocalCnt = 2;
    rig.controller->stats.curTotalCnt = 9;
    rig.controller->stats.curVisibleCnt = 7;
    rig.controller->stats.objMsgSendCnt = 4;
    rig.controller->stats.objMsgRecvCnt = 5;
    EngineLogLines log;
    rig.tick();
    rig.tick();  // idle ticks are not counted
    ASSERT_EQ(rig.engine->onWhiteboardJoined("ch", "n"), 0);
    rig.drain();
    std::string text(10, 'a');
    // Ten bytes received give recvBytes=10, recvMsgCnt=1 and maxRecvMsgLen=10 in the line.
    ASSERT_EQ(rig.engine->onDataReceived(reinterpret_cast<unsigned char*>(text.data()), 10), 0);
    // Three bytes sent give sendBytes=3.
    rig.engine->onSendMsgData("abc", 0, true);
    rig.drain();
    for (int i = 0; i < 4; ++i) rig.tick();
    EXPECT_TRUE(log.containing("WbStats:").empty());
    rig.tick();
    const std::string expected =
        "WbStats: sendBytes=3,recvBytes=10,recvMsgCnt=1,maxRecvMsgLen=10,curLocalCnt=2,curTotalCnt=9,"
        "curVisibleCnt=7,objMsgSendCnt=4,objMsgRecvCnt=5,actionCnt=0";
    auto lines = log.containing("WbStats:");
    ASSERT_EQ(lines.size(), 1u);
    // Checking for the "] " prefix and the newline makes the match the whole message, not part of
    // a longer one.
    EXPECT_NE(lines[0].text.find("] " + expected + "\n"), std::string::npos) << lines[0].text;
    // Two joined ticks, a leave, idle ticks, a new join: the count goes on from two.
    rig.tick();
    rig.tick();
    ASSERT_EQ(rig.engine->onWhiteboardLeft(0), 0);
    rig.drain();
    for (int i = 0; i < 6; ++i) rig.tick();
    EXPECT_EQ(log.containing("WbStats:").size(), 1u);
    ASSERT_EQ(rig.engine->onWhiteboardJoined("ch", "n"), 0);
    rig.drain();
    rig.tick();
    rig.tick();
    EXPECT_EQ(log.containing("WbStats:").size(), 1u);
    rig.tick();
    EXPECT_EQ(log.containing("WbStats:").size(), 2u);
}

TEST(EngineTick, ThreeRegionReportsWithinATickGiveOneDeliveryEvenWhenIdle) {
    Rig rig;
    // One region report followed by one tick gives a delivery, even without joining.
    rig.engine->onDrawRgnUpdate({1, 2}, {3, 4}, {5, 6});
    rig.tick();
    ASSERT_EQ(rig.sink.viewUpdates.size(), 1u);
    // Changed away and back to the delivered region: still one delivery of the latest.
    rig.engine->onDrawRgnUpdate({9, 9}, {3, 4}, {5, 6});
    rig.engine->onDrawRgnUpdate({8, 8}, {3, 4}, {5, 6});
    // The third report restores the delivered region, yet it is delivered again, once, as the
    // latest.
    rig.engine->onDrawRgnUpdate({1, 2}, {3, 4}, {5, 6});
    rig.tick();
    rig.tick();
    ASSERT_EQ(rig.sink.viewUpdates.size(), 2u);
    // The three pairs arrive flattened in order: the first value is the first pair's 1 and the
    // sixth is the last pair's 6.
    EXPECT_EQ(rig.sink.viewUpdates[1].values[0], 1.0f);
    EXPECT_EQ(rig.sink.viewUpdates[1].values[5], 6.0f);
}

// Received and sent message texts must be logged only as kind, user reference with message id, and
// length. Nothing from the payload may appear.
TEST(EngineLogging, MessageTextsAreLoggedByKindIdentityAndLength) {
    Rig rig;
    EngineLogLines log(LS_DEBUG);
    ASSERT_EQ(rig.engine->onWhiteboardJoined("ch", "n"), 0);
    // The query token inside the payload must never reach a log line.
    const std::string secret = "https://files.test/a.png?token=SECRET";
    const std::string message = R"({"type":"object","zorviMessageIdDTO":{"messageId":"m-7","userDTO":{"userId":"u1",)"
                                R"("appId":"app"}},"payload":{"url":")" + secret + R"("}})";
    // A copy, because onDataReceived takes a mutable buffer.
    std::string received = message;
    ASSERT_EQ(rig.engine->onDataReceived(reinterpret_cast<unsigned char*>(received.data()),
                                         static_cast<int>(received.size())),
              0);
    rig.engine->onSendMsgData(std::string(message), 0, true);
    rig.drain();
    const auto recv = log.containing("COrvaneWbEngineImpl::onReceiveWB");
    const auto sent = log.containing("COrvaneWbEngineImpl::onSendDataCb");
    ASSERT_EQ(recv.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    // The user part comes from orvane::userLogRef, so the test follows that function's format.
    const std::string summary = "kind=object,id=" + orvane::userLogRef({"u1", "app"}) + "/m-7,length=" +
                                std::to_string(message.size());
    for (const auto& line : {recv[0], sent[0]}) {
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(summary), std::string::npos) << line.text;
    }
}

}  // namespace
