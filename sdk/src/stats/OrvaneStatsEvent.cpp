/*
 * Builds the attribute text of the drawing summary: each section is added only when its counts are
 * non-zero, and an empty result tells the caller not to send the record. Per-type maps are summed
 * in 64 bits.
 */
#include "OrvaneStatsEvent.h"

#include "StatsNames.h"

namespace kelvo {

namespace {

// A 64-bit total, so many large uint32 counts do not wrap.
uint64_t Sum(const std::map<uint32_t, uint32_t>& counts) {
    uint64_t sum = 0;
    for (const auto& [type, count] : counts) {
        sum += count;
    }
    return sum;
}

nlohmann::json DrawObject(const std::map<uint32_t, uint32_t>& counts, uint64_t sum) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [type, count] : counts) {
        // Types 24 and above all map to "unknown", so a later such type overwrites the count of an
        // earlier one.
        object[StatsDrawTypeName(type)] = count;
    }
    object["cnt"] = sum;
    return object;
}

nlohmann::json PathObject(const OrvaneDrawingStats& s) {
    // Integer averages: durations summing 1000 over 3 paths give 333. Called only with pathCount
    // non-zero.
    return {
        {"avg_draw_duration", s.pathDurationSum / s.pathCount},
        {"avg_pointnum", s.pathPointSum / s.pathCount},
        {"min_draw_duration", s.pathMinDuration},
        {"min_pointnum", s.pathMinPoints},
        {"max_draw_duration", s.pathMaxDuration},
        {"max_pointnum", s.pathMaxPoints},
    };
}

nlohmann::json TextObject(const OrvaneDrawingStats& s) {
    // Like the path section, called only with textCount non-zero; lengths summing 10 over 4 texts
    // give 2.
    return {
        {"avg_len", s.textLengthSum / s.textCount},
        {"min_len", s.textMinLength},
        {"max_len", s.textMaxLength},
    };
}

}  // namespace

OrvaneStatsEvent::OrvaneStatsEvent(int32_t module, int32_t code, const OrvaneDrawingStats& stats, std::string desc)
    : StatsEvent(kStatsOrvaneStats, module, code, std::move(desc)), stats(stats) {}

std::string OrvaneStatsEvent::attrJson() const {
    nlohmann::json object = nlohmann::json::object();
    if (const uint64_t drawn = Sum(stats.drawCounts); drawn != 0) {
        object["shape_obj_draw"] = DrawObject(stats.drawCounts, drawn);
    }
    if (const uint64_t removed = Sum(stats.removeCounts); removed != 0) {
        object["shape_obj_remove"] = {{"cnt", removed}};
    }
    if (stats.pathCount != 0) {
        object["path_draw"] = PathObject(stats);
    }
    if (stats.textCount != 0) {
        object["text_draw"] = TextObject(stats);
    }
    // Any one of the four being non-zero emits all four, zeros included.
    if (stats.undoCount != 0 || stats.redoCount != 0 || stats.undoDepth != 0 || stats.redoDepth != 0) {
        object["local_cmd"] = {
            {"undo_cnt", stats.undoCount},
            {"redo_cnt", stats.redoCount},
            {"undo_stk", stats.undoDepth},
            {"redo_stk", stats.redoDepth},
        };
    }
    return object.empty() ? std::string() : object.dump();
}

}  // namespace kelvo
