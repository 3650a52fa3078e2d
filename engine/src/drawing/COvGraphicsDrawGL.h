/*
 * Declares a drawing backend that implements IOvGraphicsDraw. Vertex buffers, layers, textures and
 * render-texture contexts are passed in by reference, while the backend holds only GL object
 * names, the viewport, the off-screen framebuffers and renderbuffers, a glyph texture and two
 * helper programs that are made on first use. Private helpers group the shared steps behind the
 * public draw calls: the call bracketing, stroke uniforms, fan drawing, the size check, texture
 * targets and layer storage and quads.
 */
#pragma once
// The OpenGL ES 3 backend (ES 2 through the fallback shader). Every call is immediate GL work on
// the caller's current context; create, use and delete it on the render thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "drawing/OvGlyphTexture.h"
#include "drawing/OvWindowCells.h"

// Only pointers to OvGLShader are held, so a forward declaration is enough and the header does not
// pull in the shader definition.
class OvGLShader;

class COvGraphicsDrawGL : public IOvGraphicsDraw {
 public:
  explicit COvGraphicsDrawGL(IOvGraphicsDraw::Cb* cb);
  ~COvGraphicsDrawGL() override;

  bool init(OvGraphicsConfig config) override;
  // Returns a fixed 0 and does not consult the GL context.
  int getReadbackFormat() override { return 0; }
  int reservedQuery() override { return 0; }
  void setVersion(int major, int minor) override;
  void getVersion(int& major, int& minor) override;
  void setBackScale(float scale) override;
  float getBackScale() override;
  void reservedOp1() override {}
  bool needRefresh() override;
  void setTransform(const OvMat4& transform, const OvMat4& viewTrans) override;
  void setViewport(int x, int y, int w, int h) override;
  void getViewport(int* out) override;
  void setBlendMode(OvBlendMode mode) override;
  void beginDraw(OvColor bg, bool scissor, OvSize size, OvRect rect) override;
  void endDraw() override;
  void reservedOp2() override {}
  void stencilDraw(bool on, bool increment, int mask) override;
  void cleanDraw() override;
  void useProgram() override;

  // The OvPoint and float overloads take the same two roles, positions and texture coordinates, in
  // the same order.
  bool createVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                        const std::vector<OvPoint>& texCoords) override;
  bool setVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                     const std::vector<OvPoint>& texCoords) override;
  bool createVertexData(OvVertexBuffer& vb, const std::vector<float>& positions,
                        const std::vector<float>& texCoords) override;
  bool setVertexData(OvVertexBuffer& vb, const std::vector<float>& positions,
                     const std::vector<float>& texCoords) override;
  bool updateVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                        const std::vector<OvPoint>& texCoords, size_t firstChanged) override;

  void drawVertexData(const OvVertexBuffer& vb, const float* color, int count, uint32_t width,
                      const float* matrix) override;
  void drawVertexDataArrow(const OvVertexBuffer& vb, const float* color, int count, uint32_t width,
                           const float* matrix) override;
  void drawVertexData(const OvVertexBuffer& vb, const float* strokeColor, int strokeCount, uint32_t width,
                      const float* fillColor, int fillCount, OvFillType fillType,
                      const float* matrix) override;
  void drawVertexDataSegments(const OvVertexBuffer& vb, const float* color, int count, uint32_t width,
                              const std::vector<size_t>& segments) override;
  void drawVertexDataPolygon(const OvVertexBuffer& vb, bool closed, const float* strokeColor,
                             int strokeCount, uint32_t width, const float* fillColor, int fillCount,
                             OvFillType fillType, const float* matrix) override;
  void destroyVertexData(OvVertexBuffer& vb) override;
  void drawVertexDataRange(const OvVertexBuffer& vb, const float* color, int first, int count, uint32_t width,
                           const float* matrix) override;

  // clear is an out parameter through which the backend reports back to the caller about clearing
  // the layer.
  bool beginLayer(OvLayer& layer, int w, int h, bool& clear) override;
  void endLayer(OvLayer& layer) override;
  void endLayer(OvLayer& layer, const OvRectRgn& changed, const float* matrix) override;
  void drawLayer(OvLayer& layer, const std::vector<OvRectRgn>& areas, const float* matrix) override;
  void copyLayer(OvLayer& layer) override;
  void destroyLayer(OvLayer& layer) override;

  bool createTexture(OvVertexBuffer& vb, int w, int h) override;
  bool setTextureData(OvVertexBuffer& vb, int w, int h, uint8_t* rgba) override;
  bool setTextureSubData(OvVertexBuffer& vb, int x, int y, int w, int h, uint8_t* rgba) override;
  bool setTextureData(OvVertexBuffer& dst, OvVertexBuffer& src) override;
  void drawImgTexture(const OvVertexBuffer& vb, int count, const float* matrix) override;
  void drawTexture(const OvVertexBuffer& vb, int count, const float* color, const float* matrix) override;
  void destroyTexture(OvVertexBuffer& vb) override;
  // The reference is to a member, so it stays valid only as long as this object does.
  OvGlyphTexture& glyphTexture() override { return glyphTexture_; }

  bool createRenderTexture(OvVertexBuffer& vb, int w, int h, OvTexDrawCtx& ctx) override;
  // executeTextureDraw, teardownTextureDraw and updateRenderTexture all take the OvTexDrawCtx that
  // createRenderTexture receives by reference.
  void executeTextureDraw(OvTexDrawCtx& ctx, const OvVertexBuffer& vb, const float* color, int count,
                          uint32_t width, const float* matrix) override;
  void teardownTextureDraw(OvTexDrawCtx& ctx) override;
  bool updateRenderTexture(OvTexDrawCtx& ctx, const OvVertexBuffer& vb, const float* color, uint32_t width,
                           const float* matrix, const OvTextureUpdate& update) override;

  // The inline accessors only store and return skipSwap_; nothing else in the header reads it.
  uint8_t getSkipSwap() override { return skipSwap_; }
  void setSkipSwap(uint8_t skip) override { skipSwap_ = skip; }
  // The osr* fields below hold the GL objects for this off-screen path; readOsrBuf and teardownOsr
  // work on the same w and h.
  void setupOsr(uint32_t w, uint32_t h) override;
  int readOsrBuf(uint8_t* out, uint32_t w, uint32_t h, OvRectRgnInt rgn) override;
  void teardownOsr() override;

  // These overrides have empty bodies.
  void reservedOp3() override {}
  void reservedOp4() override {}
  void reservedOp5() override {}
  void reservedOp6() override {}
  void reservedOp7() override {}
  void reservedOp8() override {}
  void reservedOp9() override {}
  void reservedOp10() override {}

  bool multisample() const { return multisample_; }

 private:
  // beginCall takes the vertex buffer about to be drawn, and endCall takes the text to use on
  // error, so they bracket each draw call.
  void beginCall(const OvVertexBuffer& vb);
  void endCall(const char* errorText);
  void setStrokeUniforms(const float* color, float strokeMult, const float* matrix);
  void drawFan(int count);
  // The dimensions are 64-bit, so they reach the check without being narrowed to int.
  bool sizeFitsRenderbuffer(uint64_t w, uint64_t h) const;
  bool beginTextureTarget(int w, int h, OvTexDrawCtx& ctx);
  bool makeLayerStorage(OvLayer& layer, int w, int h, int samples);
  void bindLayerQuad(OvLayer& layer);
  void bindLayerQuadWith(OvLayer& layer, uint32_t program);
  // The four ints share finishLayer's resolve shape, so this result can be passed straight through
  // as the resolve rectangle.
  std::array<int, 4> windowRect(const OvRectRgn& area, const float* matrix, bool padded) const;
  // Resolves the window rectangle (x, y, w, h) of a multisampled layer, then ends drawing into it.
  void finishLayer(OvLayer& layer, const std::array<int, 4>& resolve);

  IOvGraphicsDraw::Cb* cb_;
  OvGLShader* shader_ = nullptr;
  // In GL the name 0 means no program, so the default marks that none is bound or made yet.
  uint32_t program_ = 0;
  bool multisample_ = false;
  // Stored in setViewport's argument order: x, y, w, h.
  int viewport_[4] = {0, 0, 0, 0};
  uint8_t skipSwap_ = 0;
  // GL object name 0 means none exists yet; the multisampled pair is kept apart from the
  // single-sampled pair.
  uint32_t osrFramebuffer_ = 0;
  uint32_t osrMsaaFramebuffer_ = 0;
  uint32_t osrRenderbuffers_[2] = {0, 0};
  uint32_t osrMsaaRenderbuffers_[2] = {0, 0};
  OvGlyphTexture glyphTexture_;
  // The layers' copying program (ES 3 only; made at the first composite). Without it the board
  // program's image path is used.
  OvGLShader* layerShader_ = nullptr;
  // The pointer alone cannot tell "not tried" from "creation failed", so this flag stops a failed
  // creation from being retried on every composite.
  bool layerShaderTried_ = false;
  OvWindowCells layerCells_;  // the grid drawLayer marks, kept for its storage
  // Image quads' program (ES 3 only; made at the first image): the board program's image path runs
  // every other path's arithmetic too on a software rasteriser.
  OvGLShader* imageShader_ = nullptr;
  // Works like layerShaderTried_: it records the attempt so that a failed image program is made at
  // most once.
  bool imageShaderTried_ = false;
};
