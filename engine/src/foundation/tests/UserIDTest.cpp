/*
 * Checks the ordering, equality and text forms of UserID, whose first field is the user id and
 * second the app id. The text forms use the global separator userIdSeperator. The tests switch it
 * between '_' and '@', and the fixture sets it back to '_' after each test so the next test starts
 * from that value.
 */
#include "foundation/UserID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using orvane::UserID;

// Restores the separator after a test that switches it.
class UserIDTest : public ::testing::Test {
protected:
    void TearDown() override { orvane::userIdSeperator = '_'; }
};

TEST_F(UserIDTest, OrdersByAppIdFirstThenUserIdAsUnsignedBytes) {
    struct Case {
        UserID a;
        UserID b;
        bool less;
    };
    // Comparison looks at the app id first and at the user id only on a tie, both as unsigned
    // bytes. The first case is less because app id "a" precedes "b", even though its user id "b"
    // follows "a".
    const Case cases[] = {
        {{"b", "a"}, {"a", "b"}, true},
        {{"a", "b"}, {"b", "a"}, false},
        {{"a", "x"}, {"b", "x"}, true},
        {{"b", "x"}, {"a", "x"}, false},
        {{"a", "x"}, {"a", "x"}, false},
        {{"u", "ap"}, {"u", "app"}, true},       // a proper prefix first
        {{"u", "app"}, {"u", "ap"}, false},
        {{"u", "\x7f"}, {"u", "\x80"}, true},    // bytes compared unsigned
        {{"\xff", "x"}, {"a", "x"}, false},
        {{"", ""}, {"", "a"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.userId << "/" << c.a.appId << " < " << c.b.userId << "/" << c.b.appId;
    }
}

TEST_F(UserIDTest, EqualityComparesBothStrings) {
    EXPECT_TRUE((UserID{"u", "a"} == UserID{"u", "a"}));
    EXPECT_FALSE((UserID{"u", "a"} == UserID{"u", "b"}));
    EXPECT_FALSE((UserID{"u", "a"} == UserID{"v", "a"}));
    EXPECT_TRUE((UserID{"u", "a"} != UserID{"u", "b"}));
    EXPECT_FALSE((UserID{"u", "a"} != UserID{"u", "a"}));
    // The order is a strict weak order usable as a map key.
    std::vector<UserID> users = {{"b", "y"}, {"a", "y"}, {"c", "x"}, {"a", "x"}};
    std::sort(users.begin(), users.end());
    // Sorting groups the entries by app id, so both x entries come before both y entries, and each
    // group is in user id order.
    EXPECT_EQ(users, (std::vector<UserID>{{"a", "x"}, {"c", "x"}, {"a", "y"}, {"b", "y"}}));
}

TEST_F(UserIDTest, TextFormsWithEitherSeparator) {
    struct Case {
        char separator;
        std::string text;
        UserID user;
    };
    // Reading splits at the first separator and ends the app id at the next one, so "a_b_c" gives
    // a and b. Without a separator the whole text is the user id and the app id is empty.
    const Case readCases[] = {
        {'_', "u1_app", {"u1", "app"}},
        {'_', "plain", {"plain", ""}},
        {'_', "a_b_c", {"a", "b"}},
        {'_', "", {"", ""}},
        {'_', "_app", {"", "app"}},
        {'_', "u@app", {"u@app", ""}},
        {'@', "u1@app", {"u1", "app"}},
        {'@', "u_1@app_2", {"u_1", "app_2"}},
        {'@', "a@b@c", {"a", "b"}},
    };
    for (const Case& c : readCases) {
        orvane::userIdSeperator = c.separator;
        EXPECT_EQ(orvane::toUserID(c.text), c.user) << c.text;
    }
    orvane::userIdSeperator = '_';
    EXPECT_EQ(orvane::fromUserID({"u1", "app"}), "u1_app");
    // Writing puts the separator between the fields even when both of them are empty.
    EXPECT_EQ(orvane::fromUserID({"", ""}), "_");
    orvane::userIdSeperator = '@';
    EXPECT_EQ(orvane::fromUserID({"u_1", "app"}), "u_1@app");
}

TEST_F(UserIDTest, UserIdHoldingTheSeparatorDoesNotRoundTrip) {
    const UserID user{"u_1", "app"};
    // With '_' as separator, "u_1_app" reads back as user u and app 1, so a user id holding the
    // separator is not recovered.
    EXPECT_EQ(orvane::fromUserID(user), "u_1_app");
    EXPECT_NE(orvane::toUserID(orvane::fromUserID(user)), user);
    const UserID plain{"u1", "app"};
    EXPECT_EQ(orvane::toUserID(orvane::fromUserID(plain)), plain);
}

}  // namespace
