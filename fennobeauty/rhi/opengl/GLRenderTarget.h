#pragma once
#include "rhi/RHIResources.h"

namespace FennoBeauty {

class GLDevice;

// A texture to render into; drawing goes through the device's pass descriptor.
class GLRenderTarget : public RHIRenderTarget {
 public:
  explicit GLRenderTarget(GLDevice* device) : mDevice(device) {}
  void setTargetTexture2D(const shared_ref<RHITexture2D>& texture) override;
  shared_ref<RHITexture2D> getTargetTexture2D() override { return mTexture; }
  // Replaces the texture by one of the new size; keeps it when the size is unchanged and valid.
  void resize(uint32_t width, uint32_t height) override;
  uint32_t getWidth() const { return mWidth; }
  uint32_t getHeight() const { return mHeight; }

 private:
  uint32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
  GLDevice* mDevice;
  shared_ref<RHITexture2D> mTexture;
};

}  // namespace FennoBeauty
