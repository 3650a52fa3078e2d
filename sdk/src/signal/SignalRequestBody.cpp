/*
 * Builds pieces of outgoing signalling requests: names for clear-type codes, a leniently read
 * array text, and the generic form's one-element array body.
 */
#include "signal/SignalRequestBody.h"

#include "signal/SignalJsonText.h"

namespace kelvo {

const char* clearTypeName(int32_t clearType) {
  switch (clearType) {
    case 0:
      return "all";
    case 1:
      return "others";
    case 2:
      return "self";
    case 3:
      return "specific";
    default:
      return "";
  }
}

nlohmann::json jsonArrayOrEmpty(const std::string& text) {
  nlohmann::json parsed = parseChannelJson(std::string_view(text), "request");
  // A text that is not JSON, too large, too deep or not an array falls back to an empty array.
  return parsed.is_array() ? std::move(parsed) : nlohmann::json::array();
}

std::string genericRequestBody(nlohmann::json base, nlohmann::json members) {
  members["request"] = std::move(base);
  nlohmann::json body = nlohmann::json::array();
  body.push_back(std::move(members));
  return body.dump();
}

}  // namespace kelvo
