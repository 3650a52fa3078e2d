#pragma once
// The whitening and rosy lookup tables built into the library, as PNG data (512x512 RGB).
#include <cstddef>

namespace FennoBeauty {

const unsigned char* GetWhiteB();
size_t GetWhiteSZ();
const unsigned char* GetRosyB();
size_t GetRosySZ();

}  // namespace FennoBeauty
