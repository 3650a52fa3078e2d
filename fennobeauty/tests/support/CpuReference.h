#pragma once
// Scalar CPU model of the beauty chain's formulas, used to check the GPU results and as the CPU
// baseline of the benchmark. Every step samples like the GPU (bilinear, clamped to the edge, at
// fragment centres) and rounds to 8 bits where the GPU writes an RGBA8 target.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace FennoBeauty::reference {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;  // 4 floats per pixel in [0, 1], row 0 first

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0.0f) {}
  float* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const float* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  // Bilinear sample at normalised coordinates (s along rows, t down the rows), clamped to the edge.
  void sample(float s, float t, float out[4]) const;
  // Rounds every value to 8 bits, as writing an RGBA8 target does.
  void quantise();
  static RgbaImage fromRgba8(const uint8_t* bytes, int w, int h, int stride);
};

struct Planes {
  const uint8_t* y;
  int strideY;
  const uint8_t* u;
  int strideU;
  const uint8_t* v;
  int strideV;
  int chromaStep;  // 1 for planar chroma, 2 for interleaved pairs (u and v point at their first byte)
};

// Full-range BT.601 conversion of a YUV 4:2:0 frame into an RGBA image of width x height, with the
// frame's rotation (0, 90, 180, 270) mapped as the conversion step maps it.
RgbaImage convertYuv(const Planes& planes, int width, int height, int rotation = 0);
// A BGRA frame (stride in bytes) into RGBA.
RgbaImage convertBgra(const uint8_t* bgra, int width, int height, int stride);
// Skin smoothing with strength a, sharpen s and contrast c.
RgbaImage skinBuffing(const RgbaImage& input, float a, float s, float c);
// A 512x512 lookup table (RGB or RGBA bytes) applied with strength alpha.
RgbaImage applyLut(const RgbaImage& input, const std::vector<uint8_t>& table, int channels, float alpha);
// TV-range BT.601 packing into caller planes (chromaStep 2 writes interleaved pairs).
void packI420(const RgbaImage& input, uint8_t* y, int strideY, uint8_t* u, int strideU, uint8_t* v, int strideV,
              int chromaStep);

}  // namespace FennoBeauty::reference
