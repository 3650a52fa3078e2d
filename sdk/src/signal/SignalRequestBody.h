// Pieces of the signalling requests: clear-type names and the generic form's body.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kelvo {

// 0 "all", 1 "others", 2 "self", 3 "specific"; "" for any other value.
const char* clearTypeName(int32_t clearType);

// text parsed as JSON when it is an array, else an empty array.
nlohmann::json jsonArrayOrEmpty(const std::string& text);

// The generic body: a one-element array holding members with "request" set to base. Keys come
// out in ascending order. Throws nlohmann::json::type_error when a text is not valid UTF-8.
std::string genericRequestBody(nlohmann::json base, nlohmann::json members);

}  // namespace kelvo
