/*
 * Writes a request's tag as one compact JSON text and reads a returned tag text back, and gives
 * each request kind a text name. parseSignalTag demands identity, channel and an int32 type, then
 * takes each optional member on its own, so an optional member of the wrong kind is dropped
 * without failing the tag.
 */
#include "signal/SignalTag.h"

#include "signal/SignalAnswer.h"
#include "signal/SignalJsonText.h"

namespace kelvo {

const char* signalRequestKindName(SignalRequestKind kind) {
  switch (kind) {
    case SignalRequestKind::kJoin:
      return "join";
    case SignalRequestKind::kLeave:
      return "leave";
    case SignalRequestKind::kStop:
      return "stop";
    case SignalRequestKind::kSubscribe:
      return "subscribe";
    case SignalRequestKind::kUnsubscribe:
      return "unsubscribe";
    case SignalRequestKind::kRefresh:
      return "refreshSubscription";
  }
  // Reached only for a value outside the six enumerators, since every case returns.
  return "unknown";
}

std::string SignalTag::toJson() const {
  // nlohmann's object keeps its keys sorted, which gives the fixed member order.
  nlohmann::json text = {{"api", api},           {"channel", channel}, {"clearType", clearType},
                         {"identity", identity}, {"pid", pid},         {"serial", serial},
                         {"type", type}};
  return text.dump();
}

bool parseSignalTag(const char* text, SignalTag& tag) {
  // Reset first, so each false return leaves a fresh record and no members of an earlier tag.
  tag = SignalTag();
  const nlohmann::json parsed = parseChannelJson(text, "tag");
  if (!parsed.is_object()) {
    return false;
  }
  const auto identity = parsed.find("identity");
  const auto channel = parsed.find("channel");
  const auto type = parsed.find("type");
  int32_t typeValue = -1;
  // Only these three members decide success: a missing one, or a type such as 3000000000 that lies
  // outside int32, fails the whole tag.
  if (identity == parsed.end() || !identity->is_string() || channel == parsed.end() || !channel->is_string() ||
      type == parsed.end() || !readJsonInt32(*type, typeValue)) {
    return false;
  }
  tag.identity = identity->get<std::string>();
  tag.channel = channel->get<std::string>();
  tag.type = typeValue;
  if (const auto api = parsed.find("api"); api != parsed.end() && api->is_string()) {
    tag.api = api->get<std::string>();
  }
  if (const auto pid = parsed.find("pid"); pid != parsed.end() && pid->is_string()) {
    tag.pid = pid->get<std::string>();
  }
  // A clearType that is not an int32 keeps the -1 of the fresh record.
  if (const auto clearType = parsed.find("clearType"); clearType != parsed.end()) {
    int32_t clearTypeValue = -1;
    if (readJsonInt32(*clearType, clearTypeValue)) {
      tag.clearType = clearTypeValue;
    }
  }
  if (const auto serial = parsed.find("serial"); serial != parsed.end()) {
    // nlohmann reads any non-negative integer as unsigned, so "serial":7 gives 7, while -7, 7.5 or
    // "7" give kUnreadableSerial.
    tag.serial = serial->is_number_unsigned() ? serial->get<uint64_t>() : kUnreadableSerial;
  }
  return true;
}

}  // namespace kelvo
