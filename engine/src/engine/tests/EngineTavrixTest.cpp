// "tavrix" switches the user id separator for the rest of the process: this file is a test
// program of its own, so the switch reaches no other test.
#include <gtest/gtest.h>

#include "engine/IOrvaneWbEngine.h"
#include "engine/tests/EngineTestKit.h"
#include "foundation/UserID.h"

namespace {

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

    ASSERT_EQ(IOrvaneWbEngine::updateConfigBoolValue("tavrix", true), 0);
    EXPECT_EQ(orvane::userIdSeperator.load(), '_') << "the switch happens when an engine is made";
    engine = makeEngine(&sink);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(orvane::userIdSeperator.load(), '@');
    EXPECT_EQ(orvane::fromUserID({"u1", "app"}), "u1@app");
    destroyOrvaneWbEngine(engine);

    ASSERT_EQ(IOrvaneWbEngine::updateConfigBoolValue("tavrix", false), 0);
    engine = makeEngine(&sink);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(orvane::userIdSeperator.load(), '@') << "the separator stays for the rest of the process";
    destroyOrvaneWbEngine(engine);
}

}  // namespace
