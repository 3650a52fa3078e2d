/*
 * Two constant arrays list each session kind's options. Each array is wrapped in a function-local
 * static table that find() scans by id. The same id can name different options in the two kinds: 2
 * is ENABLE_SHOW_DRAWS for the whiteboard but ENABLE_UI_RESPONSE for the annotation. A lookup must
 * therefore use the kind's own table.
 */
#include "session/KelvoOptionTable.h"

#include "engine/OrvaneWbEngineTypes.h"

#include <iterator>

namespace kelvo {

namespace {

// The expected byte counts of an option's value, used in the size column.
constexpr uint32_t kBool = 1;
constexpr uint32_t kWord = 4;
constexpr uint32_t kPalmEraserConfig = 20;

// Whiteboard ids run from 2 to 19, with no 1; id 5 is the only entry without an engine option.
constexpr KelvoOptionSpec kWhiteboardOptions[] = {
    {2, "ENABLE_UI_RESPONSE", kBool, kOptionUIResponse},
    {3, "ENABLE_SHOW_DRAWS", kBool, kOptionShowDraws},
    {4, "ENABLE_SCALE_MOVE", kBool, kOptionScaleMoveGesture},
    {5, "ENABLE_AUTO_SELECTED", kBool, kOptionToInputController},
    {6, "ENABLE_CURSORPOS_SYNC", kBool, kOptionCursorPosSync},
    {7, "ENABLE_SHOW_REMOTE_CURSOR", kBool, kOptionShowRemoteCursor},
    {8, "ENABLE_EXTERNAL_VIEW", kBool, kOptionExtView},
    {9, "ENABLE_LOCAL_CURSOR_LABEL", kBool, kOptionLocalCursorLabel},
    {10, "ENABLE_SELECT_SHOW_NAME", kBool, kOptionEnableSelectLabel},
    {11, "ENABLE_TOUCH_SCREEN", kBool, kOptionEnableTouchScreenMode},
    {12, "ENABLE_LASER_TRAIL", kBool, kOptionEnableLaserTrail},
    {13, "ENABLE_ERASE_TRAIL", kBool, kOptionEnableEraseTrail},
    {14, "ENABLE_RENDER_THREAD", kBool, kOptionEnableRenderThread},
    {15, "HOT_ZONE_SIZE", kWord, kOptionHotZoneSize},
    {16, "TOUCH_CURSOR_SIZE", kWord, kOptionTouchPointSize},
    {17, "ENABLE_PALM_ERASER", kBool, kOptionEnablePalmEraser2},
    {18, "ERASER_ZONE_SIZE", kWord, kOptionEraserSize},
    {19, "TOUCH_CONFIG", kPalmEraserConfig, kOptionPalmEraserConfig},
};

// Annotation ids run from 1 to 21 without gaps. Entry 8 uses the shared constant so the session
// can recognise the scale-base option by its id.
constexpr KelvoOptionSpec kAnnotationOptions[] = {
    {1, "ENABLE_LOCAL_RENDER", kBool, kOptionRenderLocal},
    {2, "ENABLE_SHOW_DRAWS", kBool, kOptionShowDraws},
    {3, "ENABLE_UI_RESPONSE", kBool, kOptionUIResponse},
    {4, "ENABLE_SCALE_MOVE", kBool, kOptionScaleMoveGesture},
    {5, "ENABLE_CURSORPOS_SYNC", kBool, kOptionCursorPosSync},
    {6, "ENABLE_SHOW_REMOTE_CURSOR", kBool, kOptionShowRemoteCursor},
    {7, "ENABLE_EXTERNAL_VIEW", kBool, kOptionExtView},
    {kAnnotationScaleBaseMode, "SCALE_BASE_MODE", kWord, kOptionScalingBase},
    {9, "ENABLE_LOCAL_CURSOR_LABEL", kBool, kOptionLocalCursorLabel},
    {10, "ENABLE_AUTO_TRACKING_WINDOW", kBool, kOptionEnableAutoTrackingWindow},
    {11, "ENABLE_SELECT_SHOW_NAME", kBool, kOptionEnableSelectLabel},
    {12, "ENABLE_TOUCH_SCREEN", kBool, kOptionEnableTouchScreenMode},
    {13, "ENABLE_LASER_TRAIL", kBool, kOptionEnableLaserTrail},
    {14, "ENABLE_ERASE_TRAIL", kBool, kOptionEnableEraseTrail},
    {15, "ENABLE_LOCAL_LOW_REFRESH_RATE", kBool, kOptionLocalLowRefreshRate},
    {16, "ENABLE_RENDER_THREAD", kBool, kOptionEnableRenderThread},
    {17, "HOT_ZONE_SIZE", kWord, kOptionHotZoneSize},
    {18, "TOUCH_CURSOR_SIZE", kWord, kOptionTouchPointSize},
    {19, "ERASER_ZONE_SIZE", kWord, kOptionEraserSize},
    {20, "ENABLE_SYNC_CROP_SIZE", kBool, kOptionSyncCropSize},
    {21, "ENABLE_HORIZONTAL_FLIP", kBool, kOptionWbHFlip},
};

}  // namespace

const KelvoOptionSpec* KelvoOptionTable::find(uint32_t id) const {
  // This is a linear scan returning the first match. For example, find(20) gives null on the
  // whiteboard table but ENABLE_SYNC_CROP_SIZE on the annotation table.
  for (size_t i = 0; i < count; ++i) {
    if (specs[i].id == id) {
      return &specs[i];
    }
  }
  return nullptr;
}

const KelvoOptionTable& whiteboardOptionTable() {
  // The table is built once, on the first call, as a function-local static, whose initialisation
  // the language makes thread-safe; std::size counts the entries at compile time.
  static const KelvoOptionTable table{"KelvoSessionWhiteboard", kWhiteboardOptions, std::size(kWhiteboardOptions)};
  return table;
}

const KelvoOptionTable& annotationOptionTable() {
  // Built the same way as the whiteboard table, from the annotation array.
  static const KelvoOptionTable table{"KelvoSessionAnnotation", kAnnotationOptions, std::size(kAnnotationOptions)};
  return table;
}

}  // namespace kelvo
