// What the engine logs about participants: lines name a user by a reference that does not spell
// out the user id, the app id or the user's name, whatever the engine is doing with their shapes.
#include <gtest/gtest.h>

#include "engine/tests/EngineParticipant.h"
#include "foundation/UserID.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;

TEST(EngineLogPrivacy, NoLineOfADrawnSentReceivedAndClearedBoardNamesAUser) {
    EngineLogLines log(LS_VERBOSE);
    EngineRelay relay{2};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
    a.drawRect(10, 20);
    b.drawRect(50, 60);
    relay.settle();
    a.controller().setUserRole(kOrvaneRoleAdmin);
    ASSERT_EQ(a.engine().clearWhiteBoard(true, kOrvaneClearAll), 0);
    relay.settle();
    ASSERT_FALSE(log.lines().empty());
    for (const EngineParticipant* p : {&a, &b}) {
        for (const std::string& secret : {p->user().userId, orvane::fromUserID(p->user()), "name-" + p->node()}) {
            EXPECT_TRUE(log.containing(secret).empty()) << secret << " in " << log.containing(secret)[0].text;
        }
    }
}

TEST(EngineLogPrivacy, AUserReferenceIsStableAndDistinctAndHidesTheIds) {
    const struct {
        orvane::UserID user;
        orvane::UserID other;
    } rows[] = {
        {{"alice", "app"}, {"bob", "app"}},
        {{"alice", "app"}, {"alice", "app2"}},
        {{"a_b", "c"}, {"a", "b_c"}},  // the same text form with '_' as separator
        {{"", ""}, {"x", ""}},
    };
    for (const auto& row : rows) {
        const std::string ref = orvane::userLogRef(row.user);
        EXPECT_EQ(ref, orvane::userLogRef(row.user));
        EXPECT_NE(ref, orvane::userLogRef(row.other)) << row.user.userId << "/" << row.other.userId;
        if (!row.user.userId.empty()) {
            EXPECT_EQ(ref.find(row.user.userId), std::string::npos) << ref;
        }
        if (!row.user.appId.empty()) {
            EXPECT_EQ(ref.find(row.user.appId), std::string::npos) << ref;
        }
    }
}

}  // namespace
