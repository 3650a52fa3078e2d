// Names used in statistics records: event names by event id, module names by module id and
// drawing-type names by the engine's drawing type.
#pragma once

#include <cstdint>

namespace kelvo {

enum StatsEventId : int32_t {
    kStatsJoin = 1,
    kStatsJoinResult = 2,
    kStatsLeave = 3,
    kStatsOpen = 4,
    kStatsClose = 5,
    kStatsSub = 6,
    kStatsUnsub = 7,
    kStatsClear = 8,
    kStatsDrawOverLimit = 9,
    kStatsRenderWinCreateFailed = 10,
    kStatsRenderWinInitFailed = 11,
    kStatsRenderFboFailed = 12,
    kStatsDownloadUrlFailed = 13,
    kStatsOrvaneStats = 14,
};

enum StatsModuleId : int32_t {
    kStatsModuleAnnotation = 1,
    kStatsModuleWhiteboard = 2,
};

// "unknown_event", "unknown_module" and "unknown" for ids outside the tables.
const char* StatsEventName(int32_t event);
const char* StatsModuleName(int32_t module);
const char* StatsDrawTypeName(uint32_t drawType);

}  // namespace kelvo
