/*
 * Packs the chain's RGBA result into I420 bytes with one extra pass. onEngine builds that pass,
 * and draw feeds it the input texture plus the image and padded sizes it needs each frame.
 * SetOutput records the caller's output buffer and mode; the mode reaches the shader in the next
 * draw.
 */
#include "component/RGB2I420Component.h"

#include "Engine.h"
#include "Logging.h"
#include "component/Shaders.h"

namespace FennoBeauty {

void RGB2I420Component::onEngine() {
  if (!mEngine) return;
  mPackPass = mEngine->make_ref<SpriteComponent>();
  RHIRenderPipelineDescriptor desc;
  desc.vertex = Shaders::f_ShaderTexturePosition_vert;
  desc.fragment = Shaders::kRGB2I420FragmentShader;
  mPackPass->setRenderPipelineDescriptor(desc);
}

void RGB2I420Component::SetOutput(uint8_t* data, uint32_t width, uint32_t height, int semiPlanar) {
  if (semiPlanar != mSemiPlanar) {
    // Logged only when the planar/semi-planar mode changes.
    FB_LOGI("[%p] RGB2I420Component::SetOutput is_semi_planna: %d", static_cast<void*>(this), semiPlanar);
  }
  mOutputData = data;
  mWidth = width;
  mHeight = height;
  mSemiPlanar = semiPlanar;
}

void RGB2I420Component::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  shared_ref<RHITexture2D> input = getTexture(0);
  if (!input || !mPackPass) return;
  if (!(mPackPass->getTexture(0) == input)) mPackPass->setTexture(input, 0);
  // The size is taken from the input texture, overriding the values given to SetOutput.
  mWidth = input->getDescriptor().width;
  mHeight = input->getDescriptor().height;
  if (mWidth == 0 || mHeight == 0) return;
  const float imageInfo[2] = {1.0f / static_cast<float>(mWidth), 1.0f / static_cast<float>(mHeight)};
  // Example: 1279x719 pads to 1280x720, and the packed target is then 320x1080 texels.
  const float packInfo[2] = {static_cast<float>(paddedWidth(mWidth)), static_cast<float>(paddedHeight(mHeight))};
  mPackPass->setUniform("imageInfo", kTypeVec2, imageInfo, sizeof imageInfo, 2, 0, 0);
  mPackPass->setUniform("packInfo", kTypeVec2, packInfo, sizeof packInfo, 2, 0, 0);
  mPackPass->setUniform(UniformUnit("reverse_mat", Mat4(), 1, 0));
  // The mode is sent as a one-element int array.
  mPackPass->setUniform("is_semi_plannar", kTypeIntArray, &mSemiPlanar, sizeof mSemiPlanar, 1, 2, 0);
  mPackPass->draw(target, mvp);
}

}  // namespace FennoBeauty
