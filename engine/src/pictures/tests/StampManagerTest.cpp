/*
 * Tests of OvStampManager's stamps by id. The first registration of an id wins, setStampSynced
 * marks only known ids, and takeUnsynced hands out an unsynced stamp once and marks it synced.
 * Concurrent readers and takers never see a half-written entry.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "pictures/OvStampManager.h"

TEST(OvStampManager, FirstRegistrationOfAnIdStays) {
  OvStampManager m;
  EXPECT_FALSE(m.getStamp("s1"));
  m.addStamp("s1", {"https://a/1.png", false, true});
  // The same id again, with a different url and flags, is ignored rather than merged.
  m.addStamp("s1", {"https://b/2.png", true, false});
  const auto s = m.getStamp("s1");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->url, "https://a/1.png");
  EXPECT_FALSE(s->synced);
  EXPECT_TRUE(s->resizable);
}

TEST(OvStampManager, SyncedIsSetOnlyForRegisteredIds) {
  OvStampManager m;
  m.addStamp("s1", {"u1", false, false});
  m.setStampSynced("other");
  EXPECT_FALSE(m.getStamp("other"));
  EXPECT_FALSE(m.getStamp("s1")->synced);
  m.addStamp("s2", {"u2", false, false});
  m.setStampSynced("s1");
  EXPECT_TRUE(m.getStamp("s1")->synced);
  EXPECT_FALSE(m.getStamp("s2")->synced);
}

TEST(OvStampManager, AnUnsyncedStampIsTakenOnce) {
  OvStampManager m;
  EXPECT_FALSE(m.takeUnsynced("s1"));
  m.addStamp("s1", {"u1", false, true});
  const auto first = m.takeUnsynced("s1");
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->synced);
  EXPECT_EQ(first->url, "u1");
  // The first take marked the stamp synced, so a second take returns nothing.
  EXPECT_FALSE(m.takeUnsynced("s1"));
  EXPECT_TRUE(m.getStamp("s1")->synced);
}

// Readers on other threads while stamps are registered and taken (run under ThreadSanitizer): each
// stamp is taken exactly once and every read sees a whole entry.
TEST(OvStampManager, ReadsWhileOthersRegisterAndTake) {
  OvStampManager m;
  constexpr int kStamps = 200;
  std::atomic<int> taken{0};
  std::atomic<bool> torn{false};
  auto taker = [&] {
    for (int i = 0; i < kStamps; ++i) {
      if (m.takeUnsynced("s" + std::to_string(i))) ++taken;
    }
  };
  std::thread reader([&] {
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < kStamps; ++i) {
        const auto s = m.getStamp("s" + std::to_string(i));
        // A found entry whose url does not match its id counts as torn.
        if (s && s->url != "u" + std::to_string(i)) torn = true;
      }
    }
  });
  // All stamps are added before the takers start, so together the takers must take exactly
  // kStamps.
  for (int i = 0; i < kStamps; ++i) m.addStamp("s" + std::to_string(i), {"u" + std::to_string(i), false, false});
  std::thread a(taker), b(taker);
  a.join();
  b.join();
  reader.join();
  EXPECT_EQ(taken.load(), kStamps);
  EXPECT_FALSE(torn.load());
}
