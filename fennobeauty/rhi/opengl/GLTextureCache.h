#pragma once
// Pool of textures by descriptor: a released texture is handed out again for an equal descriptor.
#include <map>
#include <string>

#include "rhi/opengl/GLTexture2D.h"

namespace FennoBeauty {

class GLTextureCache : public Ref {
 public:
  explicit GLTextureCache(GLDevice* device = nullptr) : mDevice(device) {}
  void setDevice(GLDevice* device) { mDevice = device; }

  shared_ref<GLTexture2D> Retain(const RHITextureDescriptor& desc);
  shared_ref<GLTexture2D> Retain(const RHITextureDescriptor& desc, const void* bytes, int rowStride);
  shared_ref<GLTexture2D> Retain(Image* image);
  void Release(shared_ref<GLTexture2D> texture);
  void Purge();
  static std::string getHash(const RHITextureDescriptor& desc);
  int poolCount(const std::string& key) const;

 private:
  shared_ref<GLTexture2D> takePooled(const std::string& key);

  std::map<std::string, shared_ref<GLTexture2D>> mPool;
  std::map<std::string, int32_t> mCounts;
  GLDevice* mDevice;
};

}  // namespace FennoBeauty
