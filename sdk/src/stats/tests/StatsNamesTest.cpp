/*
 * Checks the three lookups that turn numeric ids into the names written in statistics records:
 * event names, module names and drawing-type names. Each table falls back to a fixed unknown name
 * outside its range, and the cases probe the boundaries on both sides.
 */
#include "stats/StatsNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kelvo {
namespace {

// 0 and 15 bracket the named ids 1 to 14, and -1 shows that negative ids fall back too.
TEST(StatsNamesTest, EventNamesWithUnknownOutsideTheTable) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "unknown_event"},
        {1, "kelvo_join"},
        {2, "kelvo_join_result"},
        {3, "kelvo_leave"},
        {4, "kelvo_open"},
        {5, "kelvo_close"},
        {6, "kelvo_sub"},
        {7, "kelvo_unsub"},
        {8, "kelvo_clear"},
        {9, "kelvo_draw_overlimit"},
        {10, "kelvo_renderwin_create_failed"},
        {11, "kelvo_renderwin_init_d2d1_failed"},
        {12, "kelvo_rendermac_opengl_fbo_failed"},
        {13, "kelvo_download_url_failed"},
        {14, "kelvo_orvane_stats"},
        {15, "unknown_event"},
        {-1, "unknown_event"},
    };
    for (const auto& [id, name] : cases) {
        EXPECT_STREQ(StatsEventName(id), name) << id;
    }
}

TEST(StatsNamesTest, ModuleNames) {
    const std::pair<int32_t, const char*> cases[] = {
        {1, "annotation"}, {2, "whiteboard"}, {0, "unknown_module"}, {3, "unknown_module"}};
    for (const auto& [id, name] : cases) {
        EXPECT_STREQ(StatsModuleName(id), name) << id;
    }
}

TEST(StatsNamesTest, DrawingTypeNamesWithUnknownPastTheLast) {
    const char* names[] = {"none",  "select", "click", "hand",   "path",     "line",     "rect",  "ellipse",
                           "image", "text",   "eraser", "eraser2", "brush",  "arrow",    "polyline", "polygon",
                           "arc",   "curve",  "laser", "video",  "audio",    "stamp",    "vanishpen", "highlighter"};
    // The loop bound 24 is the number of names listed, so every table entry is checked by its
    // index.
    for (uint32_t type = 0; type < 24; ++type) {
        EXPECT_STREQ(StatsDrawTypeName(type), names[type]) << type;
    }
    EXPECT_STREQ(StatsDrawTypeName(24), "unknown");
    // The largest unsigned value also reads "unknown".
    EXPECT_STREQ(StatsDrawTypeName(0xFFFFFFFFu), "unknown");
}

}  // namespace
}  // namespace kelvo
