#pragma once
// Last step of the chain for I420 frames: packs the RGBA result into I420 bytes (BT.601 TV range)
// inside an RGBA target a quarter as wide, which the controller reads back in one read.
//
// Packed layout for an image of W x H, with Wp and Hp the size rounded up to multiples of 8 and 4
// (samples past the image repeat its edge and are not copied out), Wp x 3Hp/2 bytes in all:
//  - bytes [0, Wp*Hp): Y, Hp rows of Wp bytes;
//  - planar: U, Hp/2 rows of Wp/2 bytes (two chroma rows per target row), then V likewise;
//  - semi-planar: Hp/2 chroma rows of Wp bytes, each Wp/2 U bytes followed by Wp/2 V bytes.
// Chroma byte j of chroma row m comes from pixel column 2j at the vertical position (2m + 1) / H.
#include "component/RenderComponent.h"

namespace FennoBeauty {

class RGB2I420Component : public SpriteComponent {
  FB_DECLARE_CLASS(RGB2I420Component, SpriteComponent)

 public:
  RGB2I420Component() = default;
  ~RGB2I420Component() override = default;

  void onEngine() override;
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  void SetOutput(uint8_t* data, uint32_t width, uint32_t height, int semiPlanar);
  int getSemiPlanar() const { return mSemiPlanar; }

  // Rounded-up image size the packed bytes describe.
  static uint32_t paddedWidth(uint32_t width) { return (width + 7) / 8 * 8; }
  static uint32_t paddedHeight(uint32_t height) { return (height + 3) / 4 * 4; }
  // Size in RGBA texels of the packed target for an image of width x height.
  static SSize packedTargetSize(uint32_t width, uint32_t height) {
    return SSize{paddedWidth(width) / 4, paddedHeight(height) / 2 * 3, 0};
  }

 private:
  shared_ref<SpriteComponent> mPackPass;
  shared_ref<SpriteComponent> mUnusedPass;
  uint8_t* mOutputData = nullptr;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  int32_t mSemiPlanar = 0;
};

}  // namespace FennoBeauty
