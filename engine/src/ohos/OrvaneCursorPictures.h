// The decoded pictures of the overlay: one per cursor type 1 to 5 with its hotspot, and the laser
// pointer. Decoded once from the embedded PNGs; a picture that fails to decode stays null and is
// not drawn.
#pragma once

#include <array>

#include "foundation/OvEnums.h"

struct OH_PixelmapNative;

class OrvaneCursorPictures {
 public:
  static constexpr float kCursorSize = 24;
  static constexpr float kLaserSize = 40;

  struct Hotspot {
    float x = 0;
    float y = 0;
  };

  OrvaneCursorPictures() = default;
  ~OrvaneCursorPictures();
  OrvaneCursorPictures(const OrvaneCursorPictures&) = delete;
  OrvaneCursorPictures& operator=(const OrvaneCursorPictures&) = delete;

  // Decodes the six pictures; releases every image source and decoding option it creates.
  void load();
  // Releases the decoded pictures.
  void release();

  // Null for type 0, unknown types and pictures that failed to decode.
  OH_PixelmapNative* cursor(uint32_t type) const;
  // The hotspot of a cursor type 1 to 5; (0, 0) otherwise.
  static Hotspot hotspot(uint32_t type);
  OH_PixelmapNative* laser() const { return laser_; }

 private:
  std::array<OH_PixelmapNative*, 5> cursors_{};
  OH_PixelmapNative* laser_ = nullptr;
};
