#pragma once
// The uploaded form of one camera frame: plane textures by index plus the geometry the conversion
// step needs (size, crop, rotation, texture matrix).
#include <cstdint>
#include <map>

#include "math/Geometry.h"
#include "math/Mat4.h"
#include "rhi/RHIResources.h"

namespace FennoBeauty {

struct GraphicBuffer {
  int32_t width = 0;
  int32_t height = 0;
  Rect cropRect{0, 0, 1, 1};
  int32_t type = 0;  // VideoBufferType of the frame
  // The frame type whose conversion shader reads the planes: an I420 frame with interleaved chroma
  // is read like NV12 (UV order) or NV21 (VU order).
  int32_t sampleType = 0;
  int32_t rotation = 0;
  Mat4 textureMatrix;
  std::map<uint32_t, shared_ref<RHITexture2D>> planes;
};

// Vertex records of quads; the constructors zero them.
struct Quad2 {
  struct { float x = 0, y = 0; } tl, bl, tr, br;
};
struct T2F_Quad {
  struct { float u = 0, v = 0; } tl, bl, tr, br;
};
struct V3F_C4B_T2F_Quad {
  struct {
    float x = 0, y = 0, z = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    float u = 0, v = 0;
  } tl, bl, tr, br;
};

}  // namespace FennoBeauty
