#pragma once
// Geometry and colour records shared by the shapes, the drawers and the backend. Plain values.
#include <cstdint>

#include "foundation/OvColor.h"

struct OvPoint {
  float x = 0;
  float y = 0;
};

struct OvSize {
  float width = 0;
  float height = 0;
};

// A rectangle by origin and size.
struct OvRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// A rectangle by its edges; y grows downwards.
struct OvRectRgn {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// A pixel region of an off-screen target, rows counted from the top of the image.
struct OvRectRgnInt {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

