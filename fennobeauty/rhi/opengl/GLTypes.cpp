/*
 * Translates the rendering interface's enums into GL constants. Most maps index a static table
 * directly by the enum value, so each enum's order must match its table entry for entry. A few
 * maps use arithmetic on runs of consecutive GL constants instead. The file also supplies names
 * for GL error and status codes, byte sizes of GL scalar types, and CheckGLError, which logs an
 * error and returns.
 */
#include "rhi/opengl/GLTypes.h"

#include "Logging.h"

namespace FennoBeauty {

GLenum GLTypes::Map(DataType type) {
  switch (type) {
    case kTypeByte: return GL_BYTE;
    case kTypeUByte: return GL_UNSIGNED_BYTE;
    case kTypeShort: return GL_SHORT;
    case kTypeUShort: return GL_UNSIGNED_SHORT;
    case kTypeInt: return GL_INT;
    case kTypeUInt: return GL_UNSIGNED_INT;
    case kTypeHalfFloat: return GL_HALF_FLOAT;
    case kTypeFloat: return GL_FLOAT;
    // An unknown DataType falls back to GL_UNSIGNED_BYTE, and the reverse map below does the same
    // with kTypeUByte.
    default: return GL_UNSIGNED_BYTE;
  }
}

DataType GLTypes::UnmapDataType(GLenum type) {
  switch (type) {
    case GL_BYTE: return kTypeByte;
    case GL_UNSIGNED_BYTE: return kTypeUByte;
    case GL_SHORT: return kTypeShort;
    case GL_UNSIGNED_SHORT: return kTypeUShort;
    case GL_INT: return kTypeInt;
    case GL_UNSIGNED_INT: return kTypeUInt;
    case GL_FLOAT: return kTypeFloat;
    case GL_HALF_FLOAT: return kTypeHalfFloat;
    default: return kTypeUByte;
  }
}

GLenum GLTypes::Map(PrimitiveType type) {
  static const GLenum table[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP};
  // The value must lie in 0..4 in this order; the table is indexed without a bounds check.
  return table[type];
}

// GL's compare functions run consecutively from GL_NEVER (0x0200), so op is taken as the offset;
// e.g. op 3 gives 0x0203, GL_LEQUAL.
GLenum GLTypes::Map(CompareOp op) { return GL_NEVER + op; }

GLenum GLTypes::Map(StencilOp op) {
  static const GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return table[op];
}

GLenum GLTypes::Map(BlendOp op) {
  static const GLenum table[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_DST_ALPHA,
                                 GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_CONSTANT_COLOR,
                                 GL_ONE_MINUS_CONSTANT_COLOR};
  return table[op];
}

GLenum GLTypes::Map(CullMode mode) {
  // Index 0 yields 0, which is not a GL face.
  static const GLenum table[] = {0, GL_FRONT, GL_BACK};
  return table[mode];
}

GLenum GLTypes::Map(SamplerAddressMode mode) {
  static const GLenum table[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};
  return table[mode];
}

GLenum GLTypes::Map(SamplerMinMagFilter filter) { return filter == kFilterNearest ? GL_NEAREST : GL_LINEAR; }

GLenum GLTypes::Map(ShaderType type) {
  static const GLenum table[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER, 0x8DD9 /* geometry */};
  // Any value above kGeometryShader yields 0 instead of indexing past the table.
  return type <= kGeometryShader ? table[type] : 0;
}

GLenum GLTypes::Map(BufferUsage usage) {
  // The last two usages both map to GL_DYNAMIC_DRAW.
  static const GLenum table[] = {GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_DYNAMIC_DRAW};
  return table[usage];
}

GLenum GLTypes::Map(Winding winding) { return winding == kClockwise ? GL_CW : GL_CCW; }

// The unsigned GL index types sit two apart (0x1401, 0x1403, 0x1405), so type 1 gives 0x1403,
// GL_UNSIGNED_SHORT.
GLenum GLTypes::Map(IndexType type) { return GL_UNSIGNED_BYTE + 2 * type; }

IndexType GLTypes::GetIndexType(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE: return kIndexUByte;
    case GL_UNSIGNED_INT: return kIndexUInt;
    // Any type other than unsigned byte or unsigned int, including unrelated enums, maps to
    // kIndexUShort.
    default: return kIndexUShort;
  }
}

GLenum GLTypes::Map(CPUAccess access) {
  // Indexes 1 and 2 both give the write-only constant.
  static const GLenum table[] = {0x88B8 /* GL_READ_ONLY */, 0x88B9 /* GL_WRITE_ONLY */, 0x88B9, 0x88BA};
  return table[access];
}

const char* glEnumName(GLenum value) {
  switch (value) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_TEXTURE: return "GL_TEXTURE";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_RENDERBUFFER: return "GL_RENDERBUFFER";
    // Codes not listed, including GL_NO_ERROR, yield this placeholder.
    default: return "<GLenum?>";
  }
}

int GetGLEnumTypeSize(GLenum type) {
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    // GL_HALF_FLOAT and other unlisted types yield 0 bytes.
    default: return 0;
  }
}

void CheckGLError(const char* label) {
  // glGetError hands back one error flag per call, so any further flags stay set for the next
  // check.
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) FB_LOGE("GL ERROR  %d  %s %s", static_cast<int>(error), label, glEnumName(error));
}

}  // namespace FennoBeauty
