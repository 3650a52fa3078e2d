/*
 * Reads clear lists into MessageIdentity values and writes a single identity back as compact text.
 * identityOf picks the form of each element: for an object the user sits under "user"; for a
 * string the text is parsed and the user sits under "userDTO". An element lacking messageId or
 * user is skipped.
 */
#include "ClearList.h"

#include <optional>

#include "JsonFields.h"

namespace kelvo::fakeserver {

using nlohmann::json;

namespace {

std::optional<MessageIdentity> identityWithUser(const json& element, const char* userKey) {
  const auto messageId = stringField(element, "messageId");
  const auto user = userField(element, userKey);
  // Both fields are required; an element with only one of them gives no identity.
  if (!messageId || !user) return std::nullopt;
  return MessageIdentity{*user, *messageId};
}

std::optional<MessageIdentity> identityOf(const json& element) {
  if (element.is_object()) return identityWithUser(element, "user");
  if (!element.is_string()) return std::nullopt;
  // The parse does not throw, so unreadable text cannot end the loop in parseClearList.
  return identityWithUser(json::parse(element.get<std::string>(), nullptr, false), "userDTO");
}

}  // namespace

std::vector<MessageIdentity> parseClearList(const json& list) {
  std::vector<MessageIdentity> out;
  if (!list.is_array()) return out;
  for (const json& element : list) {
    if (auto identity = identityOf(element)) out.push_back(std::move(*identity));
  }
  return out;
}

std::string clearedIdText(const MessageIdentity& identity) {
  // The output always uses the "userDTO" key, whatever form the identity was read from.
  const json entry{{"messageId", identity.messageId},
                   {"userDTO", {{"appId", identity.user.appId}, {"userId", identity.user.userId}}}};
  return compactText(entry);
}

}  // namespace kelvo::fakeserver
