/*
 * Tests of the font directory lookup. TearDown clears the override with an empty string, so no
 * test's directory leaks into the next.
 */
#include "SystemFonts.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SystemFontsTest : public ::testing::Test {
protected:
    void TearDown() override { zv::platform::setSystemFontDir(""); }
};

// On this machine the default lookup must land on a directory holding the first system font.
TEST_F(SystemFontsTest, DefaultDirectoryHoldsTheCjkFont) {
    std::string dir = zv::platform::systemFontDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The test passes only when this machine has the font in the directory the default lookup
    // chose.
    std::ifstream f(dir + "NotoSansCJK-Regular.ttc", std::ios::binary);
    EXPECT_TRUE(f.good()) << dir;
}

TEST_F(SystemFontsTest, OverrideGetsTrailingSlashAndCanBeRemoved) {
    std::string before = zv::platform::systemFontDir();
    zv::platform::setSystemFontDir("/tmp/some-fonts");
    EXPECT_EQ(zv::platform::systemFontDir(), "/tmp/some-fonts/");
    zv::platform::setSystemFontDir("/tmp/other/");
    EXPECT_EQ(zv::platform::systemFontDir(), "/tmp/other/");
    zv::platform::setSystemFontDir("");
    // Clearing the override brings back whatever the default lookup returned before.
    EXPECT_EQ(zv::platform::systemFontDir(), before);
}

}  // namespace
