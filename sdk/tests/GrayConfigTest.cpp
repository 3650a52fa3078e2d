// The gray store, its updates and KLString. Gray values are process-wide and never reset; every
// test case runs in a process of its own (one CTest test per case) and sets each key it reads.
#include "RecordingEngine.h"
#include "gray/KelvoGrayConfig.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace kelvo;
using kelvo::testing::RecordingEngine;

namespace {

// Traced rows: leading spaces and a plus or minus sign are accepted, and trailing text is ignored,
// so " 12abc" gives 12. No digits at all ("abc" or "") gives the default -7, and so does
// "99999999999", which is too large for an int.
TEST(GrayConfig, ToIntOrDefault) {
  const std::vector<std::pair<std::string, int>> rows = {
      {"2500", 2500}, {"abc", -7}, {"", -7}, {" 12abc", 12}, {"-1", -1}, {"99999999999", -7}, {"+42", 42},
  };
  for (const auto& [text, expected] : rows) {
    EXPECT_EQ(toIntOrDefault(text, -7), expected) << "'" << text << "'";
  }
}

// Of these four keys only "tavrix" and "a_kelvo_orvane_b" reach the engine. "other" and
// "other_flag" are still accepted and return 0.
TEST(GrayConfig, EngineKeysAreForwardedOthersAreNot) {
  RecordingEngine::instance().clear();
  EXPECT_EQ(updateKelvoGrayConfigBoolValue("tavrix", true), 0);
  EXPECT_EQ(updateKelvoGrayConfigStringValue("a_kelvo_orvane_b", "v1"), 0);
  EXPECT_EQ(updateKelvoGrayConfigStringValue("other", "v2"), 0);
  EXPECT_EQ(updateKelvoGrayConfigBoolValue("other_flag", true), 0);

  const auto bools = RecordingEngine::instance().callsOf("updateConfigBoolValue");
  ASSERT_EQ(bools.size(), 1u);
  // A bool reaches the engine as its text "1".
  EXPECT_EQ(bools[0].args, (std::vector<std::string>{"tavrix", "1"}));
  const auto strings = RecordingEngine::instance().callsOf("updateConfigStringValue");
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].args, (std::vector<std::string>{"a_kelvo_orvane_b", "v1"}));

  // Every value is kept in the SDK's own store as well.
  KelvoGrayConfig& store = KelvoGrayConfig::instance();
  EXPECT_TRUE(store.getBoolValue("tavrix", false));
  EXPECT_EQ(store.getStringValue("a_kelvo_orvane_b", "d"), "v1");
  EXPECT_EQ(store.getStringValue("other", "d"), "v2");
  EXPECT_TRUE(store.getBoolValue("other_flag", false));
}

// A null or empty key, or a null or empty string value, returns -3. Nothing is then sent to the
// engine or written to the store, as the reads below show.
TEST(GrayConfig, BadKeysAndValuesStoreNothing) {
  RecordingEngine::instance().clear();
  EXPECT_EQ(IKelvoEngine::updateGrayConfigStringValue(nullptr, "v"), -3);
  EXPECT_EQ(IKelvoEngine::updateGrayConfigStringValue("", "v"), -3);
  EXPECT_EQ(IKelvoEngine::updateGrayConfigStringValue("tavrix_text", nullptr), -3);
  EXPECT_EQ(IKelvoEngine::updateGrayConfigStringValue("tavrix_text", ""), -3);
  EXPECT_EQ(IKelvoEngine::updateGrayConfigBoolValue(nullptr, true), -3);
  EXPECT_EQ(IKelvoEngine::updateGrayConfigBoolValue("", true), -3);
  EXPECT_TRUE(RecordingEngine::instance().calls().empty());
  EXPECT_EQ(KelvoGrayConfig::instance().getStringValue("tavrix_text", "absent"), "absent");
  EXPECT_EQ(KelvoGrayConfig::instance().getStringValue("", "absent"), "absent");
  EXPECT_FALSE(KelvoGrayConfig::instance().getBoolValue("", false));
}

// The later write wins: with "5000" and then "2500" stored, reading through toIntOrDefault with
// default 10000 gives 2500.
TEST(GrayConfig, ValuesOverwriteAndBoolsGoBackToFalse) {
  KelvoGrayConfig& store = KelvoGrayConfig::instance();
  EXPECT_EQ(updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "5000"), 0);
  EXPECT_EQ(updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "2500"), 0);
  EXPECT_EQ(toIntOrDefault(store.getStringValue(kGraySequenceCheckInterval, "10000"), 10000), 2500);
  EXPECT_EQ(updateKelvoGrayConfigBoolValue("signal_new_api", true), 0);
  EXPECT_EQ(updateKelvoGrayConfigBoolValue("signal_new_api", false), 0);
  // A stored false is returned even though the default passed here is true.
  EXPECT_FALSE(store.getBoolValue(kGraySignalNewApi, true));
  // A key may hold a bool and a string at once.
  EXPECT_EQ(updateKelvoGrayConfigStringValue("signal_new_api", "text"), 0);
  EXPECT_FALSE(store.getBoolValue(kGraySignalNewApi, true));
  EXPECT_EQ(store.getStringValue(kGraySignalNewApi, ""), "text");
}

// Sizes count the terminating NUL: "abc" gives 4 and "" gives 1. A null source still gives a
// buffer, of sixteen zero bytes.
TEST(KLStringValue, SizesCountTheNulAndNullGivesSixteenZeros) {
  KLString fromNull(nullptr);
  ASSERT_NE(fromNull.data, nullptr);
  EXPECT_EQ(fromNull.size, 16);
  EXPECT_EQ(std::memcmp(fromNull.data, std::string(16, '\0').data(), 16), 0);

  KLString abc("abc");
  EXPECT_EQ(abc.size, 4);
  EXPECT_STREQ(abc.data, "abc");

  KLString empty("");
  EXPECT_EQ(empty.size, 1);
  EXPECT_STREQ(empty.data, "");

  KLString moved(std::move(abc));
  EXPECT_STREQ(moved.data, "abc");
  EXPECT_EQ(moved.size, 4);
  EXPECT_EQ(abc.data, nullptr);  // the source no longer owns the array
  // Move assignment replaces the target's own "x" with the moved "abc".
  KLString target("x");
  target = std::move(moved);
  EXPECT_STREQ(target.data, "abc");
}

}  // namespace
