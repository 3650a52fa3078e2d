// "kelvo_draw_overlimit": a stroke went over the drawing limits. Its duration and point count
// come from the engine's error report as a JSON text {"duration": ..., "pointnum": ...}.
#pragma once

#include "StatsEvent.h"

namespace kelvo {

class DrawOverLimitStatsEvent : public StatsEvent {
public:
    DrawOverLimitStatsEvent(int32_t module, int32_t code, std::string desc = "");

    // A text that is not JSON, or a value that is missing or not a 32-bit integer, gives the
    // error line "[SIGNAL] exception ..." and leaves the rest at what it was.
    void fromJsonString(const std::string& text) override;
    std::string attrJson() const override;

    int32_t duration = 0;
    int32_t pointnum = 0;
};

}  // namespace kelvo
