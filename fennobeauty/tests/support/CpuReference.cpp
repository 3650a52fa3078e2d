/*
 * Reproduces each GPU stage in float on the CPU. A YUV or BGRA frame becomes an RgbaImage,
 * skinBuffing smooths it, applyLut maps it through a tiled cube, and packI420 writes it back to
 * YUV planes. Every stage samples bilinearly at pixel centres with clamp-to-edge addressing.
 * Stages whose GPU output goes to an RGBA8 target end with quantise. convertBgra does not
 * quantise, because its values are already multiples of 1/255.
 */
#include "CpuReference.h"

#include <algorithm>
#include <cmath>

namespace FennoBeauty::reference {

namespace {

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// Rounds half away from zero after clamping, so 0.5 gives 127.5 and then 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// A single-channel 8-bit plane sampled like an R8 texture.
struct Plane {
  const uint8_t* bytes;
  // step is the byte distance between neighbouring samples in a row: 1 for planar data, chromaStep
  // for chroma.
  int width, height, stride, step;
  float texel(int x, int y) const {
    // Clamping the indices makes any neighbour outside the plane reuse the border texel, as
    // clamp-to-edge addressing does.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * step] / 255.0f;
  }
  float sample(float s, float t) const {
    // The half-texel shift puts texel centres on whole numbers: s = 0.5 with width 4 gives x =
    // 1.5, an even mix of texels 1 and 2.
    const float x = s * width - 0.5f, y = t * height - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    const float top = texel(ix, iy) * (1 - fx) + texel(ix + 1, iy) * fx;
    const float bottom = texel(ix, iy + 1) * (1 - fx) + texel(ix + 1, iy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
  }
};

// Texture coordinate of output pixel centre (x, y) of a w x h target for the frame rotation.
void rotatedCoord(int x, int y, int w, int h, int rotation, float& s, float& t) {
  // Rotation 90 sends the top-left output centre (fx, fy near 0) to s near 0 and t near 1, the
  // bottom-left of the source. Any rotation other than 90, 180 or 270 maps straight through.
  const float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
  switch (rotation) {
    case 90: s = fy; t = 1 - fx; break;
    case 180: s = 1 - fx; t = 1 - fy; break;
    case 270: s = 1 - fy; t = fx; break;
    default: s = fx; t = fy; break;
  }
}

// One pass of the 9-sample separable blur of `in` into a target of w x h.
RgbaImage blurPass(const RgbaImage& in, int w, int h, float stepS, float stepT, bool gaussian = false) {
  // Takes nine taps at -4..4 steps around each pixel centre, each weighted 1/9, and clamps at the
  // edges through sample.
  RgbaImage out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float s = (x + 0.5f) / w, t = (y + 0.5f) / h;
      float sum[4] = {0, 0, 0, 0};
      for (int k = -4; k <= 4; ++k) {
        float c[4];
        in.sample(s + k * stepS, t + k * stepT, c);
        for (int i = 0; i < 4; ++i) sum[i] += c[i];
      }
      (void)gaussian;
      for (int i = 0; i < 4; ++i) out.at(x, y)[i] = sum[i] / 9.0f;
    }
  }
  out.quantise();
  return out;
}

// The mean blur component at half size: vertical pass into the middle target, horizontal pass out.
RgbaImage meanBlur(const RgbaImage& in, int w, int h) {
  // The vertical step is scaled by w / h so both passes cover the same distance in pixels. At w =
  // 320, step * w is about 1.33 px horizontally, and stepT * h equals the same 1.33 px vertically.
  const float step = 0.004166667f;
  // The vertical pass runs first and is quantised before the horizontal pass reads it, as the
  // middle RGBA8 target would be.
  const RgbaImage mid = blurPass(in, w, h, 0.0f, static_cast<float>(w) * step / static_cast<float>(h));
  return blurPass(mid, w, h, step, 0.0f);
}

}  // namespace

void RgbaImage::sample(float s, float t, float out[4]) const {
  const float x = s * width - 0.5f, y = t * height - 0.5f;
  const float x0 = std::floor(x), y0 = std::floor(y);
  const float fx = x - x0, fy = y - y0;
  // Unlike Plane, the indices are clamped before at is called, since at does no bounds check.
  const int ix0 = std::clamp(static_cast<int>(x0), 0, width - 1), ix1 = std::clamp(static_cast<int>(x0) + 1, 0, width - 1);
  const int iy0 = std::clamp(static_cast<int>(y0), 0, height - 1), iy1 = std::clamp(static_cast<int>(y0) + 1, 0, height - 1);
  for (int i = 0; i < 4; ++i) {
    const float top = at(ix0, iy0)[i] * (1 - fx) + at(ix1, iy0)[i] * fx;
    const float bottom = at(ix0, iy1)[i] * (1 - fx) + at(ix1, iy1)[i] * fx;
    out[i] = top * (1 - fy) + bottom * fy;
  }
}

void RgbaImage::quantise() {
  // For example, 0.3 becomes 76.5 and rounds to 77, giving 77/255.
  for (float& v : pixels) v = std::round(clamp01(v) * 255.0f) / 255.0f;
}

RgbaImage RgbaImage::fromRgba8(const uint8_t* bytes, int w, int h, int stride) {
  RgbaImage image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // stride is in bytes, and each pixel takes 4 bytes in RGBA order.
      for (int i = 0; i < 4; ++i) image.at(x, y)[i] = bytes[static_cast<size_t>(y) * stride + x * 4 + i] / 255.0f;
    }
  }
  return image;
}

RgbaImage convertYuv(const Planes& planes, int width, int height, int rotation) {
  const bool swap = rotation == 90 || rotation == 270;
  const int srcW = width, srcH = height;
  (void)swap;
  const Plane y{planes.y, srcW, srcH, planes.strideY, 1};
  // Chroma planes round up to half size: a width of 5 gives 3 chroma columns. Sampling all three
  // planes at the same s, t upsamples chroma bilinearly.
  const int cw = (srcW + 1) / 2, ch = (srcH + 1) / 2;
  const Plane u{planes.u, cw, ch, planes.strideU, planes.chromaStep};
  const Plane v{planes.v, cw, ch, planes.strideV, planes.chromaStep};
  RgbaImage out(width, height);
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      float s = 0, t = 0;
      rotatedCoord(px, py, width, height, rotation, s, t);
      // Subtracting 0.5 centres U and V around zero before the matrix is applied.
      const float yy = y.sample(s, t), uu = u.sample(s, t) - 0.5f, vv = v.sample(s, t) - 0.5f;
      float* o = out.at(px, py);
      o[0] = yy + 1.4f * vv;
      o[1] = yy - 0.343f * uu - 0.711f * vv;
      o[2] = yy + 1.765f * uu;
      o[3] = 1.0f;
    }
  }
  out.quantise();
  return out;
}

RgbaImage convertBgra(const uint8_t* bgra, int width, int height, int stride) {
  RgbaImage out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = bgra + static_cast<size_t>(y) * stride + x * 4;
      float* o = out.at(x, y);
      // Bytes are stored B, G, R, A, so output channel 0 reads byte 2 and channel 2 reads byte 0.
      o[0] = p[2] / 255.0f;
      o[1] = p[1] / 255.0f;
      o[2] = p[0] / 255.0f;
      o[3] = p[3] / 255.0f;
    }
  }
  return out;
}

RgbaImage skinBuffing(const RgbaImage& input, float a, float s, float c) {
  const int w = input.width, h = input.height;
  // Halving a dimension never goes below 1: a width of 1 gives a half width of 1, not 0.
  const int hw = std::max(w >> 1, 1), hh = std::max(h >> 1, 1);
  const RgbaImage mean = meanBlur(input, hw, hh);
  RgbaImage variance(hw, hh);
  for (int y = 0; y < hh; ++y) {
    for (int x = 0; x < hw; ++x) {
      float i[4], m[4];
      // Reading the input at half-size pixel centres downsamples it bilinearly to the size of the
      // mean.
      input.sample((x + 0.5f) / hw, (y + 0.5f) / hh, i);
      mean.sample((x + 0.5f) / hw, (y + 0.5f) / hh, m);
      float* o = variance.at(x, y);
      for (int k = 0; k < 3; ++k) {
        // Squaring the scaled difference multiplies the raw square by about 50. Any difference
        // above roughly 0.1414 saturates at 1.
        const float d = (i[k] - m[k]) * 7.07f;
        o[k] = std::min(d * d, 1.0f);
      }
      o[3] = 1.0f;
    }
  }
  variance.quantise();
  const RgbaImage blurredVariance = meanBlur(variance, hw, hh);
  RgbaImage out(w, h);
  const float dw = 1.0f / w, dh = 1.0f / h;
  const float offsets[8][2] = {{dw, 0}, {-dw, 0}, {0, dh}, {0, -dh}, {dw, dh}, {-dw, -dh}, {-dw, dh}, {dw, -dh}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float sx = (x + 0.5f) / w, ty = (y + 0.5f) / h;
      float i[4], m[4], v[4];
      input.sample(sx, ty, i);
      mean.sample(sx, ty, m);
      blurredVariance.sample(sx, ty, v);
      // This weight is driven by red alone: min(input red, mean red - 0.1), minus 0.2, times 4,
      // clamped. Red 0.5 with mean 0.7 gives 0.3 * 4, clamped to 1. Red at or below 0.2 gives 0.
      const float p = clamp01((std::min(i[0], m[0] - 0.1f) - 0.2f) * 4.0f);
      const float mv = (v[0] + v[1] + v[2]) / 3.0f;
      // A low averaged variance pulls harder toward the mean: mv = 0 gives 1.1 * p * a, and mv =
      // 0.1 gives 0.51 * p * a.
      const float k = (0.11f / (mv + 0.1f) - mv * 0.4f) * p * a;
      // The centre weight plus eight ring-1 and eight ring-2 weights sum to 2.79214, so dividing
      // by that yields a weighted local average. Each ring includes the diagonals.
      float sum[3] = {i[0] * 0.40261995f, i[1] * 0.40261995f, i[2] * 0.40261995f};
      for (int ring = 1; ring <= 2; ++ring) {
        const float weight = ring == 1 ? 0.24420134f : 0.05448868f;
        for (const auto& o : offsets) {
          float q[4];
          input.sample(sx + ring * o[0], ty + ring * o[1], q);
          for (int ch = 0; ch < 3; ++ch) sum[ch] += q[ch] * weight;
        }
      }
      float* o = out.at(x, y);
      for (int ch = 0; ch < 3; ++ch) {
        float r = i[ch] + (m[ch] - i[ch]) * k;
        // Sharpening adds 2s times the gap from that average. Contrast then scales around 0.5: c =
        // 1 gives a factor of 1.5, turning 0.7 into 0.8.
        r += 2.0f * s * (i[ch] - sum[ch] / 2.79214f);
        o[ch] = (r - 0.5f) * (1.0f + 0.5f * c) + 0.5f;
      }
      o[3] = 1.0f;
    }
  }
  out.quantise();
  return out;
}

RgbaImage applyLut(const RgbaImage& input, const std::vector<uint8_t>& table, int channels, float alpha) {
  RgbaImage lut(512, 512);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      // channels is the number of bytes per entry. RGB tables get alpha 1.
      const uint8_t* p = &table[(static_cast<size_t>(y) * 512 + x) * channels];
      float* o = lut.at(x, y);
      for (int i = 0; i < 3; ++i) o[i] = p[i] / 255.0f;
      o[3] = channels == 4 ? p[3] / 255.0f : 1.0f;
    }
  }
  RgbaImage out(input.width, input.height);
  for (int y = 0; y < input.height; ++y) {
    for (int x = 0; x < input.width; ++x) {
      const float* c = input.at(x, y);
      // Blue scaled to 0..63 picks two neighbouring tiles: blue 0.5 gives 31.5, so tile 31 (column
      // 7, row 3) and tile 32 (column 0, row 4) are each weighted 0.5.
      const float b = c[2] * 63.0f;
      const float lo = std::floor(b), hi = std::ceil(b);
      const float t1y = std::floor(lo / 8.0f), t1x = lo - t1y * 8.0f;
      const float t2y = std::floor(hi / 8.0f), t2x = hi - t2y * 8.0f;
      // Red and green map into [0.5/512, 0.125 - 0.5/512], the centres of a tile's first and last
      // texels, so bilinear sampling never mixes in the next tile.
      const float ix = 0.5f / 512.0f + (0.125f - 1.0f / 512.0f) * c[0];
      const float iy = 0.5f / 512.0f + (0.125f - 1.0f / 512.0f) * c[1];
      float n1[4], n2[4];
      lut.sample(t1x * 0.125f + ix, t1y * 0.125f + iy, n1);
      lut.sample(t2x * 0.125f + ix, t2y * 0.125f + iy, n2);
      const float f = b - lo;
      float* o = out.at(x, y);
      for (int i = 0; i < 3; ++i) {
        const float n = n1[i] + (n2[i] - n1[i]) * f;
        // alpha 0 keeps the input colour and 1 takes the table colour. The input alpha is copied
        // through unchanged.
        o[i] = c[i] + (n - c[i]) * alpha;
      }
      o[3] = c[3];
    }
  }
  out.quantise();
  return out;
}

void packI420(const RgbaImage& input, uint8_t* y, int strideY, uint8_t* u, int strideU, uint8_t* v, int strideV,
              int chromaStep) {
  const int w = input.width, h = input.height;
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      const float* c = input.at(x, row);
      // With alpha 1 the last term adds 0.062745, about 16/255.
      y[static_cast<size_t>(row) * strideY + x] = toByte(0.257f * c[0] + 0.504f * c[1] + 0.098f * c[2] + 0.062745f * c[3]);
    }
  }
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  for (int m = 0; m < ch; ++m) {
    for (int j = 0; j < cw; ++j) {
      float c[4];
      // In sample space this is x = 2j, exactly the block's left pixel, and y = 2m + 0.5, an even
      // mix of rows 2m and 2m + 1.
      input.sample((2.0f * j + 0.5f) / w, (2.0f * m + 1.0f) / h, c);
      // With chromaStep 2, every second byte is written, so U and V pointed one byte apart fill an
      // interleaved pair row.
      u[static_cast<size_t>(m) * strideU + static_cast<size_t>(j) * chromaStep] =
          toByte(-0.148f * c[0] - 0.291f * c[1] + 0.439f * c[2] + 0.5f);
      v[static_cast<size_t>(m) * strideV + static_cast<size_t>(j) * chromaStep] =
          toByte(0.439f * c[0] - 0.368f * c[1] - 0.071f * c[2] + 0.5f);
    }
  }
}

}  // namespace FennoBeauty::reference
