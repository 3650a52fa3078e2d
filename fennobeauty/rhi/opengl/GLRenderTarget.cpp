/*
 * Points a render target at a 2D texture and keeps the target's size in step with that texture.
 */
#include "rhi/opengl/GLRenderTarget.h"

#include "rhi/opengl/GLDevice.h"

namespace FennoBeauty {

void GLRenderTarget::setTargetTexture2D(const shared_ref<RHITexture2D>& texture) {
  if (!texture) return;
  mTexture = texture;
  mX = 0;
  mY = 0;
  mWidth = texture->getDescriptor().width;
  mHeight = texture->getDescriptor().height;
}

void GLRenderTarget::resize(uint32_t width, uint32_t height) {
  if (!mTexture) return;
  RHITextureDescriptor desc = mTexture->getDescriptor();
  // A texture of the same size is kept only while it is valid. Otherwise a new one is made from
  // the old descriptor with the new size.
  if (desc.width == width && desc.height == height && mTexture->isValid()) return;
  desc.width = width;
  desc.height = height;
  mX = 0;
  mY = 0;
  mWidth = width;
  mHeight = height;
  mTexture = mDevice->newTexture2DWithDescriptor(desc);
}

}  // namespace FennoBeauty
