#pragma once
// Drawer of the highlighter: the stroke is rendered into a texture (replacing, not blending, so a
// self-crossing stroke keeps one alpha), and the texture is then composited as one translucent
// layer. Butt caps, no anti-aliasing fringe.
//
// The texture covers only what the view shows of the stroke's padded region, with room to grow
// while the stroke grows, so a live stroke keeps its target for many points; a target larger
// than the memory budget is rendered at a lower resolution. When the view moves past the covered
// part (or zooms), the next texture pass renders the target again.
//
// While the stroke grows in place its target is kept (`OvHighlighterLayer`): each texture pass
// draws only the triangles new since the last and the frame composites only the target's cells
// that can hold colour, so a frame costs the same at any length. `setLiveLayer(false)` draws the
// whole stroke every time.
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "drawing/OvHighlighterLayer.h"
#include "shapes/COvShapeDrawPath.h"

class COvShapeDrawHighlighter : public COvShapeDrawPath {
 public:
  // Largest side and pixel count of a render target; bigger targets are scaled down.
  static constexpr int kMaxTargetSide = 4096;
  static constexpr int64_t kMaxTargetPixels = int64_t{4} << 20;

  COvShapeDrawHighlighter();
  ~COvShapeDrawHighlighter() override;

  void draw(void* frame) override;
  void drawTex(void* frame) override;
  void clear(void* frame) override;
  void setContext(OvRenderContext* context) override;

  bool prepareDraw(bool force);
  bool setupTexVertex();
  bool setupDraw();
  void addTexPoint(float x, float y, float u, float v);

  const std::vector<OvPoint>& quadPositions() const { return quadPositions_; }
  const std::vector<OvPoint>& quadTexCoords() const { return quadTexCoords_; }
  const OvTexDrawCtx& texCtx() const { return texCtx_; }
  // Size of the render texture in pixels, as last prepared (0 without a target).
  int texWidth() const { return texW_; }
  int texHeight() const { return texH_; }
  // The board rectangle the texture covers.
  OvRectRgn targetRgn() const { return target_; }
  const OvHighlighterLayer& targetLayer() const { return targetLayer_; }

 private:
  // Joins the eraser's pieces into one strip with zero-area triangles between them.
  void stitchPieces();
  // What the view shows of the padded region, in board units; false when nothing.
  bool neededRgn(OvRectRgn& needed);
  // The current target covers `needed` at the current view scale.
  bool targetCovers(const OvRectRgn& needed) const;
  // Chooses a new target rectangle around `needed` (with room to grow for a growing stroke) and
  // its texture size.
  void chooseTarget(const OvRectRgn& needed, bool growing);
  // Draws the stroke into the target: only what changed when the target holds the stroke as the
  // last pass drew it, otherwise the whole stroke into a cleared target.
  void renderTarget(IOvGraphicsDraw& g, bool growing);
  bool renderIncrement(IOvGraphicsDraw& g, size_t settled);
  OvHighlighterLayer::Look targetLook(IOvGraphicsDraw& g) const;
  // Composites only the target's cells that can hold colour, in one strip.
  void drawCells(IOvGraphicsDraw& g);

  std::vector<OvPoint> quadPositions_;
  std::vector<OvPoint> quadTexCoords_;
  OvVertexBuffer quadBuffer_{};
  OvVertexBuffer cellsBuffer_{};  // the cells' triangles; samples the target's texture
  OvTexDrawCtx texCtx_;
  int32_t readbackFormat_ = 0;
  int texW_ = 0;
  int texH_ = 0;
  bool hasTarget_ = false;
  OvRectRgn target_;
  OvPoint targetScale_;
  OvHighlighterLayer targetLayer_;
};
