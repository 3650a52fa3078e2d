#pragma once
// Components that draw: a render pipeline state and a uniform buffer (RenderComponent), and input
// textures by unit, drawing one full-target quad or custom indexed geometry (SpriteComponent).
#include <string>
#include <unordered_map>
#include <vector>

#include "component/Component.h"
#include "component/FoldedColorTables.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "rhi/RHIDevice.h"

namespace FennoBeauty {

class RenderComponent : public Component {
  FB_DECLARE_CLASS(RenderComponent, Component)

 public:
  virtual void draw(shared_ref<RHIRenderTarget> target, const Mat4& matrix) = 0;

  // Asks the engine's device for a pipeline state; keeps the current one when none is made.
  void setRenderPipelineDescriptor(const RHIRenderPipelineDescriptor& desc);
  void setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state);
  shared_ref<RHIRenderPipelineState>& getRenderPipelineState() { return mRenderPipelineState; }
  void setBlendFunc(const BlendFunc& func) { mBlendFunc = func; }
  const BlendFunc& getBlendFunc() const { return mBlendFunc; }
  // Stores a named uniform value in the component's uniform buffer (created on first use).
  void setUniform(const UniformUnit& unit);
  void setUniform(const char* name, DataType type, const void* bytes, int size, int count, int index,
                  UniformType kind);
  const shared_ref<RHIUniformBuffer>& getUniformBuffer() const { return mUniformBuffer; }

 protected:
  BlendFunc mBlendFunc;
  shared_ref<RHIRenderPipelineState> mRenderPipelineState;
  std::unordered_map<std::string, UniformUnit> mUniformUnits;
  shared_ref<RHIUniformBuffer> mUniformBuffer;
};

// Vertex of the sprite quad as the GPU reads it: position (x, y) and texture coordinate (u, v).
struct V2F_T2F {
  float x = 0, y = 0, u = 0, v = 0;
};
// Top-left, bottom-left, top-right, bottom-right; 64 bytes drawn as a triangle strip.
struct V2F_T2F_Quad {
  V2F_T2F tl, bl, tr, br;
};

class SpriteComponent : public RenderComponent {
  FB_DECLARE_CLASS(SpriteComponent, RenderComponent)

 public:
  struct TextureUnit {
    shared_ref<RHITexture2D> texture;
    std::string samplerName;  // "ShadeTex" followed by the unit number
  };

  SpriteComponent() { mTextureUnits.max_load_factor(1.0f); }
  ~SpriteComponent() override = default;

  // One pass over the whole target: the quad (cleared target) or, after SetVerTexCord, the indexed
  // geometry (target kept).
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  virtual void draw_indices(shared_ref<RHIRenderTarget> target, const Mat4& mvp);
  virtual void setTexture(const shared_ref<RHITexture2D>& texture, uint8_t unit);
  virtual shared_ref<RHITexture2D>& getTexture(uint8_t unit);
  // Default pipeline: one sample of unit 0 written out unchanged.
  void onEngine() override;
  virtual void SetVerTexCord(shared_ref<RHIVertexBuffer> first, shared_ref<RHIVertexBuffer> second,
                             std::vector<uint16_t>& indices);

  void setRect(const Rect& rect);
  const Rect& getRect() const { return mRect; }
  void setFlipX(bool flip);
  void setFlipY(bool flip);
  bool isFlipX() const { return mFlipX; }
  bool isFlipY() const { return mFlipY; }
  const V2F_T2F_Quad& getQuad() const { return mQuad; }
  // Whether the step draws its quad (not indexed geometry).
  bool isQuadMode() const { return mQuadMode; }
  // This step's colour in GLSL for a pass that folds the lookup-table steps after it, or null when
  // its pass cannot take them.
  virtual const FoldableColor* foldableColor() const { return nullptr; }
  // Lookup-table steps to draw within this step's next passes (null: none); the caller keeps them.
  void setFoldedColorTables(const FoldedColorTables* fold) { mFold = fold; }

 protected:
  // Recomputes texture coordinates and positions when they are marked dirty.
  void updateQuad();
  // Binds every texture unit's texture to its unit number.
  void bindTextures(RHIRenderCommandEncoder& encoder);
  // Binds the folded tables and sets their strengths.
  void bindFoldedTables(RHIRenderCommandEncoder& encoder);
  // Size of the target's texture, zero without one.
  static Viewport targetViewport(const shared_ref<RHIRenderTarget>& target);

  shared_ref<RHIVertexData> mVertexData;
  V2F_T2F_Quad mQuad;
  Rect mRect;
  bool mFlipX = false;
  bool mFlipY = false;
  bool mTexCoordDirty = true;
  bool mPositionDirty = true;
  bool mQuadUploadNeeded = true;
  bool mQuadMode = true;
  shared_ref<RHIVertexBuffer> mSecondVertexBuffer;
  shared_ref<RHIVertexBuffer> mFirstVertexBuffer;
  std::vector<uint16_t> mIndices;
  std::unordered_map<uint8_t, TextureUnit> mTextureUnits;
  const FoldedColorTables* mFold = nullptr;
};

}  // namespace FennoBeauty
