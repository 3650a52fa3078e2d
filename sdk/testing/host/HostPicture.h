// Pictures a host can look at: the last frame a stand-in native window presented (the EGL shim
// reads each swapped frame back into its window) and a snapshot file decoded through the image
// stand-in; pixel probes on and off a straight stroke; a wait on the window's frame counter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "native_window/external_window.h"

namespace kelvo::host {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

struct Point {
  float x = 0;
  float y = 0;
};

// RGBA rows, top-down, width * 4 bytes each.
struct Picture {
  int width = 0;
  int height = 0;
  uint64_t frameNumber = 0;  // of a presented frame: 1 for the first one, 0 when none was
  std::vector<uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Rgb at(int x, int y) const;
};

// The window's last presented frame (empty when none was presented).
Picture presentedPicture(OHNativeWindow* window);
// A PNG or JPEG file decoded to RGBA (empty when it cannot be read or decoded).
Picture readPictureFile(const std::string& path);

// Waits for a frame numbered above `after` that passes `check`, looking at each newly presented
// frame in turn; returns it (empty when the window hangs).
Picture waitForFrame(OHNativeWindow* window, uint64_t after, const std::function<bool(const Picture&)>& check);

// Every channel within `tolerance` of the colour.
bool near(Rgb pixel, Rgb colour, int tolerance);

// `count` points spread along the segment's inner part (a tenth of its length kept free at each
// end, where the pen's caps and the first samples are).
std::vector<Point> pointsOnPath(Point from, Point to, int count);
// `count` points beside the segment, `distance` pixels from it, alternately on either side.
std::vector<Point> pointsOffPath(Point from, Point to, int count, float distance);

// Each point (scaled from a frame of refWidth x refHeight to the picture) that is not near the
// colour, as "x,y: r,g,b" lines; empty when all pass or the picture is empty (then "empty").
std::string probeFailures(const Picture& picture, const std::vector<Point>& points, Rgb colour, int tolerance,
                          int refWidth = 0, int refHeight = 0);

// The share of pixels in the box [x0, x1) x [y0, y1) whose channels differ by more than
// `tolerance` between two pictures of the same size (1 when the sizes differ).
double differingShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int tolerance);

}  // namespace kelvo::host
