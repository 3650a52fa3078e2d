// Feeds arbitrary bytes to the EXIF reader, as a whole JPEG image and as a bare APP1 payload.
#include <cstddef>
#include <cstdint>

#include "resources/EXIFInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exif::EXIFInfo info;
  info.parseFrom(data, static_cast<unsigned>(size));
  exif::EXIFInfo segment;
  segment.parseFromEXIFSegment(data, static_cast<unsigned>(size));
  return 0;
}
