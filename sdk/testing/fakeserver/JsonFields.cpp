/*
 * Reads JSON members with checks. Each accessor first tests that the holder is an object, so a
 * non-object, a missing key or a wrong type all give nothing instead of throwing. The returned
 * pointers point into the given json and are valid only as long as it is.
 */
#include "JsonFields.h"

#include "CompactJsonText.h"

namespace kelvo::fakeserver {

using nlohmann::json;

std::optional<std::string> stringField(const json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

const json* objectField(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  // The pointer is to the member inside object, not a copy.
  return found != object.end() && found->is_object() ? &*found : nullptr;
}

const json* arrayField(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found != object.end() && found->is_array() ? &*found : nullptr;
}

// Both ids must be strings; {"userId":"u"} with no "appId" gives nothing.
std::optional<UserRef> userField(const json& object, const char* key) {
  const json* user = objectField(object, key);
  if (user == nullptr) return std::nullopt;
  const auto userId = stringField(*user, "userId");
  const auto appId = stringField(*user, "appId");
  if (!userId || !appId) return std::nullopt;
  return UserRef{*userId, *appId};
}

// Text that does not parse, or is not an array, gives an empty list: "[\"a\",2]" gives {"a"}, and
// "{}" gives {}.
std::vector<std::string> stringArrayOf(const std::string& text) {
  std::vector<std::string> out;
  const json parsed = json::parse(text, nullptr, false);
  if (!parsed.is_array()) return out;
  for (const json& element : parsed) {
    if (element.is_string()) out.push_back(element.get<std::string>());
  }
  return out;
}

std::string compactText(const json& value) { return compactJsonText(value); }

}  // namespace kelvo::fakeserver
