// Which message types a session subscribes to, by session type and role, and the request a role
// change makes. Roles are the engine's: 0 administrator, 1 ordinary user, 2 viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

// Whiteboard (type 0): "resource" and "object" for any role. Annotation (type 1): role 0 both,
// role 1 "resource", any other role none.
std::vector<std::string> subscriptionTypes(int32_t sessionType, int32_t role);

struct KelvoSubscriptionChange {
  enum class Request { kNone, kSubscribe, kUnsubscribe };
  Request request = Request::kNone;
  std::vector<std::string> types;
};

// The request a joined annotation session sends when its role goes from oldRole to newRole.
KelvoSubscriptionChange subscriptionChange(int32_t oldRole, int32_t newRole);

// The list as compact JSON array text, e.g. ["resource","object"].
std::string typeListText(const std::vector<std::string>& types);

}  // namespace kelvo
