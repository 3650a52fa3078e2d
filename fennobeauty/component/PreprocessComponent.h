#pragma once
// First step of the render chain: converts the uploaded frame (I420, NV12, NV21, BGRA, ARGB or an
// external OES texture) into RGBA, cropped and rotated, with the full-range BT.601 matrix.
#include "component/ColorConversion.h"
#include "component/GraphicBuffer.h"
#include "component/RenderComponent.h"

namespace FennoBeauty {

class PreprocessComponent : public SpriteComponent {
  FB_DECLARE_CLASS(PreprocessComponent, SpriteComponent)

 public:
  PreprocessComponent() = default;
  ~PreprocessComponent() override = default;

  // The frame of this draw (not owned); the caller then puts its planes on units 0 to 2.
  void setGraphicBuffer(GraphicBuffer* buffer);
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  // Texture coordinates of the vertices bottom-left, bottom-right, top-left, top-right for the crop
  // rectangle and a rotation of 0, 90, 180 or 270; false (nothing written) for any other rotation.
  static bool cropTextureCoordinates(const Rect& crop, int rotation, float out[8]);
  void calculateCropTextureCoordinates(int rotation) { cropTextureCoordinates(mCropRect, rotation, mTexCoords); }
  const float* getTexCoords() const { return mTexCoords; }

 private:
  bool onInit();

  GraphicBuffer* mGraphicBuffer = nullptr;
  RHIRenderPipelineDescriptor mPipelineDescriptor;
  shared_ref<RHIVertexBuffer> mTexCoordBuffer;
  shared_ref<RHIVertexBuffer> mPositionBuffer;
  Rect mCropRect{0, 0, 1, 1};
  float mTexCoords[8] = {};
  int32_t mRotation = 0;
  int32_t mBufferType = 0;
  bool mInitialised = false;
};

}  // namespace FennoBeauty
