/*
 * GLTexture2D keeps one GL texture name and its target behind the RHITexture2D interface, with a
 * nonzero name marking a live texture. The descriptor and the available region are stored exactly
 * as set and handed back unchanged; the class does not derive them. GLTextureOES differs from the
 * base only in its target, which its constructor switches to the external OES target.
 */
#pragma once
// 2-D textures (and external OES textures) in GL, with the pixel-format table.
#include <string>

#include "rhi/RHIResources.h"
#include "rhi/opengl/GLHeaders.h"

namespace FennoBeauty {

class GLDevice;

// The GL format, type and internal format for one PixelFormat, with its bit size and flags, looked
// up through GetPixelFormatInfo.
struct PixelFormatInfo {
  GLenum internalFormat;
  GLenum format;
  GLenum type;
  uint32_t bitsPerPixel;
  bool compressed;
  bool alpha;
};

class GLTexture2D : public RHITexture2D {
 public:
  explicit GLTexture2D(GLDevice* device) : mDevice(device) {}
  ~GLTexture2D() override;

  // Allocating from a descriptor alone forwards null bytes and a stride of 0 to initWithBytes.
  bool initWithDescriptor(const RHITextureDescriptor& desc) override { return initWithBytes(desc, nullptr, 0); }
  bool initWithImage(Image* image) override;
  bool initWithHandle(uint32_t handle, uint32_t target, SSize size) override;
  void replaceWithHandler(uint32_t handle) override;
  // Validity rests only on holding a GL name; glGenTextures never hands out 0.
  bool isValid() override { return mName != 0; }
  bool initWithBytes(const RHITextureDescriptor& desc, const void* bytes, int rowStride) override;
  void replaceRegionWithBytes(const Region& region, const void* bytes, int rowStride) override;
  void release() override;
  void bindSampler(const SamplerDescriptor& sampler, bool bindFirst) override;
  void setAvailableRegion(const Region& region) override { mAvailableRegion = region; }
  Region getAvailableRegion() override { return mAvailableRegion; }
  void setDescriptor(const RHITextureDescriptor& desc) override { mDescriptor = desc; }
  const RHITextureDescriptor& getDescriptor() override { return mDescriptor; }
  void getBytes(void* out, Region region, PixelFormat format) override;
  // Only id is written (the GL name cast to int); extra is left as the caller passed it.
  void getTexID(int& id, void*& extra) override { id = static_cast<int>(mName); }
  // Saving passes 0 for the unused argument and this texture's own target.
  void saveTexture2PNG(const char* path) override { savetex2png(path, 0, mTarget); }
  shared_ref<RHITexture2D> getCopyTex() override;
  void Copy2Tex(shared_ref<RHITexture2D>) override {}

  void active(uint16_t unit);
  GLenum getTarget() const { return mTarget; }
  GLuint getGLHandle() const { return mName; }
  bool isExternal() const { return mExternal; }
  uint32_t getUnitMask() const { return mUnitMask; }
  static const PixelFormatInfo* GetPixelFormatInfo(PixelFormat format);
  // Applies the sampler to the texture `name`; binds it on unit 0 first when asked.
  static void bindSampler(GLenum target, GLuint name, const SamplerDescriptor& sampler, bool bindFirst);
  void savetex2png(const std::string& path, uint32_t unused, GLenum target);
  // The unpack alignment used for rows of `width` one-byte pixels.
  static int UnpackAlignmentForWidth(uint32_t width);

 protected:
  GLDevice* mDevice;
  // 0 means no GL texture is held.
  GLuint mName = 0;
  // GL_TEXTURE_2D unless a subclass constructor replaces it, as GLTextureOES does.
  GLenum mTarget = GL_TEXTURE_2D;
  Region mAvailableRegion;
  RHITextureDescriptor mDescriptor;
  bool mExternal = false;
  uint32_t mUnitMask = 0;
};

class GLTextureOES : public GLTexture2D {
 public:
  explicit GLTextureOES(GLDevice* device) : GLTexture2D(device) { mTarget = GL_TEXTURE_EXTERNAL_OES; }
  void Init();
};

}  // namespace FennoBeauty
