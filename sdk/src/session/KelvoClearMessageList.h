// The message list of an outgoing clear request: one element per cleared shape, naming the
// channel, the shape's id and its creator. Keys are written sorted and compact.
//   plain:   {"channelId":..,"messageId":..,"user":{"appId":..,"userId":..}}
//   tavrix:  the same object with "userDTO" for "user", written as a JSON text string
#pragma once

#include "drawing/OvShapeID.h"

#include <string>
#include <vector>

namespace kelvo {

// The list as compact JSON array text.
std::string clearMessageListText(const std::string& channelId, const std::vector<OvShapeID>& ids, bool tavrix);

}  // namespace kelvo
