#pragma once
// Drawer of the highlighter: the stroke is rendered into a texture covering its padded region
// (replacing, not blending, so a self-crossing stroke keeps one alpha), and the texture is then
// composited as one translucent layer. Butt caps, no anti-aliasing fringe.
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "shapes/COvShapeDrawPath.h"

class COvShapeDrawHighlighter : public COvShapeDrawPath {
 public:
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
  // Size of the render texture in view pixels, as last prepared.
  int texWidth() const { return texW_; }
  int texHeight() const { return texH_; }

 private:
  // Joins the eraser's pieces into one strip with zero-area triangles between them.
  void stitchPieces();

  std::vector<OvPoint> quadPositions_;
  std::vector<OvPoint> quadTexCoords_;
  OvVertexBuffer quadBuffer_{};
  OvTexDrawCtx texCtx_;
  int32_t readbackFormat_ = 0;
  int texW_ = 0;
  int texH_ = 0;
};
