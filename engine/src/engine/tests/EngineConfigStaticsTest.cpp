// The process-wide configuration values set through the engine's interface.
#include <gtest/gtest.h>

#include "engine/IOrvaneWbEngine.h"
#include "engine/tests/EngineTestKit.h"
#include "foundation/OrvaneConfig.h"

namespace {

// One call of the string setter: its key and value, the result it must return, and the single log
// line it must write.
struct StringCase {
    const char* key;
    const char* value;
    int result;
    const char* line;
};

TEST(EngineConfigStatics, StringValuesAreLoggedAndStoredUnlessKeyOrValueIsEmpty) {
    // A null key or value is logged as an empty field and refused with -4, the same as an empty
    // one.
    const StringCase cases[] = {
        {"cfg.str.a", "on", 0, "IOrvaneWbEngine::updateConfigStringValue, key: cfg.str.a, value: on"},
        {"", "lost", -4, "IOrvaneWbEngine::updateConfigStringValue, key: , value: lost"},
        {"cfg.str.b", "", -4, "IOrvaneWbEngine::updateConfigStringValue, key: cfg.str.b, value: "},
        {nullptr, "lost", -4, "IOrvaneWbEngine::updateConfigStringValue, key: , value: lost"},
        {"cfg.str.c", nullptr, -4, "IOrvaneWbEngine::updateConfigStringValue, key: cfg.str.c, value: "},
    };
    for (const auto& c : cases) {
        EngineLogLines log;
        EXPECT_EQ(IOrvaneWbEngine::updateConfigStringValue(c.key, c.value), c.result) << c.line;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(lineTextIs(lines[0].text, c.line)) << lines[0].text;
        // A null key is looked up as the empty key, where nothing may be stored.
        const std::string key = c.key != nullptr ? c.key : "";
        const std::string stored = OrvaneConfig::GetInstance()->GetStringValue(key, "<none>");
        EXPECT_EQ(stored, c.result == 0 ? std::string(c.value) : std::string("<none>")) << c.line;
    }
}

TEST(EngineConfigStatics, BoolValuesAreLoggedAndStoredUnlessTheKeyIsEmpty) {
    struct BoolCase {
        const char* key;
        bool value;
        int result;
        const char* line;
    };
    const BoolCase cases[] = {
        {"cfg.bool.a", true, 0, "IOrvaneWbEngine::updateConfigBoolValue, key: cfg.bool.a, value: 1"},
        {"cfg.bool.b", false, 0, "IOrvaneWbEngine::updateConfigBoolValue, key: cfg.bool.b, value: 0"},
        {"", true, -4, "IOrvaneWbEngine::updateConfigBoolValue, key: , value: 1"},
    };
    for (const auto& c : cases) {
        EngineLogLines log;
        EXPECT_EQ(IOrvaneWbEngine::updateConfigBoolValue(c.key, c.value), c.result) << c.line;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_TRUE(lineTextIs(lines[0].text, c.line)) << lines[0].text;
        // The fallback is the opposite of the written value, so a match proves the value was
        // stored rather than defaulted.
        if (c.result == 0) {
            EXPECT_EQ(OrvaneConfig::GetInstance()->GetBoolValue(c.key, !c.value), c.value) << c.line;
        }
    }
    // Nothing is stored under the empty key.
    EXPECT_FALSE(OrvaneConfig::GetInstance()->GetBoolValue("", false));
    // Reading the empty key with both defaults shows that neither true nor false was stored under
    // it.
    EXPECT_TRUE(OrvaneConfig::GetInstance()->GetBoolValue("", true));
}

}  // namespace
