/*
 * Maps numeric ids to the names written into statistics records, by table index for events and
 * drawing types and by switch for modules.
 */
#include "StatsNames.h"

#include <array>
#include <cstddef>

namespace kelvo {

namespace {

// Indexed by StatsEventId; slot 0 holds no name because ids start at 1.
constexpr std::array<const char*, 15> kEventNames = {
    nullptr,
    "kelvo_join",
    "kelvo_join_result",
    "kelvo_leave",
    "kelvo_open",
    "kelvo_close",
    "kelvo_sub",
    "kelvo_unsub",
    "kelvo_clear",
    "kelvo_draw_overlimit",
    "kelvo_renderwin_create_failed",
    "kelvo_renderwin_init_d2d1_failed",
    "kelvo_rendermac_opengl_fbo_failed",
    "kelvo_download_url_failed",
    "kelvo_orvane_stats",
};

// Indexed by the engine's drawing type, 0 through 23.
constexpr std::array<const char*, 24> kDrawTypeNames = {
    "none",  "select", "click",   "hand",     "path",     "line",    "rect",  "ellipse",
    "image", "text",   "eraser",  "eraser2",  "brush",    "arrow",   "polyline", "polygon",
    "arc",   "curve",  "laser",   "video",    "audio",    "stamp",   "vanishpen", "highlighter",
};

}  // namespace

const char* StatsEventName(int32_t event) {
    // The <= 0 test keeps the null slot 0 and negative ids from being returned; 15 and above lie
    // past the table.
    if (event <= 0 || static_cast<size_t>(event) >= kEventNames.size()) {
        return "unknown_event";
    }
    return kEventNames[static_cast<size_t>(event)];
}

const char* StatsModuleName(int32_t module) {
    switch (module) {
        case kStatsModuleAnnotation:
            return "annotation";
        case kStatsModuleWhiteboard:
            return "whiteboard";
        default:
            return "unknown_module";
    }
}

const char* StatsDrawTypeName(uint32_t drawType) {
    // An unsigned type needs only the upper bound: 24 or a negative value converted to uint32
    // gives "unknown".
    return drawType < kDrawTypeNames.size() ? kDrawTypeNames[drawType] : "unknown";
}

}  // namespace kelvo
