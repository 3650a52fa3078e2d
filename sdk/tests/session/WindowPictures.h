// Pictures a whiteboard shows in a stand-in window: a snapshot JPEG decoded to RGBA, colour probes,
// and a wait for a presented frame whose centre passes a probe.
#pragma once

#include "native_window/native_window_control.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::testing {

struct Rgba {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The decoded JPEG file; an empty picture when it cannot be read or decoded.
Rgba decodeJpegFile(const std::string& path);

inline bool blue(const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] > 190; }
inline bool red(const uint8_t* p) { return p[0] > 190 && p[1] < 60 && p[2] < 60; }

// Waits for a frame presented in window whose centre passes probe (the latest frame counts too);
// false when none does within limit.
bool presentedCentre(OHNativeWindow* window, bool (*probe)(const uint8_t*), std::chrono::milliseconds limit);

}  // namespace kelvo::testing
