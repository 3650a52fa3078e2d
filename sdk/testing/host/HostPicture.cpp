/*
 * Gets pixels from two sources, a window's presented frame and an image file decoded to RGBA, and
 * checks them. Each source yields a Picture with tightly packed rows. pointsOnPath and
 * pointsOffPath give probe positions along a straight stroke. probeFailures and differingShare
 * compare pixels by channel tolerance through near. waitForFrame ties these together by polling
 * the window's frame counter until a frame passes a caller's check.
 */
#include "HostPicture.h"

#include "HostCallbacks.h"

#include "multimedia/image_framework/image/image_source_native.h"
#include "multimedia/image_framework/image/pixelmap_pixels.h"
#include "native_window/native_window_control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kelvo::host {

Rgb Picture::at(int x, int y) const {
  // Four bytes per pixel with alpha skipped; for width 1280, (2, 1) gives offset (1*1280+2)*4 =
  // 5128. There is no bounds check, so callers check contains first.
  const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[offset], rgba[offset + 1], rgba[offset + 2]};
}

Picture presentedPicture(OHNativeWindow* window) {
  zv::platform::PresentedFrame frame = zv::platform::presentedFrame(window);
  Picture picture;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.frameNumber = frame.number;
  picture.rgba = std::move(frame.rgba);
  return picture;
}

namespace {

// Copies the pixel map's rows into a tight picture.
Picture copyPixels(const OH_PixelmapNative* pixelmap) {
  ZvPixelmapPixels pixels{};
  Picture picture;
  if (ZvPixelmapNative_GetPixels(pixelmap, &pixels) == 0) {
    return picture;
  }
  picture.width = static_cast<int>(pixels.width);
  picture.height = static_cast<int>(pixels.height);
  picture.rgba.resize(static_cast<size_t>(pixels.width) * pixels.height * 4);
  // Each source row starts at row*rowStride but only width*4 bytes are kept. With width 100 and
  // stride 512, source row 3 starts at byte 1536 and lands at 1200.
  for (uint32_t row = 0; row < pixels.height; ++row) {
    std::copy_n(pixels.pixels + static_cast<size_t>(row) * pixels.rowStride, pixels.width * 4,
                picture.rgba.begin() + static_cast<ptrdiff_t>(row) * pixels.width * 4);
  }
  return picture;
}

}  // namespace

Picture readPictureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives no bytes, and so an empty picture.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture picture;
  OH_ImageSourceNative* source = nullptr;
  if (bytes.empty() || OH_ImageSourceNative_CreateFromData(bytes.data(), bytes.size(), &source) != IMAGE_SUCCESS) {
    return picture;
  }
  OH_DecodingOptions* options = nullptr;
  OH_PixelmapNative* pixelmap = nullptr;
  if (OH_DecodingOptions_Create(&options) == IMAGE_SUCCESS &&
      OH_ImageSourceNative_CreatePixelmap(source, options, &pixelmap) == IMAGE_SUCCESS) {
    picture = copyPixels(pixelmap);
    OH_PixelmapNative_Release(pixelmap);
  }
  // Options are released even when creating the pixel map failed; the source is released last on
  // every path past its creation.
  if (options != nullptr) {
    OH_DecodingOptions_Release(options);
  }
  OH_ImageSourceNative_Release(source);
  return picture;
}

Picture waitForFrame(OHNativeWindow* window, uint64_t after, const std::function<bool(const Picture&)>& check) {
  uint64_t next = after + 1;
  for (;;) {
    // Each wait has its own kHangLimit, so frames that keep arriving and keep failing the check
    // extend the total wait.
    if (!zv::platform::waitForPresentedFrame(window, next, std::chrono::duration_cast<std::chrono::milliseconds>(kHangLimit))) {
      return {};
    }
    Picture picture = presentedPicture(window);
    if (!picture.empty() && check(picture)) {
      return picture;
    }
    // Resumes after the frame actually seen, so skipped numbers are not waited for and no frame is
    // checked twice.
    next = picture.frameNumber + 1;
  }
}

bool near(Rgb pixel, Rgb colour, int tolerance) {
  return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
         std::abs(pixel.b - colour.b) <= tolerance;
}

std::vector<Point> pointsOnPath(Point from, Point to, int count) {
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    // t runs from 0.1 to 0.9. Count 9 gives steps of 0.1, count 1 gives the midpoint 0.5, and
    // count 0 gives no points.
    const float t = 0.1f + 0.8f * (count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1));
    points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  return points;
}

std::vector<Point> pointsOffPath(Point from, Point to, int count, float distance) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::hypot(dx, dy);
  // Unit normal (-dy, dx)/length; a zero-length segment falls back to (0, 1) so points still move
  // off it.
  const Point normal{length > 0 ? -dy / length : 0.0f, length > 0 ? dx / length : 1.0f};
  std::vector<Point> points;
  int index = 0;
  for (const Point& on : pointsOnPath(from, to, count)) {
    // Even indexes go to the normal's side, odd ones to the opposite side.
    const float side = (index++ % 2 == 0) ? distance : -distance;
    points.push_back({on.x + normal.x * side, on.y + normal.y * side});
  }
  return points;
}

std::string probeFailures(const Picture& picture, const std::vector<Point>& points, Rgb colour, int tolerance,
                          int refWidth, int refHeight) {
  if (picture.empty()) {
    return "empty";
  }
  // A reference size of 0 leaves coordinates unscaled; a 1280 reference on a 640-wide picture maps
  // x 600 to 300.
  const float sx = refWidth > 0 ? static_cast<float>(picture.width) / static_cast<float>(refWidth) : 1.0f;
  const float sy = refHeight > 0 ? static_cast<float>(picture.height) / static_cast<float>(refHeight) : 1.0f;
  std::ostringstream failures;
  for (const Point& point : points) {
    const int x = static_cast<int>(std::lround(point.x * sx));
    const int y = static_cast<int>(std::lround(point.y * sy));
    // A point that scales outside the picture is reported rather than read.
    if (!picture.contains(x, y)) {
      failures << x << "," << y << ": outside\n";
      continue;
    }
    const Rgb pixel = picture.at(x, y);
    if (!near(pixel, colour, tolerance)) {
      failures << x << "," << y << ": " << pixel.r << "," << pixel.g << "," << pixel.b << "\n";
    }
  }
  return failures.str();
}

double differingShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int tolerance) {
  // Mismatched sizes or an empty picture count as fully different.
  if (a.width != b.width || a.height != b.height || a.empty()) {
    return 1.0;
  }
  // The box is clamped to the picture; a box left with no pixels also gives 1.0.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, a.width);
  y1 = std::min(y1, a.height);
  size_t total = 0;
  size_t differing = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      ++total;
      if (!near(a.at(x, y), b.at(x, y), tolerance)) {
        ++differing;
      }
    }
  }
  return total == 0 ? 1.0 : static_cast<double>(differing) / static_cast<double>(total);
}

}  // namespace kelvo::host
