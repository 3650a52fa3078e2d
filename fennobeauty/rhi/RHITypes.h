/*
 * Enumerations stored in one byte each, and descriptor structs whose every field has a default, so
 * zero-argument construction gives known values.
 */
#pragma once
// Plain records and small enumerations of the rendering interface.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Ref.h"

namespace FennoBeauty {

// Texture pixel formats; their GL formats are in GLTexture2D's table.
enum PixelFormat : uint8_t {
  // Each value is explicit, so reordering the list does not change the numbers stored elsewhere.
  kPixelFormatNone = 0,
  kPixelFormatBGRA8888 = 1,
  kPixelFormatRGBA8888 = 2,
  kPixelFormatRGB888 = 3,
  kPixelFormatRGB565 = 4,
  kPixelFormatA8 = 5,
  kPixelFormatL8 = 6,
  kPixelFormatLA88 = 7,
  kPixelFormatR8 = 8,
  kPixelFormatRG8 = 9,
  kPixelFormatRed = 10,
  kPixelFormatRG = 11,
  kPixelFormatRGBA4444 = 12,
  kPixelFormatRGB5A1 = 13,
};

enum PrimitiveType : uint8_t { kPoints = 0, kLines = 1, kLineStrip = 2, kTriangles = 3, kTriangleStrip = 4 };
enum IndexType : uint8_t { kIndexUByte = 0, kIndexUShort = 1, kIndexUInt = 2 };
enum CullMode : uint8_t { kCullNone = 0, kCullFront = 1, kCullBack = 2 };
enum Winding : uint8_t { kClockwise = 0, kCounterClockwise = 1 };
enum BufferUsage : uint8_t { kStaticDraw = 0, kDynamicDraw = 1, kStreamDraw = 2, kDynamicDraw2 = 3 };
enum BlendOp : uint8_t {
  // Values count up from kBlendZero = 0, so kBlendOneMinusConstantColor is 12.
  kBlendZero = 0, kBlendOne, kBlendSrcColor, kBlendOneMinusSrcColor, kBlendSrcAlpha, kBlendOneMinusSrcAlpha,
  kBlendDstColor, kBlendOneMinusDstColor, kBlendDstAlpha, kBlendOneMinusDstAlpha, kBlendSrcAlphaSaturate,
  kBlendConstantColor, kBlendOneMinusConstantColor
};
enum SamplerMinMagFilter : uint8_t { kFilterNearest = 0, kFilterLinear = 1 };
enum SamplerAddressMode : uint8_t { kAddressRepeat = 0, kAddressClampToEdge = 1, kAddressMirroredRepeat = 2 };
// Implicit values: CompareOp runs from kNever 0 to kAlways 7, and StencilOp below from kKeep 0 to
// kDecrementWrap 7.
enum CompareOp : uint8_t { kNever = 0, kLess, kEqual, kLessEqual, kGreater, kNotEqual, kGreaterEqual, kAlways };
enum StencilOp : uint8_t { kKeep = 0, kZero, kReplace, kIncrement, kDecrement, kInvert, kIncrementWrap, kDecrementWrap };
enum CPUAccess : uint8_t { kReadOnly = 0, kWriteOnly = 1, kWriteOnly2 = 2, kReadWrite = 3 };
enum ShaderType : uint8_t { kVertexShader = 0, kFragmentShader = 1, kComputeShader = 2, kGeometryShader = 3 };
using UniformType = int32_t;

// Type of a vertex attribute component or of a uniform value.
enum DataType : uint8_t {
  // Grouped by value: 1–8 component types, 9–16 arrays, 17–24 int and float scalars and vectors,
  // 25–26 matrices.
  kTypeUnspecified = 0, kTypeByte = 1, kTypeUByte = 2, kTypeShort = 3, kTypeUShort = 4, kTypeInt = 5,
  kTypeUInt = 6, kTypeHalfFloat = 7, kTypeFloat = 8, kTypeIntArray = 9, kTypeIVec2Array = 10,
  kTypeIVec3Array = 11, kTypeIVec4Array = 12, kTypeFloatArray = 13, kTypeVec2Array = 14, kTypeVec3Array = 15,
  kTypeVec4Array = 16, kTypeIntLike = 17, kTypeIVec2 = 18, kTypeIVec3 = 19, kTypeIVec4 = 20,
  kTypeFloatLike = 21, kTypeVec2 = 22, kTypeVec3 = 23, kTypeVec4 = 24, kTypeMat3 = 25, kTypeMat4 = 26
};

struct RHITextureDescriptor {
  PixelFormat format = kPixelFormatNone;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint8_t usage = 0;  // 3 render target, 1 uploaded plane or image, 0 wrapped handle
};

struct Region {
  // An origin (x, y, z) and an extent (width, height, depth), all zero by default.
  uint32_t x = 0, y = 0, z = 0, width = 0, height = 0, depth = 0;
};

struct SSize {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
};

struct SamplerDescriptor {
  SamplerMinMagFilter minFilter = kFilterLinear;
  SamplerMinMagFilter magFilter = kFilterLinear;
  SamplerAddressMode wrapS = kAddressClampToEdge;
  SamplerAddressMode wrapT = kAddressClampToEdge;
  uint8_t reserved = 0;
  // Returns a shared instance with the same values as these defaults.
  static const SamplerDescriptor& DEFAULT();
};

struct Viewport {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

struct BlendFunc {
  BlendOp source = kBlendOne;
  BlendOp destination = kBlendZero;
  // One and Zero give source × 1 + destination × 0, the source unchanged, the same as no blending;
  // a default BlendFunc is therefore off.
  bool isOff() const { return source == kBlendOne && destination == kBlendZero; }
};

class RHIRenderTarget;

struct ColorAttachAttribute {
  shared_ref<RHIRenderTarget> target;
  uint8_t loadAction = 0;  // 1 clears the target before drawing
  std::vector<uint32_t> clearValues;
};

struct RHIRenderPipelineDescriptor {
  static constexpr uint8_t kShaderFiles = 0;
  static constexpr uint8_t kShaderSources = 3;
  // Defaults to kShaderSources; only the two constants above are named.
  uint8_t kind = kShaderSources;
  std::string vertex;
  std::string fragment;
};

struct RHIVertexAttribute {
  std::string name;
  uint8_t format = 2;
  bool normalized = false;
  uint32_t divisor = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  DataType type = kTypeFloat;
  int32_t location = -1;
  uint32_t bufferSlot = 0;
};

struct RHIBufferDesc {
  BufferUsage usage = kStaticDraw;
  uint32_t size = 0;
};

struct RHIDeviceDescriptor {
  uint8_t rendererType = 0;
};

// Both are empty types; RHICommandBuffer::addCompletedHandler takes the handler by pointer.
struct RHIDepthStencilDescriptor {};
class RHICommandBufferHandler {};

}  // namespace FennoBeauty
