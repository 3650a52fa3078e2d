// Joining, leaving and syncing, received messages, lists and clear requests, the outgoing gate
// with its counters, the data observer, the local clears with their role checks, load and save.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/MessagingWbController.h"

namespace {

// Long enough that no tick fires during a test.
constexpr uint32_t kNoTick = 1'000'000;
// The expected thread name is the full name cut to its first 15 characters, "OrvaneWbEngine " with
// a trailing space.
const std::string kWorkThreadName = std::string("OrvaneWbEngine Work Thread").substr(0, 15);

using Rig = MessagingRig;

// An engine whose controller could not be made: nothing is started, so every call runs here.
struct NoControllerRig {
    // Declared before the engine, so the sink is destroyed after the engine that reports into it.
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine{kNoTick, [](const OrvaneWbCtrlConfig&, orvane::OrvaneCacheMgr*,
                                           IOrvaneWbController::Callback*) { return nullptr; }};
    // Each rig checks that initialize returned -5, so every test using it starts from that failed
    // state.
    NoControllerRig() {
        OrvaneWbEngineConfig config;
        EXPECT_EQ(engine.initialize(config, nullptr, nullptr, &sink), -5);
    }
};

using RecordingObserver = RecordingDataObserver;

// Takes the text by value so data() gives a writable buffer for the unsigned char pointer the
// engine takes; the length is narrowed to int.
int receive(COrvaneWbEngineImpl& engine, std::string text) {
    return engine.onDataReceived(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()));
}

TEST(EngineJoin, JoinAndLeaveFollowTheJoinState) {
    Rig rig;
    // joinState reads 0 while idle and 2 once joined. A leave while idle and a join while joined
    // both return -6 and reach no controller.
    EXPECT_EQ(rig.engine->onWhiteboardLeft(0), -6) << "a leave while idle";
    EXPECT_EQ(rig.engine->joinState(), 0);
    rig.join();
    EXPECT_EQ(rig.engine->joinState(), 2);
    EXPECT_EQ(rig.controller->notes({"setJoinInfo"}), (std::vector<std::string>{"setJoinInfo(ch1,n1)"}));
    EXPECT_EQ(rig.engine->onWhiteboardJoined("ch2", "n2"), -6) << "a join while joined";
    rig.drain();
    EXPECT_EQ(rig.controller->notes({"setJoinInfo"}).size(), 1u);
    EXPECT_EQ(rig.engine->onWhiteboardLeft(0), 0);
    rig.drain();
    EXPECT_EQ(rig.engine->joinState(), 0);
    EXPECT_EQ(rig.engine->onWhiteboardLeft(0), -6);
}

TEST(EngineJoin, TwoJoinsInQuickSuccessionJoinOnce) {
    Rig rig;
    // Both checks run before either task: the work thread is held until both calls returned.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Blocks the work thread until released, so both join calls below are checked before either
    // queued join runs.
    rig.engine->postFunc([released] { released.wait(); });
    EXPECT_EQ(rig.engine->onWhiteboardJoined("ch1", "n1"), 0);
    // Both calls return 0 because neither join has run yet, yet only ch1 reaches setJoinInfo. The
    // second join is therefore dropped later on the work thread, not refused at the call.
    EXPECT_EQ(rig.engine->onWhiteboardJoined("ch2", "n2"), 0);
    release.set_value();
    rig.drain();
    EXPECT_EQ(rig.controller->notes({"setJoinInfo"}), (std::vector<std::string>{"setJoinInfo(ch1,n1)"}));
}

TEST(EngineJoin, WithoutAControllerTheJoinFailsButTheStateIsJoined) {
    NoControllerRig rig;
    // Without a controller the join reports -8, yet the state still becomes 2. A second join then
    // gets -6, and a leave succeeds.
    EXPECT_EQ(rig.engine.onWhiteboardJoined("ch1", "n1"), -8);
    EXPECT_EQ(rig.engine.joinState(), 2);
    EXPECT_EQ(rig.engine.onWhiteboardJoined("ch1", "n1"), -6);
    EXPECT_EQ(rig.engine.onWhiteboardLeft(0), 0);
}

TEST(EngineJoin, AJoinResetsTheCounters) {
    Rig rig;
    rig.join();
    // Six bytes come in and three go out ("abcdef" and "xyz"), so that the reset at the next join
    // can be seen.
    ASSERT_EQ(receive(*rig.engine, "abcdef"), 0);
    rig.engine->onSendMsgData("xyz", 0, true);
    rig.drain();
    ASSERT_EQ(rig.engine->sendBytes(), 3u);
    ASSERT_EQ(rig.engine->onWhiteboardLeft(0), 0);
    rig.drain();
    EXPECT_EQ(rig.engine->recvBytes(), 6u) << "a leave keeps the counters";
    // The rejoin zeroes the sent and received bytes, the message count and the longest length.
    rig.join();
    EXPECT_EQ(rig.engine->sendBytes(), 0u);
    EXPECT_EQ(rig.engine->recvBytes(), 0u);
    EXPECT_EQ(rig.engine->recvMsgCnt(), 0u);
    EXPECT_EQ(rig.engine->maxRecvMsgLen(), 0);
}

// What the controller is told at a join and at each sync, by ratio mode.
struct AnnounceCase {
    uint32_t ratioMode;
    std::vector<std::string> atJoin;
    std::vector<std::string> atSyncTrue;
    std::vector<std::string> atSyncFalse;
};

TEST(EngineJoin, JoinAndSyncAnnounceByRatioMode) {
    const std::vector<std::string> both = {"sendCapabilityInfo()", "sendAllShapeInfo()", "setSyncStatus(0)"};
    const std::vector<std::string> capabilityOnly = {"sendCapabilityInfo()", "setSyncStatus(0)"};
    // Ratio mode 2 sends capability and all shapes at the join and on either sync. Modes 0 and 4
    // send nothing at the join and send all shapes only for a sync of true. Every sync sets sync
    // status 0.
    const AnnounceCase cases[] = {
        {2, {"sendCapabilityInfo()", "sendAllShapeInfo()"}, both, both},
        {0, {}, both, capabilityOnly},
        {4, {}, both, capabilityOnly},
    };
    const std::vector<std::string> names = {"sendCapabilityInfo", "sendAllShapeInfo", "setSyncStatus"};
    for (const auto& c : cases) {
        SCOPED_TRACE("ratio mode " + std::to_string(c.ratioMode));
        OrvaneWbEngineConfig config;
        config.ratioMode = c.ratioMode;
        Rig rig(config);
        rig.join();
        EXPECT_EQ(rig.controller->notes(names), c.atJoin) << "\"tavrix\" is off: no sync status at the join";
        rig.controller->clearNotes();
        ASSERT_EQ(rig.engine->onWhiteboardSynced(true), 0);
        rig.drain();
        EXPECT_EQ(rig.controller->notes(names), c.atSyncTrue);
        rig.controller->clearNotes();
        ASSERT_EQ(rig.engine->onWhiteboardSynced(false), 0);
        rig.drain();
        EXPECT_EQ(rig.controller->notes(names), c.atSyncFalse);
    }
}

TEST(EngineReceive, CountersAddUpPerMessageAndPerList) {
    Rig rig;
    EXPECT_EQ(receive(*rig.engine, std::string(10, 'a')), 0);
    EXPECT_EQ(receive(*rig.engine, std::string(300, 'b')), 0);
    EXPECT_EQ(receive(*rig.engine, std::string(20, 'c')), 0);
    // 10 + 300 + 20 = 330 bytes over three messages; the longest is 300.
    EXPECT_EQ(rig.engine->recvBytes(), 330u);
    EXPECT_EQ(rig.engine->recvMsgCnt(), 3u);
    EXPECT_EQ(rig.engine->maxRecvMsgLen(), 300);
    // A list of five messages counts as one message and adds no bytes, which leaves 4 messages,
    // 330 bytes and a longest of 300.
    EXPECT_EQ(rig.engine->onDataListReceived(0, {"m1", "m2", "m3", "m4", "m5"}), 0);
    rig.drain();
    EXPECT_EQ(rig.engine->recvMsgCnt(), 4u) << "one count per list";
    EXPECT_EQ(rig.engine->recvBytes(), 330u);
    EXPECT_EQ(rig.engine->maxRecvMsgLen(), 300);
    const auto received = rig.controller->notes({"onRecvMsg", "onRecvMsgList"});
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0], "onRecvMsg(" + std::string(10, 'a') + ")");
    EXPECT_EQ(received[3], "onRecvMsgList(0,5)");
    // Every received message and list reaches the controller on the work thread.
    for (const auto& note : rig.controller->notesWithThreads()) EXPECT_EQ(note.thread, kWorkThreadName) << note.text;
}

TEST(EngineReceive, EmptyOrInvalidMessagesAreRefusedUncounted) {
    Rig rig;
    unsigned char byte = 'x';
    struct Case {
        unsigned char* data;
        int length;
    };
    // The cases are zero length, null data with a length, a negative length, and INT_MIN, written
    // as -2147483647 - 1 because 2147483648 does not fit an int. Each returns -4, and nothing is
    // counted or applied.
    const Case cases[] = {{&byte, 0}, {nullptr, 5}, {&byte, -1}, {&byte, -2147483647 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(rig.engine->onDataReceived(c.data, c.length), -4);
    }
    rig.drain();
    EXPECT_EQ(rig.engine->recvBytes(), 0u);
    EXPECT_EQ(rig.engine->recvMsgCnt(), 0u);
    EXPECT_TRUE(rig.controller->notes({"onRecvMsg"}).empty());
}

TEST(EngineReceive, MessagesAreAppliedWhetherJoinedOrNot) {
    Rig rig;
    // A received message is applied even before any join.
    ASSERT_EQ(receive(*rig.engine, "idle-message"), 0);
    rig.drain();
    EXPECT_EQ(rig.controller->notes({"onRecvMsg"}), (std::vector<std::string>{"onRecvMsg(idle-message)"}));
}

struct ReceivedClearCase {
    std::string messageType;
    int controllerResult;
    std::vector<std::string> sinkReports;
};

TEST(EngineReceive, AReceivedClearReachesTheSinkOnlyForObjects) {
    // The controller always gets the clear, with the enum values printed as numbers (all is 0,
    // self is 2) and then the id count. The sink hears of it only for the exact type "object",
    // carrying the controller's result, so "objects" is not reported.
    const ReceivedClearCase cases[] = {
        {"object", 0, {"onWhiteboardCleared(0,2)"}},
        {"object", -3, {"onWhiteboardCleared(-3,2)"}},
        {"vision", 0, {}},
        {"objects", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messageType);
        Rig rig;
        rig.controller->clearResult = c.controllerResult;
        EXPECT_EQ(rig.engine->onDataClearReceived(kOrvaneClearAll, kOrvaneClearSelf, c.messageType, {"u9", "app"},
                                                  {"id1", "id2"}),
                  0);
        rig.drain();
        EXPECT_EQ(rig.controller->notes({"onRecvClearMsg"}),
                  (std::vector<std::string>{"onRecvClearMsg(0,2," + c.messageType + ",u9,2)"}));
        EXPECT_EQ(rig.sink.texts(), c.sinkReports);
        // Each received clear counts as one received message.
        EXPECT_EQ(rig.engine->recvMsgCnt(), 1u);
    }
}

TEST(EngineReceive, AReceivedClearWithoutAControllerReportsMinusTwo) {
    NoControllerRig rig;
    // With no controller the report comes at once, without a drain, carrying -2 and the clear
    // type, where others prints as 1.
    EXPECT_EQ(rig.engine.onDataClearReceived(kOrvaneClearAll, kOrvaneClearOthers, "object", {"u9", "app"}, {}), 0);
    EXPECT_EQ(rig.sink.texts(), (std::vector<std::string>{"onWhiteboardCleared(-2,1)"}));
}

TEST(EngineSend, MessagesPassTheGateOnlyWhileJoined) {
    Rig rig;
    RecordingObserver observer;
    ASSERT_EQ(rig.engine->setDataObserver(&observer), 0);
    // Before the join the gate drops both a message and a clear request: there is no report, no
    // byte count and nothing for the observer.
    rig.engine->onSendMsgData("before-join", 0, true);
    rig.engine->onSendClearReq(kOrvaneClearAll, kOrvaneClearAll, "object", "", {{{"u1", "app"}, "s1"}});
    rig.drain();
    EXPECT_TRUE(rig.sink.texts().empty());
    EXPECT_EQ(rig.engine->sendBytes(), 0u);
    EXPECT_TRUE(observer.data().empty());

    rig.join();
    rig.engine->onSendMsgData("joined-0", 0, true);
    rig.engine->onSendMsgData("joined-type1", 1, false);
    rig.engine->onSendClearReq(kOrvaneClearUnknown, kOrvaneClearAll, "object", "x", {{{"u1", "app"}, "s1"}});
    rig.drain();
    // Reports keep call order and print each send type and flag; the unknown clear type prints as
    // 3.
    EXPECT_EQ(rig.sink.texts(), (std::vector<std::string>{"onSendData(joined-0,0,1)", "onSendData(joined-type1,1,0)",
                                                          "onSendClearReq(3,0,object,x,s1)"}));
    for (const auto& report : rig.sink.reports) EXPECT_EQ(report.thread, kWorkThreadName) << report.text;
    // Only message bytes count: 8 for "joined-0" plus 12 for "joined-type1". The clear request
    // adds nothing.
    EXPECT_EQ(rig.engine->sendBytes(), 8u + 12u);
    EXPECT_EQ(observer.data(), (std::vector<std::string>{"joined-0"})) << "only send type 0 is observed";

    ASSERT_EQ(rig.engine->onWhiteboardLeft(0), 0);
    rig.drain();
    rig.sink.clear();
    // After the leave the gate is closed again, so the total stays at 20.
    rig.engine->onSendMsgData("after-leave", 0, true);
    rig.drain();
    EXPECT_TRUE(rig.sink.texts().empty());
    EXPECT_EQ(rig.engine->sendBytes(), 20u);
    ASSERT_EQ(rig.engine->setDataObserver(nullptr), 0);
    rig.drain();
}

TEST(EngineSend, AMessageIsCountedAfterTheSinkTookIt) {
    Rig rig;
    rig.join();
    uint64_t countedDuringSend = 99;
    // The sink's callback reads the count while taking the message and sees 0, so bytes are added
    // only after the sink returns. Afterwards the 5 bytes of "12345" are counted.
    rig.sink.setOnReport([&](const std::string&) { countedDuringSend = rig.engine->sendBytes(); });
    rig.engine->onSendMsgData("12345", 0, true);
    rig.drain();
    EXPECT_EQ(countedDuringSend, 0u);
    EXPECT_EQ(rig.engine->sendBytes(), 5u);
}

TEST(EngineObserver, AnObserverGetsTheReplayAndTheVisionMessageOnlyWhenDue) {
    struct Case {
        bool opaque;
        bool join;
        bool offline;
        bool vision;
    };
    // The replay of recorded shapes always arrives. The vision message arrives only for an opaque
    // board that is joined or offline; an online board that is not joined, or a board that is not
    // opaque, gets none.
    const Case cases[] = {
        {true, true, false, true}, {true, false, true, true}, {true, false, false, false}, {false, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.opaque) + std::to_string(c.join) + std::to_string(c.offline));
        OrvaneWbEngineConfig config;
        config.opaque = c.opaque;
        Rig rig(config);
        rig.controller->recorded = {"shape-1", "shape-2"};
        if (c.join) rig.join();
        rig.engine->setOfflineMode(c.offline);
        RecordingObserver observer;
        ASSERT_EQ(rig.engine->setDataObserver(&observer), 0);
        rig.drain();
        EXPECT_EQ(observer.data(), (std::vector<std::string>{"shape-1", "shape-2"}));
        EXPECT_EQ(observer.vision(), c.vision ? std::vector<std::string>{"vision-1"} : std::vector<std::string>{});
        ASSERT_EQ(receive(*rig.engine, "incoming"), 0);
        ASSERT_EQ(rig.engine->setDataObserver(nullptr), 0);
        ASSERT_EQ(receive(*rig.engine, "unobserved"), 0);
        rig.drain();
        EXPECT_EQ(observer.data().back(), "incoming");
        // There are three items, the two replayed shapes and "incoming". "unobserved", received
        // after the observer was cleared, never arrives.
        EXPECT_EQ(observer.data().size(), 3u);
    }
}

TEST(EngineObserver, AnObserverMayReplaceItselfFromItsOwnCall) {
    Rig rig;
    rig.controller->recorded = {"shape-1"};
    // Clears the observer from inside its first delivery, so it sees the replayed shape but not
    // the later "not seen" message.
    struct SelfRemoving : RecordingObserver {
        COrvaneWbEngineImpl* engine = nullptr;
        void onDataMsg(const char* data, uint32_t length) override {
            RecordingObserver::onDataMsg(data, length);
            engine->setDataObserver(nullptr);  // on the work thread: runs at once
        }
    } observer;
    observer.engine = rig.engine.get();
    ASSERT_EQ(rig.engine->setDataObserver(&observer), 0);
    ASSERT_EQ(receive(*rig.engine, "not seen"), 0);
    rig.drain();
    EXPECT_EQ(observer.data(), (std::vector<std::string>{"shape-1"}));
}

TEST(EngineUser, SetUserNameTellsBothControllersOnTheCallingThread) {
    Rig rig;
    EXPECT_EQ(rig.engine->setUserName({"u7", "app"}, "Ann"), 0);
    const auto notes = rig.controller->notesWithThreads();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().text, "setUserInfo(u7,app,Ann)");
    // setUserName reaches the controller on the calling thread, not the work thread, and a null
    // name arrives as an empty one.
    EXPECT_EQ(notes.back().thread, currentThreadName());
    EXPECT_EQ(rig.engine->setUserName({"u8", "app"}, nullptr), 0);
    EXPECT_EQ(rig.controller->notes().back(), "setUserInfo(u8,app,)");
}

TEST(EngineDump, LoadAndSaveReachTheControllerOrRefuseWithoutOne) {
    Rig rig;
    EXPECT_EQ(rig.engine->loadWhiteBoard("/tmp/in.dump"), 0);
    EXPECT_EQ(rig.engine->saveWhiteBoard("/tmp/out.dump"), 0);
    rig.drain();
    EXPECT_EQ(rig.controller->notes({"loadFile", "dumpAll"}),
              (std::vector<std::string>{"loadFile(/tmp/in.dump)", "dumpAll(/tmp/out.dump)"}));
    NoControllerRig bare;
    // Without a controller, load, save and every local clear return -5 at once.
    EXPECT_EQ(bare.engine.loadWhiteBoard("/tmp/in.dump"), -5);
    EXPECT_EQ(bare.engine.saveWhiteBoard("/tmp/out.dump"), -5);
    EXPECT_EQ(bare.engine.clearWhiteBoard(true, kOrvaneClearAll), -5);
    EXPECT_EQ(bare.engine.clearUserShapeObj({"u1", "app"}, true, 0), -5);
    EXPECT_EQ(bare.engine.clearFileShapeObj("doc0", 0), -5);
}

// The local clears: which roles may do what, then the join-or-offline check.
enum class ClearOp { All, Others, Self, Ids, NegativeType, OtherUser, OwnUser, File };

struct RoleCase {
    OrvaneRoleType role;
    ClearOp op;
    bool allowed;
};

// Maps each clear case to one engine call; the trailing 1 is reached only by a value outside the
// enum.
int runClear(COrvaneWbEngineImpl& engine, ClearOp op) {
    switch (op) {
        case ClearOp::All: return engine.clearWhiteBoard(true, kOrvaneClearAll);
        case ClearOp::Others: return engine.clearWhiteBoard(true, kOrvaneClearOthers);
        case ClearOp::Self: return engine.clearWhiteBoard(true, kOrvaneClearSelf);
        case ClearOp::Ids: return engine.clearWhiteBoard(true, kOrvaneClearUnknown);
        // The all-ones value is none of the named clear types; the role table lets an admin send
        // it but not a user.
        case ClearOp::NegativeType: return engine.clearWhiteBoard(true, static_cast<OrvaneClearReqType>(0xFFFFFFFFu));
        case ClearOp::OtherUser: return engine.clearUserShapeObj({"u2", "app"}, true, 0);
        case ClearOp::OwnUser: return engine.clearUserShapeObj({"u1", "app"}, true, 0);
        case ClearOp::File: return engine.clearFileShapeObj("doc0", 0);
    }
    return 1;
}

TEST(EngineClear, RolesJoinStateAndOfflineModeDecideTheClears) {
    const RoleCase roles[] = {
        {kOrvaneRoleAdmin, ClearOp::All, true},          {kOrvaneRoleAdmin, ClearOp::Others, true},
        {kOrvaneRoleAdmin, ClearOp::Self, true},         {kOrvaneRoleAdmin, ClearOp::Ids, true},
        {kOrvaneRoleAdmin, ClearOp::OtherUser, true},    {kOrvaneRoleAdmin, ClearOp::OwnUser, true},
        {kOrvaneRoleAdmin, ClearOp::File, true},         {kOrvaneRoleUser, ClearOp::All, false},
        {kOrvaneRoleUser, ClearOp::Others, false},       {kOrvaneRoleUser, ClearOp::Self, true},
        {kOrvaneRoleUser, ClearOp::Ids, true},           {kOrvaneRoleUser, ClearOp::NegativeType, false},
        {kOrvaneRoleUser, ClearOp::OtherUser, false},    {kOrvaneRoleUser, ClearOp::OwnUser, true},
        {kOrvaneRoleUser, ClearOp::File, false},         {kOrvaneRoleViewer, ClearOp::All, false},
        {kOrvaneRoleViewer, ClearOp::Others, false},     {kOrvaneRoleViewer, ClearOp::Self, false},
        {kOrvaneRoleViewer, ClearOp::Ids, true},         {kOrvaneRoleViewer, ClearOp::OtherUser, false},
        {kOrvaneRoleViewer, ClearOp::OwnUser, false},    {kOrvaneRoleViewer, ClearOp::File, false},
        {kOrvaneRoleAdmin, ClearOp::NegativeType, true},
    };
    enum class State { Joined, Idle, Offline };
    for (const auto& r : roles) {
        for (State state : {State::Joined, State::Idle, State::Offline}) {
            SCOPED_TRACE("role " + std::to_string(r.role) + ", op " + std::to_string(static_cast<int>(r.op)) +
                         ", state " + std::to_string(static_cast<int>(state)));
            Rig rig;
            rig.controller->role = r.role;
            // Makes the local user u1, so clearing u1 clears one's own shapes and clearing u2
            // clears someone else's.
            rig.engine->setUserName({"u1", "app"}, "me");
            if (state == State::Joined) rig.join();
            rig.engine->setOfflineMode(state == State::Offline);
            rig.controller->clearNotes();
            // A role refusal returns -121 before the state is looked at. An allowed clear then
            // returns -6 while idle and 0 when joined or offline. For example, a user clearing all
            // gets -121 in every state, and a viewer clearing by ids gets -6 while idle.
            const int expected = !r.allowed ? -121 : state == State::Idle ? -6 : 0;
            EXPECT_EQ(runClear(*rig.engine, r.op), expected);
            rig.drain();
            const auto clears = rig.controller->notes({"clearAllShapeObj", "clearUserShapeObj", "clearFileShapeObj"});
            // Exactly one controller clear follows a 0 result, and every refusal reaches none.
            EXPECT_EQ(clears.size(), expected == 0 ? 1u : 0u);
        }
    }
}

TEST(EngineClear, AClearOfTheBoardReportsTheControllerResultAndRefreshesUndo) {
    Rig rig;
    rig.join();
    rig.controller->clearResult = 4;
    // A board clear passes the controller's result, here 4, to the sink together with the clear
    // type 2.
    ASSERT_EQ(rig.engine->clearWhiteBoard(false, kOrvaneClearSelf), 0);
    rig.drain();
    EXPECT_EQ(rig.controller->notes({"clearAllShapeObj"}), (std::vector<std::string>{"clearAllShapeObj(0,2,1)"}));
    EXPECT_EQ(rig.sink.texts(), (std::vector<std::string>{"onWhiteboardCleared(4,2)"}));
    // User and file clears reach the controller with their arguments but send no sink report.
    ASSERT_EQ(rig.engine->clearUserShapeObj({"u5", "app"}, false, 3), 0);
    ASSERT_EQ(rig.engine->clearFileShapeObj("docB", 1), 0);
    rig.drain();
    EXPECT_EQ(rig.controller->notes({"clearUserShapeObj", "clearFileShapeObj"}),
              (std::vector<std::string>{"clearUserShapeObj(u5,0,3)", "clearFileShapeObj(docB,1)"}));
    EXPECT_EQ(rig.sink.texts().size(), 1u) << "only the board clear tells the sink";
}

TEST(EngineThreads, TeardownRunsTheMessagesAlreadyHandedOff) {
    auto rig = std::make_unique<Rig>();
    auto controller = rig->controller;
    rig->join();
    // The work thread is held while the host queues work, then the engine is destroyed at once.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the work thread so that all 50 receives and sends are queued before the engine is
    // reset.
    rig->engine->postFunc([released] { released.wait(); });
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(receive(*rig->engine, "m" + std::to_string(i)), 0);
        rig->engine->onSendMsgData("s" + std::to_string(i), 0, true);
    }
    release.set_value();
    // Destroying the rig applies every receive already handed off, in order, before the teardown
    // finishes.
    rig.reset();
    EXPECT_EQ(controller->notes({"onRecvMsg"}).size(), 50u);
    EXPECT_EQ(controller->notes({"onRecvMsg"}).back(), "onRecvMsg(m49)");
}

TEST(EngineThreads, ASinkMayFeedWhatItSendsBackIntoTheEngine) {
    Rig rig;
    rig.join();
    // A loopback session: each sent message comes straight back as received, on the work thread.
    rig.sink.setOnReport([&](const std::string& text) {
        // Only send reports are echoed. rfind at position 0 is a prefix test, so other reports are
        // ignored.
        if (text.rfind("onSendData(", 0) != 0) return;
        std::string echo = "echo";
        // Re-enters the engine from inside a sink report on the work thread, which must work.
        rig.engine->onDataReceived(reinterpret_cast<unsigned char*>(echo.data()), static_cast<int>(echo.size()));
    });
    rig.engine->onSendMsgData("out", 0, true);
    rig.drain();
    // A second drain covers whatever the echo left queued during the first.
    rig.drain();
    rig.sink.setOnReport(nullptr);
    EXPECT_EQ(rig.controller->notes({"onRecvMsg"}), (std::vector<std::string>{"onRecvMsg(echo)"}));
    // Only the four bytes of "echo" count as received.
    EXPECT_EQ(rig.engine->recvBytes(), 4u);
}

}  // namespace
