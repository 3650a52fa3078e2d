// The receiving side's limits (MessageLimits.h) applied to a shape before it is sent: a shape beyond
// them would be refused by every peer and by this participant's own dump replay, so the controller
// refuses to create or grow it instead.
#pragma once

#include <string>

#include "drawing/OvShapeObjInfo.h"

namespace orvane {

// True when every part of the record that is present (flags) fits; otherwise false with the part
// named in why.
bool objectWithinLimits(const OvShapeObjInfo& info, std::string& why);

// True when a written message text fits the largest message a peer reads.
bool messageWithinLimits(const std::string& text);

}  // namespace orvane
