// Packing colours into the platform's 0xAARRGGBB form. Channels are clamped to [0, 1] (NaN as 0)
// before they are scaled, so no channel spills into its neighbour and no shift overflows.
#pragma once

#include <cstdint>

#include "foundation/OvColor.h"

namespace orvane {

// A colour channel as a byte: clamped to [0, 1] (NaN as 0), times 255, truncated.
inline uint32_t channelByte(float value) {
    if (!(value > 0)) return 0;  // also NaN
    if (value >= 1) return 255;
    return static_cast<uint32_t>(value * 255.0f);
}

inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline uint32_t packArgb(const OvColor& color) {
    return argb(channelByte(color.a), channelByte(color.r), channelByte(color.g), channelByte(color.b));
}

// The channels of a packed colour, each a byte divided by 255.
inline OvColor unpackArgb(uint32_t packed) {
    auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xffu) / 255.0f; };
    return OvColor{channel(16), channel(8), channel(0), channel(24)};
}

}  // namespace orvane
