// The identity of a whiteboard message: its owner (user id, app id) and its message id.
#pragma once

#include <string>
#include <tuple>

namespace kelvo::fakeserver {

struct UserRef {
  std::string userId;
  std::string appId;
  bool operator==(const UserRef& o) const { return userId == o.userId && appId == o.appId; }
};

struct MessageIdentity {
  UserRef user;
  std::string messageId;
  bool operator<(const MessageIdentity& o) const {
    return std::tie(user.userId, user.appId, messageId) < std::tie(o.user.userId, o.user.appId, o.messageId);
  }
  bool operator==(const MessageIdentity& o) const { return user == o.user && messageId == o.messageId; }
};

}  // namespace kelvo::fakeserver
