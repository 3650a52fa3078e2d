// Checked reads of JSON members: each gives nothing when the member is missing or of another type.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "MessageIdentity.h"

namespace kelvo::fakeserver {

std::optional<std::string> stringField(const nlohmann::json& object, const char* key);
const nlohmann::json* objectField(const nlohmann::json& object, const char* key);
const nlohmann::json* arrayField(const nlohmann::json& object, const char* key);
// An object member with string "userId" and "appId".
std::optional<UserRef> userField(const nlohmann::json& object, const char* key);
// The strings of a JSON array text, in order; other elements and other texts give nothing.
std::vector<std::string> stringArrayOf(const std::string& text);
// Compact text; invalid UTF-8 is replaced instead of throwing.
std::string compactText(const nlohmann::json& value);

}  // namespace kelvo::fakeserver
