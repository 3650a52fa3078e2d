// The demo's fixed sizes, names and inks.
#pragma once

#include "HostPicture.h"

inline constexpr int kDemoWidth = 1280;
inline constexpr int kDemoHeight = 720;
inline constexpr const char* kDemoChannel = "room1";

// The inks A draws with and the paper around them (B's white, A's cream background are both
// within reach). The tolerance leaves room for JPEG's error and for antialiased edges: a probe is
// taken on the line's centre.
inline constexpr kelvo::host::Rgb kDemoRed{255, 0, 0};
inline constexpr kelvo::host::Rgb kDemoBlue{0, 0, 255};
inline constexpr kelvo::host::Rgb kDemoPaper{255, 255, 255};
inline constexpr int kDemoInkTolerance = 95;
