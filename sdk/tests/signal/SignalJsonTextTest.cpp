// The string elements of a parsed channel array are taken out of it, not copied: a join snapshot
// holds tens of megabytes of message texts, and each copy of them costs fresh pages.
#include "signal/SignalJsonText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

TEST(SignalJsonTextTest, StringElementsAreMovedOutInOrderAndOthersCounted) {
  // Longer than any short-string buffer, so a copy would have a heap buffer of its own.
  const std::string first(300, 'a');
  const std::string second(500, 'b');
  nlohmann::json array = nlohmann::json::array({first, 7, second, nullptr, nlohmann::json::object()});
  const char* firstBuffer = array[0].get_ref<const std::string&>().data();
  const char* secondBuffer = array[2].get_ref<const std::string&>().data();

  size_t skipped = 0;
  const std::vector<std::string> strings = jsonStringElements(std::move(array), skipped);

  ASSERT_EQ(strings, (std::vector<std::string>{first, second}));
  EXPECT_EQ(skipped, 3u);
  EXPECT_EQ(strings[0].data(), firstBuffer);
  EXPECT_EQ(strings[1].data(), secondBuffer);
}

TEST(SignalJsonTextTest, AnArrayWithoutStringsGivesNothing) {
  size_t skipped = 99;
  EXPECT_TRUE(jsonStringElements(nlohmann::json::array(), skipped).empty());
  EXPECT_EQ(skipped, 0u);
  EXPECT_TRUE(jsonStringElements(nlohmann::json::array({1, true}), skipped).empty());
  EXPECT_EQ(skipped, 2u);
}

}  // namespace
}  // namespace kelvo
