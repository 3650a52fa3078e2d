// The session's channel id: a text pointer handed out stays valid whatever is joined later.
#include "session/KelvoChannelIdSlot.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

TEST(ChannelIdSlot, APointerHandedOutStaysValidAfterLaterJoins) {
  KelvoChannelIdSlot slot;
  EXPECT_STREQ(slot.text(), "");
  slot.set("room-with-a-long-name-one");
  const char* first = slot.text();
  for (int i = 0; i < 100; ++i) {
    slot.set("another-room-with-a-much-longer-name-" + std::to_string(i));
  }
  slot.set("room-with-a-long-name-one");
  EXPECT_EQ(slot.text(), first);  // the same id gives the same text
  slot.set("last");
  EXPECT_STREQ(first, "room-with-a-long-name-one");
  EXPECT_EQ(slot.copy(), "last");
}

}  // namespace
}  // namespace kelvo
