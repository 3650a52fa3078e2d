// "tavrix" switches the user id separator for the rest of the process: this file is a test
// program of its own, so the switch reaches no other test.
#include <gtest/gtest.h>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/IOrvaneWbEngine.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/MessagingWbController.h"
#include "foundation/UserID.h"

namespace {

// Checks what the process-wide "tavrix" flag does to engines made after it is set. Making an
// engine with the flag on switches the user id separator from '_' to '@', and turning the flag off
// later does not switch it back. Joining with the flag on puts the controller into sync status 1
// until the first sync report. makeEngine builds an engine through the public factory with a
// default config and the given sink. Each engine is destroyed before the next is made, and the
// flag is left off at the end.
IOrvaneWbEngine* makeEngine(IOrvaneWbEngineSink* sink) {
    OrvaneWbEngineConfig config;
    return createOrvaneWbEngine(config, nullptr, nullptr, sink);
}

TEST(EngineTavrix, TavrixAtConstructionSwitchesTheSeparatorForLaterEnginesToo) {
    RecordingEngineSink sink;
    IOrvaneWbEngine* engine = makeEngine(&sink);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(orvane::userIdSeperator.load(), '_') << "without tavrix the separator is untouched";
    destroyOrvaneWbEngine(engine);

    // Setting the flag does not change the separator by itself; the next engine creation applies
    // it.
    ASSERT_EQ(IOrvaneWbEngine::updateConfigBoolValue("tavrix", true), 0);
    EXPECT_EQ(orvane::userIdSeperator.load(), '_') << "the switch happens when an engine is made";
    engine = makeEngine(&sink);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(orvane::userIdSeperator.load(), '@');
    EXPECT_EQ(orvane::fromUserID({"u1", "app"}), "u1@app");
    destroyOrvaneWbEngine(engine);

    // Turning the flag off does not bring '_' back, as the next check shows.
    ASSERT_EQ(IOrvaneWbEngine::updateConfigBoolValue("tavrix", false), 0);
    engine = makeEngine(&sink);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(orvane::userIdSeperator.load(), '@') << "the separator stays for the rest of the process";
    destroyOrvaneWbEngine(engine);
}

TEST(EngineTavrix, WithTavrixTheJoinPutsTheControllerIntoSyncStatusAndTheFirstSyncTakesItOut) {
    // Runs the same join and sync sequence with the flag on and then off; SCOPED_TRACE tags any
    // failure with the flag value.
    for (bool tavrix : {true, false}) {
        SCOPED_TRACE(tavrix);
        ASSERT_EQ(IOrvaneWbEngine::updateConfigBoolValue("tavrix", tavrix), 0);
        auto controller = std::make_shared<MessagingWbController>();
        RecordingEngineSink sink;
        // A tick period of 1,000,000 keeps timed ticks out of the test; the engine is built around
        // the shared controller so its calls can be noted.
        COrvaneWbEngineImpl engine(1'000'000, messagingFactory(controller));
        OrvaneWbEngineConfig config;
        ASSERT_EQ(engine.initialize(config, nullptr, nullptr, &sink), 0);
        ASSERT_EQ(engine.onWhiteboardJoined("ch", "n"), 0);
        ASSERT_EQ(engine.onWhiteboardSynced(true), 0);
        ASSERT_EQ(engine.onWhiteboardSynced(false), 0);
        // Waits for every task already queued on the work loop, so all setSyncStatus calls have
        // reached the controller before they are read.
        ASSERT_EQ(engine.loop().sync([] {}), 0);
        // With the flag on, the join adds setSyncStatus(1) before the two 0s that follow the
        // synced reports; with it off, only the two 0s appear.
        const std::vector<std::string> expected =
            tavrix ? std::vector<std::string>{"setSyncStatus(1)", "setSyncStatus(0)", "setSyncStatus(0)"}
                   : std::vector<std::string>{"setSyncStatus(0)", "setSyncStatus(0)"};
        EXPECT_EQ(controller->notes({"setSyncStatus"}), expected);
    }
    // Leaves the flag off for any test that runs after this one.
    ASSERT_EQ(IOrvaneWbEngine::updateConfigBoolValue("tavrix", false), 0);
}

}  // namespace
