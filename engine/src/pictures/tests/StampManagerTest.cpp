#include <gtest/gtest.h>

#include "pictures/OvStampManager.h"

TEST(OvStampManager, FirstRegistrationOfAnIdStays) {
  OvStampManager m;
  EXPECT_EQ(m.getStamp("s1"), nullptr);
  m.addStamp("s1", {"https://a/1.png", false, true});
  m.addStamp("s1", {"https://b/2.png", true, false});
  const OvStamp* s = m.getStamp("s1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->url, "https://a/1.png");
  EXPECT_FALSE(s->synced);
  EXPECT_TRUE(s->resizable);
}

TEST(OvStampManager, SyncedIsSetOnlyForRegisteredIds) {
  OvStampManager m;
  m.addStamp("s1", {"u1", false, false});
  OvStamp* before = m.getStamp("s1");
  m.setStampSynced("other");
  EXPECT_EQ(m.getStamp("other"), nullptr);
  EXPECT_FALSE(m.getStamp("s1")->synced);
  m.addStamp("s2", {"u2", false, false});  // pointers survive further registrations
  m.setStampSynced("s1");
  EXPECT_EQ(m.getStamp("s1"), before);
  EXPECT_TRUE(before->synced);
  EXPECT_FALSE(m.getStamp("s2")->synced);
}
