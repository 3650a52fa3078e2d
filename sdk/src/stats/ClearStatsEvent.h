// "kelvo_clear": a clear request, with its clear sub type and the number of message ids cleared.
#pragma once

#include "StatsEvent.h"

namespace kelvo {

class ClearStatsEvent : public StatsEvent {
public:
    ClearStatsEvent(int32_t module, int32_t code, std::string desc = "");
    std::string attrJson() const override;

    int32_t type = 0;
    int32_t count = 0;
};

}  // namespace kelvo
