// PNG bytes of the overlay's embedded pictures, generated at build time by
// tools/CursorPictureGenerator.cpp.
#pragma once

#include <cstddef>

struct OrvaneEmbeddedPicture {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// 0 to 4: cursor types 1 (draw) to 5 (polygon), 24 x 24; 5: the laser pointer, 40 x 40.
// Any other index gives an empty picture.
OrvaneEmbeddedPicture orvaneEmbeddedPicture(int index);
