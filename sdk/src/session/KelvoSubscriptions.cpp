/*
 * Maps a session type and role to the message types it subscribes to, and maps a role change to
 * the subscribe or unsubscribe request that goes with it. subscriptionChange picks a helper by the
 * old role, and the helper picks the request and the types by the new role.
 */
#include "session/KelvoSubscriptions.h"

#include <nlohmann/json.hpp>

namespace kelvo {

namespace {

constexpr int32_t kWhiteboardSession = 0;
const std::vector<std::string> kBoth{"resource", "object"};
const std::vector<std::string> kResourceOnly{"resource"};
const std::vector<std::string> kObjectOnly{"object"};

using Request = KelvoSubscriptionChange::Request;

// From administrator, who has both types: a move to user drops "object" and a move to viewer drops
// both. Any other new role gives an unsubscribe with no types.
KelvoSubscriptionChange fromAdministrator(int32_t newRole) {
  switch (newRole) {
    case 1:
      return {Request::kUnsubscribe, kObjectOnly};
    case 2:
      return {Request::kUnsubscribe, kBoth};
    default:
      return {Request::kUnsubscribe, {}};
  }
}

KelvoSubscriptionChange fromUser(int32_t newRole) {
  switch (newRole) {
    case 0:
      return {Request::kSubscribe, kObjectOnly};
    case 2:
      return {Request::kUnsubscribe, kBoth};
    default:
      return {};
  }
}

// From viewer: a move to administrator adds both types and a move to user adds "resource". Any
// other new role gives a subscribe with no types.
KelvoSubscriptionChange fromViewer(int32_t newRole) {
  switch (newRole) {
    case 0:
      return {Request::kSubscribe, kBoth};
    case 1:
      return {Request::kSubscribe, kResourceOnly};
    default:
      return {Request::kSubscribe, {}};
  }
}

}  // namespace

std::vector<std::string> subscriptionTypes(int32_t sessionType, int32_t role) {
  if (sessionType == kWhiteboardSession || role == 0) {
    return kBoth;
  }
  if (role == 1) {
    return kResourceOnly;
  }
  return {};
}

KelvoSubscriptionChange subscriptionChange(int32_t oldRole, int32_t newRole) {
  switch (oldRole) {
    case 0:
      return fromAdministrator(newRole);
    case 1:
      return fromUser(newRole);
    case 2:
      return fromViewer(newRole);
    default:
      return {};
  }
}

std::string typeListText(const std::vector<std::string>& types) {
  return nlohmann::json(types).dump();
}

}  // namespace kelvo
