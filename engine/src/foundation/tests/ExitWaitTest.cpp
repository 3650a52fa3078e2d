#include "foundation/ExitWait.h"

#include <gtest/gtest.h>

namespace {

int gMade = 0;
void makeStatics() { ++gMade; }
void waitNothing() {}

// Every hand-off arms the wait: it is registered with atexit (after the owner's statics were made)
// the first time, and again only after a platform library first made its statics, so the exit
// list does not grow by one entry per teardown.
TEST(ExitWait, RegisteredOnceAndAgainOnlyAfterThePlatformsFirstStatics) {
    orvane::ExitWait wait(waitNothing, makeStatics);
    EXPECT_EQ(wait.registrations(), 0u);
    for (int handOff = 0; handOff < 5; ++handOff) ASSERT_TRUE(wait.arm());
    EXPECT_EQ(wait.registrations(), 1u);
    EXPECT_EQ(gMade, 1) << "the statics are made before the registration, not at every hand-off";

    const bool seenBefore = orvane::ExitWait::platformStaticsSeen();
    orvane::ExitWait::platformStaticsMade();
    orvane::ExitWait::platformStaticsMade();  // only the first use counts
    EXPECT_TRUE(orvane::ExitWait::platformStaticsSeen());
    for (int handOff = 0; handOff < 5; ++handOff) ASSERT_TRUE(wait.arm());
    const size_t expected = seenBefore ? 1u : 2u;
    EXPECT_EQ(wait.registrations(), expected);
    EXPECT_EQ(gMade, static_cast<int>(expected));

    // A wait first armed after the platform's statics needs no second registration.
    orvane::ExitWait later(waitNothing, nullptr);
    for (int handOff = 0; handOff < 3; ++handOff) ASSERT_TRUE(later.arm());
    EXPECT_EQ(later.registrations(), 1u);
}

}  // namespace
