#pragma once
// Maps from the rendering interface's enumerations to GL enums, and the GL error check that
// follows every GL call.
#include "rhi/RHITypes.h"
#include "rhi/opengl/GLHeaders.h"

namespace FennoBeauty {

struct GLTypes {
  static GLenum Map(DataType type);
  static DataType UnmapDataType(GLenum type);
  static GLenum Map(PrimitiveType type);
  static GLenum Map(CompareOp op);
  static GLenum Map(StencilOp op);
  static GLenum Map(BlendOp op);
  static GLenum Map(CullMode mode);
  static GLenum Map(SamplerAddressMode mode);
  static GLenum Map(SamplerMinMagFilter filter);
  static GLenum Map(ShaderType type);
  static GLenum Map(BufferUsage usage);
  static GLenum Map(Winding winding);
  static GLenum Map(IndexType type);
  static IndexType GetIndexType(GLenum type);
  static GLenum Map(CPUAccess access);
};

const char* glEnumName(GLenum value);
int GetGLEnumTypeSize(GLenum type);

// Reads glGetError and logs a non-zero error with the call site's label; processing goes on.
void CheckGLError(const char* label);

}  // namespace FennoBeauty
