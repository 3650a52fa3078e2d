#include "session/KelvoClearMessageList.h"

#include <nlohmann/json.hpp>

namespace kelvo {

namespace {

// Texts that are not valid UTF-8 are written with replacement characters instead of throwing.
std::string compactText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json clearElement(const std::string& channelId, const OvShapeID& shape, bool tavrix) {
  nlohmann::json element;  // std::map keys: written in ascending byte order
  element["channelId"] = channelId;
  element["messageId"] = shape.id;
  element[tavrix ? "userDTO" : "user"] = {{"appId", shape.user.appId}, {"userId", shape.user.userId}};
  if (tavrix) {
    return compactText(element);
  }
  return element;
}

}  // namespace

std::string clearMessageListText(const std::string& channelId, const std::vector<OvShapeID>& ids, bool tavrix) {
  nlohmann::json list = nlohmann::json::array();
  for (const OvShapeID& shape : ids) {
    list.push_back(clearElement(channelId, shape, tavrix));
  }
  return compactText(list);
}

}  // namespace kelvo
