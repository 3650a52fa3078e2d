// Option ids of setOption, numbered separately for whiteboards and annotations. The value is
// passed by address with its size: bool 1 byte, int32 and float 4 bytes, the touch configuration
// 20 bytes (a bool enable flag, then four 4-byte values). A wrong size or a null value gives -3,
// an unknown id -9.
#pragma once

#include <cstdint>

namespace kelvo {

enum class KelvoWhiteboardOption : uint32_t {
  ENABLE_UI_RESPONSE = 2,          // bool
  ENABLE_SHOW_DRAWS = 3,           // bool
  ENABLE_SCALE_MOVE = 4,           // bool
  ENABLE_AUTO_SELECTED = 5,        // bool
  ENABLE_CURSORPOS_SYNC = 6,       // bool
  ENABLE_SHOW_REMOTE_CURSOR = 7,   // bool
  ENABLE_EXTERNAL_VIEW = 8,        // bool
  ENABLE_LOCAL_CURSOR_LABEL = 9,   // bool
  ENABLE_SELECT_SHOW_NAME = 10,    // bool
  ENABLE_TOUCH_SCREEN = 11,        // bool
  ENABLE_LASER_TRAIL = 12,         // bool
  ENABLE_ERASE_TRAIL = 13,         // bool
  ENABLE_RENDER_THREAD = 14,       // bool
  HOT_ZONE_SIZE = 15,              // float
  TOUCH_CURSOR_SIZE = 16,          // int32
  ENABLE_PALM_ERASER = 17,         // bool
  ERASER_ZONE_SIZE = 18,           // float
  TOUCH_CONFIG = 19,               // 20-byte touch configuration
};

enum class KelvoAnnotationOption : uint32_t {
  ENABLE_LOCAL_RENDER = 1,             // bool
  ENABLE_SHOW_DRAWS = 2,               // bool
  ENABLE_UI_RESPONSE = 3,              // bool
  ENABLE_SCALE_MOVE = 4,               // bool
  ENABLE_CURSORPOS_SYNC = 5,           // bool
  ENABLE_SHOW_REMOTE_CURSOR = 6,       // bool
  ENABLE_EXTERNAL_VIEW = 7,            // bool
  SCALE_BASE_MODE = 8,                 // int32
  ENABLE_LOCAL_CURSOR_LABEL = 9,       // bool
  ENABLE_AUTO_TRACKING_WINDOW = 10,    // bool
  ENABLE_SELECT_SHOW_NAME = 11,        // bool
  ENABLE_TOUCH_SCREEN = 12,            // bool
  ENABLE_LASER_TRAIL = 13,             // bool
  ENABLE_ERASE_TRAIL = 14,             // bool
  ENABLE_LOCAL_LOW_REFRESH_RATE = 15,  // bool
  ENABLE_RENDER_THREAD = 16,           // bool
  HOT_ZONE_SIZE = 17,                  // float
  TOUCH_CURSOR_SIZE = 18,              // int32
  ERASER_ZONE_SIZE = 19,               // float
  ENABLE_SYNC_CROP_SIZE = 20,          // bool
  ENABLE_HORIZONTAL_FLIP = 21,         // bool
};

}  // namespace kelvo
