/*
 * Checks the shared configuration object. It is a single instance, holding separate bool and
 * string stores by key, and a lookup of an unset key returns the caller's default. The instance
 * lives for the whole test program, so each test uses its own keys and values set in one test
 * remain visible in later ones. Reset affects the bool store but leaves string values in place.
 */
#include "foundation/OrvaneConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(OrvaneConfigTest, DefaultsUntilSetThenLastValueWins) {
    OrvaneConfig* config = OrvaneConfig::GetInstance();
    // Every GetInstance call returns the same pointer.
    ASSERT_EQ(config, OrvaneConfig::GetInstance());
    EXPECT_FALSE(config->GetBoolValue("cfg.unset", false));
    EXPECT_TRUE(config->GetBoolValue("cfg.unset", true));
    EXPECT_EQ(config->GetStringValue("cfg.unset", "dflt"), "dflt");

    config->UpdateBoolValue("cfg.flag", true);
    EXPECT_TRUE(config->GetBoolValue("cfg.flag", false));
    // A later update replaces the earlier value for the same key.
    config->UpdateBoolValue("cfg.flag", false);
    EXPECT_FALSE(config->GetBoolValue("cfg.flag", true));

    config->UpdateStringValue("cfg.text", "one");
    config->UpdateStringValue("cfg.text", "two");
    EXPECT_EQ(config->GetStringValue("cfg.text", ""), "two");

    config->Reset();
    // After Reset the flag reads false even with a default of true, while the string set earlier
    // keeps "two".
    EXPECT_FALSE(config->GetBoolValue("cfg.flag", true));
    EXPECT_EQ(config->GetStringValue("cfg.text", ""), "two");
}

TEST(OrvaneConfigTest, BoolAndStringValuesAreSeparate) {
    OrvaneConfig* config = OrvaneConfig::GetInstance();
    config->UpdateStringValue("cfg.both", "true");
    // A string "true" is not seen by the bool lookup, and setting the bool does not change the
    // string.
    EXPECT_FALSE(config->GetBoolValue("cfg.both", false));
    config->UpdateBoolValue("cfg.both", true);
    EXPECT_EQ(config->GetStringValue("cfg.both", "x"), "true");
    EXPECT_TRUE(config->GetBoolValue("cfg.both", false));
}

}  // namespace
