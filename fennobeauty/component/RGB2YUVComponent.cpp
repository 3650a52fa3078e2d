/*
 * Converts RGB into luma and chroma with two vertically flipped passes. They share the vertex
 * shader and the input texture, and each draws into its own target. setColorConversion picks one
 * of three 3x3 matrices and sends the same one to both passes.
 */
#include "component/RGB2YUVComponent.h"

#include "Engine.h"
#include "component/Shaders.h"

namespace FennoBeauty {

void RGB2YUVComponent::onEngine() {
  SpriteComponent::onEngine();
  if (!mEngine) return;
  auto makePass = [this](const char* fragment) {
    shared_ref<SpriteComponent> pass = mEngine->make_ref<SpriteComponent>();
    pass->setFlipY(true);
    RHIRenderPipelineDescriptor desc;
    desc.vertex = Shaders::f_ShaderTexturePosition_vert;
    desc.fragment = fragment;
    pass->setRenderPipelineDescriptor(desc);
    return pass;
  };
  mYPass = makePass(Shaders::f_ShaderRGB2YUV_Y_frag);
  mUVPass = makePass(Shaders::f_ShaderRGB2YUV_UV_frag);
}

void RGB2YUVComponent::draw(shared_ref<RHIRenderTarget>, const Mat4&) {
  shared_ref<RHITexture2D> input = getTexture(0);
  if (!input || !mYPass || !mUVPass) return;
  // Comparing against the luma pass is enough, because both passes are always given the same
  // texture together.
  if (!(mYPass->getTexture(0) == input)) {
    mYPass->setTexture(input, 0);
    mUVPass->setTexture(input, 0);
  }
  // The caller's target and matrix are ignored; output goes only to the component's own two
  // targets.
  mYPass->draw(mYTarget, Mat4());
  mUVPass->draw(mUVTarget, Mat4());
}

void RGB2YUVComponent::setColorConversion(int32_t conversion) {
  // Repeating the current value does nothing, even if the matrix was never sent.
  if (conversion == mColorConversion) return;
  mColorConversion = conversion;
  static const float k601[9] = {0.257f, -0.148f, 0.439f, 0.504f, -0.291f, -0.368f, 0.098f, 0.439f, -0.071f};
  static const float k601Full[9] = {0.299f, -0.169f, 0.5f, 0.587f, -0.331f, -0.419f, 0.114f, 0.5f, -0.081f};
  static const float k709[9] = {0.1826f, -0.1006f, 0.4392f, 0.6142f, -0.3386f, -0.3989f, 0.062f, 0.4392f, -0.0403f};
  // 1, 2 and 3 pick the three tables. Any other value is stored but leaves the passes' matrix as
  // it was.
  const float* matrix = conversion == 1 ? k601 : conversion == 2 ? k601Full : conversion == 3 ? k709 : nullptr;
  if (!matrix || !mYPass || !mUVPass) return;
  for (SpriteComponent* pass : {mYPass.get(), mUVPass.get()}) {
    // 36 bytes = 9 floats of 4 bytes.
    pass->setUniform("u_colorConversionMatrix", kTypeMat3, matrix, 36, 9, 0, 0);
  }
}

}  // namespace FennoBeauty
