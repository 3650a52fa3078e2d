// "kelvo_orvane_stats": a summary of the local drawing that the engine counted since its last
// reset, sent on leave when it is not empty.
#pragma once

#include "StatsEvent.h"

#include <cstdint>
#include <map>

namespace kelvo {

// Copied from the input controller's statistics record (read and reset in one call).
struct OrvaneDrawingStats {
    std::map<uint32_t, uint32_t> drawCounts;    // by the engine's drawing type
    std::map<uint32_t, uint32_t> removeCounts;  // by the engine's drawing type
    uint32_t pathDurationSum = 0;
    uint32_t pathPointSum = 0;
    uint32_t pathCount = 0;
    uint32_t pathMinDuration = 0;
    uint32_t pathMaxDuration = 0;
    uint32_t pathMinPoints = 0;
    uint32_t pathMaxPoints = 0;
    uint32_t textLengthSum = 0;
    uint32_t textCount = 0;
    uint32_t textMinLength = 0;
    uint32_t textMaxLength = 0;
    uint32_t undoCount = 0;
    uint32_t redoCount = 0;
    uint32_t undoDepth = 0;
    uint32_t redoDepth = 0;
};

class OrvaneStatsEvent : public StatsEvent {
public:
    OrvaneStatsEvent(int32_t module, int32_t code, const OrvaneDrawingStats& stats, std::string desc = "");

    // "shape_obj_draw", "shape_obj_remove", "path_draw", "text_draw", "local_cmd", each only when
    // it has something to say; empty when none has (then the record is not worth sending).
    std::string attrJson() const override;

    OrvaneDrawingStats stats;
};

}  // namespace kelvo
