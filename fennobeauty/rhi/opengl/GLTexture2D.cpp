/*
 * Creates and fills GL 2D textures from raw bytes or images, adopts textures made elsewhere,
 * updates regions, applies sampler parameters, binds textures to units and reads pixels back
 * through a framebuffer, optionally into a PNG file through libpng. Uploads look up the pixel
 * format in a fixed table, set the unpack alignment from the row width and repack strided rows
 * before handing them to GL. mName and mTarget name the texture that every call works on.
 * mExternal marks a name this object must not delete, and mUnitMask collects one bit for each unit
 * the texture was bound on.
 */
#include "rhi/opengl/GLTexture2D.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Logging.h"
#include "common/Image.h"
#include "rhi/opengl/GLDevice.h"
#include "rhi/opengl/GLTypes.h"

namespace FennoBeauty {

namespace {

// The chosen alignment divides the width, so it also divides the row length in bytes for every
// format, and GL expects no padding between rows. For example, width 6 gives alignment 2 and
// labels[2]; the label index follows the alignments 8, 4, 2 and 1.
void setUnpackAlignment(uint32_t width, const char* const labels[4]) {
  const int alignment = GLTexture2D::UnpackAlignmentForWidth(width);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  CheckGLError(labels[alignment == 8 ? 0 : alignment == 4 ? 1 : alignment == 2 ? 2 : 3]);
}

// Rows of `width` bytes taken `rowStride` bytes apart, packed tightly; empty when no repack is needed.
std::vector<unsigned char> repack(const void* bytes, uint32_t width, uint32_t height, int rowStride) {
  std::vector<unsigned char> packed;
  // A rowStride of 0 or equal to the width returns empty, and the caller then passes its own
  // pointer. With width 4, stride 6 and height 2, source bytes 0-3 and 6-9 fill the 8 packed
  // bytes.
  if (!bytes || rowStride < 1 || static_cast<uint32_t>(rowStride) == width) return packed;
  packed.resize(static_cast<size_t>(width) * height);
  const auto* source = static_cast<const unsigned char*>(bytes);
  for (uint32_t row = 0; row < height; ++row) {
    std::memcpy(packed.data() + static_cast<size_t>(row) * width, source + static_cast<size_t>(row) * rowStride, width);
  }
  return packed;
}

// Writes the rows as an 8-bit RGBA PNG into the open file; false on a libpng error. libpng reports
// errors by longjmp back into this frame, whose locals are only its unchanged arguments: nothing
// here can be clobbered by the jump.
bool writePngRows(png_structp png, png_infop info, FILE* file, uint32_t width, uint32_t height, png_bytepp rows) {
  // setjmp returns nonzero only when libpng jumps back after an error, which makes this function
  // return false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// Returns the largest of 8, 4, 2 and 1 that divides the width: 12 gives 4 (12 % 8 is 4, 12 % 4 is
// 0), and 7 gives 1.
int GLTexture2D::UnpackAlignmentForWidth(uint32_t width) {
  if (width % 8 == 0) return 8;
  if (width % 4 == 0) return 4;
  if (width % 2 == 0) return 2;
  return 1;
}

const PixelFormatInfo* GLTexture2D::GetPixelFormatInfo(PixelFormat format) {
  static const PixelFormatInfo table[] = {
      {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true},
      {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false},
      {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false},
      {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false},
      {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true},
      {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 8, false, false},
      {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 16, false, false},
      {GL_RED, GL_RED, GL_UNSIGNED_BYTE, 8, false, false},
      {GL_RG, GL_RG, GL_UNSIGNED_BYTE, 16, false, false},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true},
  };
  // The entries follow format values 1 to 13. Format 0 and any value above 13 have no entry and
  // give null.
  if (format < 1 || format > 13) return nullptr;
  return &table[format - 1];
}

GLTexture2D::~GLTexture2D() { release(); }

bool GLTexture2D::initWithBytes(const RHITextureDescriptor& desc, const void* bytes, int rowStride) {
  // The descriptor is stored before the format check, so it stays set even when the call fails.
  mDescriptor = desc;
  const PixelFormatInfo* info = GetPixelFormatInfo(desc.format);
  if (!info) return false;
  mAvailableRegion = Region{0, 0, 0, desc.width, desc.height, desc.depth};
  static const char* const labels[4] = {"t2d-psi1", "t2d-psi2", "t2d-psi3", "t2d-psi4"};
  setUnpackAlignment(desc.width, labels);
  glActiveTexture(GL_TEXTURE0);
  CheckGLError("sm-at");
  // The texture is bound on unit 0 below, so bit 0 of mUnitMask is recorded.
  mUnitMask |= 1u;
  glGenTextures(1, &mName);
  CheckGLError("t2d-ge-t");
  glBindTexture(mTarget, mName);
  CheckGLError("t2d-ge-bt");
  // A zero width or height still creates a texture name and gives it sampler parameters, but it
  // gets no image.
  if (desc.width != 0 && desc.height != 0) {
    std::vector<unsigned char> packed = repack(bytes, desc.width, desc.height, rowStride);
    glTexImage2D(mTarget, 0, static_cast<GLint>(info->internalFormat), static_cast<GLsizei>(desc.width),
                 static_cast<GLsizei>(desc.height), 0, info->format, info->type, packed.empty() ? bytes : packed.data());
    CheckGLError("t2d-tt2d");
  }
  // bindFirst is false because the texture was already bound on unit 0 just above.
  bindSampler(SamplerDescriptor::DEFAULT(), false);
  return true;
}

bool GLTexture2D::initWithImage(Image* image) {
  if (!image) {
    FB_LOGE("[%p] GLTexture2D::initWithImage can not with null", static_cast<void*>(this));
    return false;
  }
  const RHITextureDescriptor desc{image->GetPixelFormat(), image->GetWidth(), image->GetHeight(),
                                  image->GetChannels(), 1};
  const PixelFormatInfo* info = GetPixelFormatInfo(desc.format);
  // An image whose pixels are fewer than its size and format promise would make GL read past them.
  if (info) {
    // The bytes needed are width × height × bytes per pixel, so a 100 × 50 image at 32 bits needs
    // 20000. An unknown format skips this check, and initWithBytes then returns false.
    const uint64_t needed = static_cast<uint64_t>(desc.width) * desc.height * (info->bitsPerPixel / 8);
    if (!image->GetData() || image->GetImageSize() < needed) {
      FB_LOGE("[%p] GLTexture2D::initWithImage image data too small %llu < %llu", static_cast<void*>(this),
              static_cast<unsigned long long>(image->GetImageSize()), static_cast<unsigned long long>(needed));
      return false;
    }
  }
  // A rowStride of 0 makes repack return empty, so the image's own pixel pointer is uploaded.
  return initWithBytes(desc, image->GetData(), 0);
}

bool GLTexture2D::initWithHandle(uint32_t handle, uint32_t target, SSize size) {
  mName = handle;
  mTarget = target;
  mDescriptor = RHITextureDescriptor{kPixelFormatRGBA8888, size.width, size.height, size.depth, 0};
  // Marks the name as borrowed: release and the destructor leave it to the code that made it.
  mExternal = true;
  // The parameters must reach this texture, not whatever is bound on the active unit.
  bindSampler(SamplerDescriptor::DEFAULT(), true);
  return true;
}

void GLTexture2D::replaceWithHandler(uint32_t handle) {
  // The old name is deleted unless it is external. mExternal is not changed, so the new handle
  // follows the same rule when this texture is released.
  release();
  mName = handle;
}

void GLTexture2D::replaceRegionWithBytes(const Region& region, const void* bytes, int rowStride) {
  const PixelFormatInfo* info = GetPixelFormatInfo(mDescriptor.format);
  if (mName == 0 || !info) return;
  glBindTexture(mTarget, mName);
  CheckGLError("t2d-bt");
  static const char* const labels[4] = {"t2d-rgwd-psi1", "t2d-rgwd-psi2", "t2d-rgwd-psi3", "t2d-rgwd-psi4"};
  // The alignment follows the region's width, because only the region's rows are read.
  setUnpackAlignment(region.width, labels);
  if (region.width != 0 && region.height != 0) {
    std::vector<unsigned char> packed = repack(bytes, region.width, region.height, rowStride);
    glTexSubImage2D(mTarget, 0, static_cast<GLint>(region.x), static_cast<GLint>(region.y),
                    static_cast<GLsizei>(region.width), static_cast<GLsizei>(region.height), info->format, info->type,
                    packed.empty() ? bytes : packed.data());
    CheckGLError("t2d-tsi2d");
  }
}

void GLTexture2D::release() {
  if (mName != 0 && !mExternal) {
    glDeleteTextures(1, &mName);
    CheckGLError("t2d-rels");
    mName = 0;
  }
}

void GLTexture2D::bindSampler(GLenum target, GLuint name, const SamplerDescriptor& sampler, bool bindFirst) {
  // glTexParameteri acts on the texture bound to `target` on the active unit. When the caller has
  // not bound `name`, bindFirst binds it on unit 0 first.
  if (bindFirst) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, name);
    CheckGLError("t2d-bt");
  }
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GLTypes::Map(sampler.minFilter)));
  CheckGLError("t2d-tp1");
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GLTypes::Map(sampler.magFilter)));
  CheckGLError("t2d-tp1");
  glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(GLTypes::Map(sampler.wrapS)));
  CheckGLError("t2d-tp1");
  glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(GLTypes::Map(sampler.wrapT)));
  CheckGLError("t2d-tp1");
}

void GLTexture2D::bindSampler(const SamplerDescriptor& sampler, bool bindFirst) {
  bindSampler(mTarget, mName, sampler, bindFirst);
}

void GLTexture2D::active(uint16_t unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  CheckGLError("sm-at");
  // Units from 32 up wrap around in the mask: unit 33 sets bit 1.
  mUnitMask |= 1u << (unit % 32);
  glBindTexture(mTarget, mName);
  CheckGLError("t2d-bt1");
}

void GLTexture2D::getBytes(void* out, Region region, PixelFormat format) {
  // The texture is attached to the device pass's framebuffer as colour attachment 0 and read from
  // there. An incomplete framebuffer is only logged.
  GLRenderPassDescriptor* pass = mDevice->getGLRenderPassDescriptor();
  glBindFramebuffer(GL_FRAMEBUFFER, pass->getGLHandle());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, mTarget, mName, 0);
  CheckGLError("t2d-ft2d");
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    FB_LOGE("GL FrameBuffer error  %d %s %s ", static_cast<int>(status), "T2d getBytes", glEnumName(status));
  }
  // Only RGBA8888 is read; for any other format `out` is left untouched. A pack alignment of 1
  // writes the rows back to back, region.width × 4 bytes each.
  if (format == kPixelFormatRGBA8888) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<GLint>(region.x), static_cast<GLint>(region.y), static_cast<GLsizei>(region.width),
                 static_cast<GLsizei>(region.height), GL_RGBA, GL_UNSIGNED_BYTE, out);
  }
}

shared_ref<RHITexture2D> GLTexture2D::getCopyTex() { return shared_ref<RHITexture2D>(new GLTexture2D(mDevice)); }

void GLTexture2D::savetex2png(const std::string& path, uint32_t, GLenum target) {
  void* self = this;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(target, mName);
  if (GLenum error = glGetError()) {
    FB_LOGE("[%p] GL ERROR 0x%x, tex %d, tar 0x%x, str %s", self, error, mName, target, path.c_str());
  }
  const uint32_t width = mDescriptor.width, height = mDescriptor.height;
  glBindTexture(target, 0);
  // The buffer holds width × height × 4 bytes of RGBA. The temporary framebuffer is deleted before
  // any file work, so framebuffer 0 is bound on every path after that point.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  CheckGLError("t2d-svpng-bfb");
  FB_LOGE("[%p] print texture to png %d, %d", self, width, height);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, mName, 0);
  CheckGLError("t2d-svpng-fbt2d");
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
  } else {
    FB_LOGE("[%p] error Framebuffer is not complete", self);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  if (!complete) return;

  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    FB_LOGE("[%p] Failed to open file: %s", self, path.c_str());
    return;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png) {
    FB_LOGE("[%p] Failed to create PNG write struct", self);
  } else if (!info) {
    FB_LOGE("[%p] Failed to create PNG info struct", self);
  } else {
    std::vector<png_bytep> rows(height);
    // Row i starts i × width × 4 bytes in, so width 3 puts row 2 at byte 24. Rows go to the file
    // in the order glReadPixels returned them.
    for (uint32_t i = 0; i < height; ++i) rows[i] = pixels.data() + static_cast<size_t>(i) * width * 4;
    if (!writePngRows(png, info, file, width, height, rows.data())) FB_LOGE("[%p] PNG error while writing", self);
  }
  // info is passed only when it was created, and the file is closed on every path that opened it.
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  std::fclose(file);
}

void GLTextureOES::Init() {
  glGenTextures(1, &mName);
  // bindFirst is true, so the new name is bound on unit 0 and the default parameters reach it.
  bindSampler(SamplerDescriptor::DEFAULT(), true);
}

}  // namespace FennoBeauty
