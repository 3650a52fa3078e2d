// Texts a signalling channel hands to the adaptor, built for tests: tags and pushes.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace kelvo::testing {

// A request tag as the adaptor writes it.
inline std::string signalTagText(int type, const std::string& identity, const std::string& channel,
                                 const std::string& api = "", int clearType = -1) {
  return nlohmann::json{{"api", api},           {"channel", channel}, {"clearType", clearType},
                        {"identity", identity}, {"pid", "p1"},        {"type", type}}
      .dump();
}

// A push for channel with the body given as JSON (it travels as a string).
inline std::string signalPushText(const std::string& channel, const std::string& pushType,
                                  const nlohmann::json& body) {
  return nlohmann::json{{"body", body.dump()}, {"channelId", channel}, {"pushType", pushType}}.dump();
}

}  // namespace kelvo::testing
