#pragma once
// The colour cubes of the lookup tables the generator writes. A table is 512x512 RGB: tile n (blue
// level n) at tile column n % 8 and tile row n / 8, red along x and green along y inside a tile.
#include <array>
#include <cmath>
#include <cstdint>

namespace FennoBeauty::lut {

constexpr int kLevels = 64;
constexpr int kTileSize = 64;
constexpr int kTilesPerRow = 8;
constexpr int kImageSize = kTileSize * kTilesPerRow;  // 512

using Rgb = std::array<uint8_t, 3>;

inline uint8_t toByte(double v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  return static_cast<uint8_t>(std::lround(v * 255.0));
}
inline double levelValue(int level) { return level / 63.0; }

// Whitening: a mild brightening curve, v + 0.3 v (1 - v), on every channel.
inline double whiten(double v) { return v + 0.3 * v * (1.0 - v); }
// Rosy: a warm tint, red lifted towards 1 by 8 %, blue scaled by 0.94.
inline Rgb rosyEntry(int r, int g, int b) {
  const double rv = levelValue(r);
  return {toByte(rv + 0.08 * (1.0 - rv)), toByte(levelValue(g)), toByte(levelValue(b) * 0.94)};
}
inline Rgb whiteningEntry(int r, int g, int b) {
  return {toByte(whiten(levelValue(r))), toByte(whiten(levelValue(g))), toByte(whiten(levelValue(b)))};
}
inline Rgb identityEntry(int r, int g, int b) { return {toByte(levelValue(r)), toByte(levelValue(g)), toByte(levelValue(b))}; }
inline Rgb inversionEntry(int r, int g, int b) {
  const Rgb id = identityEntry(r, g, b);
  return {static_cast<uint8_t>(255 - id[0]), static_cast<uint8_t>(255 - id[1]), static_cast<uint8_t>(255 - id[2])};
}
// Red and blue exchanged.
inline Rgb channelSwapEntry(int r, int g, int b) { return identityEntry(b, g, r); }
inline Rgb constantEntry(int, int, int) { return {32, 160, 224}; }

// Pixel position of cube entry (r, g, b).
inline int pixelX(int r, int b) { return (b % kTilesPerRow) * kTileSize + r; }
inline int pixelY(int g, int b) { return (b / kTilesPerRow) * kTileSize + g; }

}  // namespace FennoBeauty::lut
