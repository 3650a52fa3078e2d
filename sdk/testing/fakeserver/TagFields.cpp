/*
 * Reads the identity, channel, pid and type fields from a JSON tag text; a tag that fails to parse
 * or is not an object yields default fields.
 */
#include <nlohmann/json.hpp>

#include "JsonFields.h"
#include "ServerRequest.h"

namespace kelvo::fakeserver {

TagFields parseTagFields(const std::string& tag) {
  TagFields fields;
  const nlohmann::json parsed = nlohmann::json::parse(tag, nullptr, false);
  if (!parsed.is_object()) return fields;
  fields.identity = stringField(parsed, "identity").value_or("");
  fields.channel = stringField(parsed, "channel").value_or("");
  fields.pid = stringField(parsed, "pid").value_or("");
  const auto type = parsed.find("type");
  if (type != parsed.end() && type->is_number_integer()) {
    const auto value = type->get<int64_t>();
    // Only integers 0 and 1 are taken; any other type value leaves the default.
    if (value >= 0 && value <= 1) fields.type = static_cast<int>(value);
  }
  return fields;
}

}  // namespace kelvo::fakeserver
