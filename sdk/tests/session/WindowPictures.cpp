/*
 * Turns a snapshot JPEG file into RGBA pixels and polls a native window's presented frames until
 * the centre pixel passes a colour probe or the wait times out.
 */
#include "session/WindowPictures.h"

#include "resources/ImageDecoders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace kelvo::testing {

Rgba decodeJpegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Rgba image;
  int channels = 0;
  unsigned char* pixels =
      orvane::decoders::decodeJpeg(bytes.data(), bytes.size(), 1ull << 30, image.width, image.height, channels);
  if (pixels != nullptr) {
    // Four bytes per pixel are copied and the decoder's buffer is released with free; on failure
    // the picture stays empty.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    std::free(pixels);
  }
  return image;
}

bool presentedCentre(OHNativeWindow* window, bool (*probe)(const uint8_t*), std::chrono::milliseconds limit) {
  // The current frame number is the floor; each loop checks the latest frame and then waits for a
  // higher one, so frame 5 failing the probe means a wait for frame 6.
  uint64_t next = zv::platform::presentedFrame(window).number;
  for (;;) {
    const zv::platform::PresentedFrame frame = zv::platform::presentedFrame(window);
    // Number 0 or empty pixels means nothing has been presented yet.
    if (frame.number > 0 && !frame.rgba.empty() &&
        probe(&frame.rgba[(static_cast<size_t>(frame.height / 2) * frame.width + frame.width / 2) * 4])) {
      return true;
    }
    next = std::max(next, frame.number) + 1;
    if (!zv::platform::waitForPresentedFrame(window, next, limit)) {
      return false;
    }
  }
}

}  // namespace kelvo::testing
