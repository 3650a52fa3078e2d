// The fixed tables of a session: subscriptions by role, the request of a role change, the
// message-type and clear-type names and the outgoing clear list.
#include "session/KelvoClearMessageList.h"
#include "session/KelvoMessageTypeMaps.h"
#include "session/KelvoSubscriptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// One row of the role table: a session type, a role, and the subscription type list expected for
// that pair, as the JSON text typeListText makes of it.
struct RoleCase {
  int32_t sessionType;
  int32_t role;
  const char* types;
};

// Session type 0 gets both types for every role listed, even 7; session type 1 narrows by role (0
// both, 1 resource only) and gets an empty list for 2, 3 and -1.
TEST(Subscriptions, TypesBySessionAndRole) {
  const RoleCase cases[] = {
      {0, 0, R"(["resource","object"])"}, {0, 1, R"(["resource","object"])"},
      {0, 2, R"(["resource","object"])"}, {0, 7, R"(["resource","object"])"},
      {1, 0, R"(["resource","object"])"}, {1, 1, R"(["resource"])"},
      {1, 2, "[]"},                       {1, -1, "[]"},
      {1, 3, "[]"},
  };
  for (const RoleCase& c : cases) {
    EXPECT_EQ(typeListText(subscriptionTypes(c.sessionType, c.role)), c.types)
        << "session " << c.sessionType << " role " << c.role;
  }
}

using Request = KelvoSubscriptionChange::Request;

struct ChangeCase {
  int32_t oldRole;
  int32_t newRole;
  Request request;
  const char* types;
};

// The request comes from the old and new role alone: 0 -> 1 unsubscribes ["object"], 1 -> 0
// subscribes it back, 1 -> 4 and any change from 3 or -1 give kNone, while 0 -> 5 and 2 -> 9 keep
// a request with an empty list.
TEST(Subscriptions, RequestOfARoleChange) {
  const ChangeCase cases[] = {
      {0, 1, Request::kUnsubscribe, R"(["object"])"},
      {0, 2, Request::kUnsubscribe, R"(["resource","object"])"},
      {0, 5, Request::kUnsubscribe, "[]"},
      {0, -1, Request::kUnsubscribe, "[]"},
      {1, 0, Request::kSubscribe, R"(["object"])"},
      {1, 2, Request::kUnsubscribe, R"(["resource","object"])"},
      {1, 4, Request::kNone, "[]"},
      {2, 0, Request::kSubscribe, R"(["resource","object"])"},
      {2, 1, Request::kSubscribe, R"(["resource"])"},
      {2, 9, Request::kSubscribe, "[]"},
      {3, 0, Request::kNone, "[]"},
      {-1, 1, Request::kNone, "[]"},
  };
  for (const ChangeCase& c : cases) {
    const KelvoSubscriptionChange change = subscriptionChange(c.oldRole, c.newRole);
    EXPECT_EQ(change.request, c.request) << c.oldRole << " -> " << c.newRole;
    EXPECT_EQ(typeListText(change.types), c.types) << c.oldRole << " -> " << c.newRole;
  }
}

// Type names match case-sensitively, except that "CLEAR" maps to the clear kind like "clear" while
// "Clear" and "Object" match nothing.
TEST(MessageTypeMaps, MessageKinds) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"object", 0},   {"resource", 1},          {"clear", 2},          {"CLEAR", 2},
      {"snapshot", 3}, {"Object", std::nullopt}, {"", std::nullopt},    {"objects", std::nullopt},
      {"Clear", std::nullopt},
  };
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(messageKindFromType(name), kind) << name;
  }
}

// Only the lowercase clear-type names are known; "ALL" and the empty name give no value.
TEST(MessageTypeMaps, ClearTypesAndSubTypes) {
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"all", 0}, {"others", 1}, {"self", 2}, {"specific", 3}, {"ALL", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, type] : cases) {
    EXPECT_EQ(clearTypeFromName(name), type) << name;
  }
  // A known name gives its own sub type and any other name, empty included, gives the second
  // argument: "bogus" with 1 gives 1.
  EXPECT_EQ(clearSubTypeFromName("self", 3), 2);
  EXPECT_EQ(clearSubTypeFromName("", 3), 3);
  EXPECT_EQ(clearSubTypeFromName("bogus", 1), 1);
}

TEST(ClearMessageList, PlainListHoldsObjectsWithUser) {
  // Each id is built as {{userId, appId}, messageId}, which the expected text shows as
  // "user":{"appId":"app","userId":"u1"} with "messageId":"s1".
  const std::vector<OvShapeID> ids{{{"u1", "app"}, "s1"}, {{"u2", "app2"}, "s2"}};
  EXPECT_EQ(clearMessageListText("room1", ids, false),
            R"([{"channelId":"room1","messageId":"s1","user":{"appId":"app","userId":"u1"}},)"
            R"({"channelId":"room1","messageId":"s2","user":{"appId":"app2","userId":"u2"}}])");
}

// In the tavrix form each entry is a JSON string that holds the object's text, and the user key is
// "userDTO" instead of "user".
TEST(ClearMessageList, TavrixListHoldsTextsWithUserDto) {
  const std::vector<OvShapeID> ids{{{"u1", "app"}, "s1"}};
  EXPECT_EQ(clearMessageListText("room1", ids, true),
            R"(["{\"channelId\":\"room1\",\"messageId\":\"s1\",\"userDTO\":{\"appId\":\"app\",\"userId\":\"u1\"}}"])");
}

TEST(ClearMessageList, TextThatIsNotUtf8IsReplacedInsteadOfThrowing) {
  const std::vector<OvShapeID> ids{{{"u\xff", "app"}, "s1"}};
  const std::string text = clearMessageListText("room1", ids, false);
  // The 0xFF byte comes back as U+FFFD, the UTF-8 bytes EF BF BD, after the kept "u".
  EXPECT_NE(text.find("\"userId\":\"u\xEF\xBF\xBD\""), std::string::npos) << text;
}

}  // namespace
}  // namespace kelvo
