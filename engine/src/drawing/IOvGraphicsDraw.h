#pragma once
// The drawing interface between the shape drawers and the graphics API. The backend keeps no
// scene: every call is immediate work on the caller's current context. Colours are four floats
// (r, g, b, a); matrices are 16 floats in column-major order (an OvMat4 after transpose()).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "drawing/OvGeometry.h"
#include "drawing/OvMat4.h"
#include "drawing/OvShapeTypes.h"

class OvGlyphTexture;

enum OvGraphicsType : uint32_t { kOvGraphicsGLES = 0 };

struct OvGraphicsConfig {};

// GL names of one drawable; 0 means not created. Drawers may keep their own values after these.
struct OvVertexBuffer {
  uint32_t vertexArray = 0;
  uint32_t positionBuffer = 0;
  uint32_t texCoordBuffer = 0;
  uint32_t spareBuffer = 0;  // generated and deleted with the others
  uint32_t texture = 0;
  // Vertices the position and texture-coordinate buffers can hold; kept by the backend.
  uint32_t capacity = 0;
};

// A render-to-texture target. The caller fills the two matrices; they become the shader's
// matrices when the target is made current.
struct OvTexDrawCtx {
  uint32_t framebuffer = 0;
  uint32_t msaaFramebuffer = 0;
  uint32_t msaaRenderbuffer = 0;
  OvMat4 transform;
  OvMat4 viewTrans;
  // Size of the target's storage; the backend reuses the storage while the size stays the same.
  int width = 0;
  int height = 0;
};

// An off-screen layer the size of the view that keeps its pixels from frame to frame: a texture,
// drawn through a multisample buffer when the framebuffer it is composited into has one. It holds
// premultiplied colour, so it composites over what lies below exactly as its triangles would have
// blended there one by one.
struct OvLayer {
  uint32_t framebuffer = 0;
  uint32_t texture = 0;
  uint32_t msaaFramebuffer = 0;
  uint32_t msaaRenderbuffer = 0;
  // Set by the owner before the first beginLayer: the layer gets a stencil buffer of its own (for
  // passes that erase through the stencil), cleared with the colour.
  bool withStencil = false;
  uint32_t stencilRenderbuffer = 0;
  OvVertexBuffer quad;   // the full-view quad that copies the texture
  OvVertexBuffer cells;  // the rectangles the last composite covered, one strip
  int width = 0;
  int height = 0;
  int samples = 0;
  int32_t savedFramebuffer = 0;  // the framebuffer beginLayer switched away from
  // Bytes of GPU memory the layer holds (texture, multisample buffer, stencil buffer).
  uint64_t bytes() const {
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const uint64_t samplesEach = samples > 0 ? static_cast<uint64_t>(samples) : 1u;
    const uint64_t colour = pixels * 4u * (1u + (samples > 0 ? samplesEach : 0u));
    return colour + (stencilRenderbuffer != 0 ? pixels * 4u * samplesEach : 0u);
  }
};

// A rectangle of a render target's pixels, x and y from its bottom left corner.
struct OvPixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// What a frame adds to a render-to-texture target that keeps the strip drawn last frame: the
// pixels of `restore` are cleared and the strip ranges `redraw` (first vertex, vertex count; in
// strip order) drawn again inside them; then the range from `appendFirst` on (`appendCount`
// vertices) is drawn everywhere. Only the pixels of `resolve` are copied from the multisample
// buffer into the texture.
struct OvTextureUpdate {
  OvPixelRect restore;
  std::vector<std::pair<int, int>> redraw;
  int appendFirst = 0;
  int appendCount = 0;
  OvPixelRect resolve;
};

class IOvGraphicsDraw {
 public:
  // Opaque callback handed to the factory; nothing calls it.
  class Cb {
   public:
    virtual ~Cb() = default;
  };

  virtual ~IOvGraphicsDraw() = default;

  virtual bool init(OvGraphicsConfig config) = 0;
  virtual int getReadbackFormat() = 0;
  virtual int reservedQuery() = 0;
  virtual void setVersion(int major, int minor) = 0;
  virtual void getVersion(int& major, int& minor) = 0;
  virtual void setBackScale(float scale) = 0;
  virtual float getBackScale() = 0;
  virtual void reservedOp1() = 0;
  virtual bool needRefresh() = 0;
  virtual void setTransform(const OvMat4& transform, const OvMat4& viewTrans) = 0;
  virtual void setViewport(int x, int y, int w, int h) = 0;
  virtual void getViewport(int* out) = 0;
  virtual void setBlendMode(OvBlendMode mode) = 0;
  virtual void beginDraw(OvColor bg, bool scissor, OvSize size, OvRect rect) = 0;
  virtual void endDraw() = 0;
  virtual void reservedOp2() = 0;
  virtual void stencilDraw(bool on, bool increment, int mask) = 0;
  virtual void cleanDraw() = 0;
  virtual void useProgram() = 0;

  virtual bool createVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                                const std::vector<OvPoint>& texCoords) = 0;
  virtual bool setVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                             const std::vector<OvPoint>& texCoords) = 0;
  // The same for callers holding flat float arrays (two floats per vertex each).
  virtual bool createVertexData(OvVertexBuffer& vb, const std::vector<float>& positions,
                                const std::vector<float>& texCoords) = 0;
  virtual bool setVertexData(OvVertexBuffer& vb, const std::vector<float>& positions,
                             const std::vector<float>& texCoords) = 0;
  // Uploads vertices firstChanged.. of a drawable whose earlier vertices are already in its
  // buffers, as a growing stroke needs; the buffers grow by doubling, so appending a point costs
  // the same at any length. Everything is uploaded when the buffers are too small or the two
  // lists differ in length.
  virtual bool updateVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                                const std::vector<OvPoint>& texCoords, size_t firstChanged) = 0;

  virtual void drawVertexData(const OvVertexBuffer& vb, const float* color, int count, uint32_t width,
                              const float* matrix) = 0;
  virtual void drawVertexDataArrow(const OvVertexBuffer& vb, const float* color, int count,
                                   uint32_t width, const float* matrix) = 0;
  virtual void drawVertexData(const OvVertexBuffer& vb, const float* strokeColor, int strokeCount,
                              uint32_t width, const float* fillColor, int fillCount, OvFillType fillType,
                              const float* matrix) = 0;
  virtual void drawVertexDataSegments(const OvVertexBuffer& vb, const float* color, int count,
                                      uint32_t width, const std::vector<size_t>& segments) = 0;
  virtual void drawVertexDataPolygon(const OvVertexBuffer& vb, bool closed, const float* strokeColor,
                                     int strokeCount, uint32_t width, const float* fillColor,
                                     int fillCount, OvFillType fillType, const float* matrix) = 0;
  virtual void destroyVertexData(OvVertexBuffer& vb) = 0;
  // Draws vertices first .. first + count - 1 of a stroke's strip in the stroke's colour: the
  // triangles of one stretch of the strip, as a layer that grows needs them.
  virtual void drawVertexDataRange(const OvVertexBuffer& vb, const float* color, int first, int count,
                                   uint32_t width, const float* matrix) = 0;

  // Makes the layer the drawing target, w x h pixels like the current viewport: its storage is
  // (re)made when the size or the current framebuffer's sample count changed, and it is cleared
  // then or when `clear` asks. Triangles drawn into it accumulate premultiplied colour. False (and
  // the current framebuffer unchanged) when no layer can be made.
  virtual bool beginLayer(OvLayer& layer, int w, int h, bool& clear) = 0;
  // Back to the framebuffer that was current at beginLayer, with the usual blending.
  virtual void endLayer(OvLayer& layer) = 0;
  // The same, when only what lies within `changed` (vertex space, `matrix` applied as to them) was
  // drawn since beginLayer without a clear: a multisampled layer resolves only those pixels.
  virtual void endLayer(OvLayer& layer, const OvRectRgn& changed, const float* matrix) {
    (void)changed;
    (void)matrix;
    endLayer(layer);
  }
  // Composites the parts of the layer that the disjoint rectangles `areas` cover (in the space of
  // the vertices drawn into it, `matrix` applied as to them) over the current framebuffer; stencil
  // and scissor apply.
  virtual void drawLayer(OvLayer& layer, const std::vector<OvRectRgn>& areas, const float* matrix) = 0;
  // Replaces the colour of the current framebuffer's whole viewport with the layer's: no blending,
  // whatever the scissor, stencil and colour state; the stencil buffer is left as it is.
  virtual void copyLayer(OvLayer& layer) = 0;
  virtual void destroyLayer(OvLayer& layer) = 0;

  virtual bool createTexture(OvVertexBuffer& vb, int w, int h) = 0;
  virtual bool setTextureData(OvVertexBuffer& vb, int w, int h, uint8_t* rgba) = 0;
  virtual bool setTextureSubData(OvVertexBuffer& vb, int x, int y, int w, int h, uint8_t* rgba) = 0;
  virtual bool setTextureData(OvVertexBuffer& dst, OvVertexBuffer& src) = 0;
  virtual void drawImgTexture(const OvVertexBuffer& vb, int count, const float* matrix) = 0;
  virtual void drawTexture(const OvVertexBuffer& vb, int count, const float* color,
                           const float* matrix) = 0;
  virtual void destroyTexture(OvVertexBuffer& vb) = 0;
  // The glyph texture every text drawn through this backend shares (its context's only one); it
  // goes with the backend.
  virtual OvGlyphTexture& glyphTexture() = 0;

  virtual bool createRenderTexture(OvVertexBuffer& vb, int w, int h, OvTexDrawCtx& ctx) = 0;
  virtual void executeTextureDraw(OvTexDrawCtx& ctx, const OvVertexBuffer& vb, const float* color,
                                  int count, uint32_t width, const float* matrix) = 0;
  virtual void teardownTextureDraw(OvTexDrawCtx& ctx) = 0;
  // Draws `update` into the target made by the last createRenderTexture, keeping its pixels
  // elsewhere (same replacing blend as executeTextureDraw). False, with nothing drawn, when the
  // target has no storage.
  virtual bool updateRenderTexture(OvTexDrawCtx& ctx, const OvVertexBuffer& vb, const float* color, uint32_t width,
                                   const float* matrix, const OvTextureUpdate& update) = 0;

  virtual uint8_t getSkipSwap() = 0;
  virtual void setSkipSwap(uint8_t skip) = 0;
  virtual void setupOsr(uint32_t w, uint32_t h) = 0;
  virtual int readOsrBuf(uint8_t* out, uint32_t w, uint32_t h, OvRectRgnInt rgn) = 0;
  virtual void teardownOsr() = 0;

  virtual void reservedOp3() = 0;
  virtual void reservedOp4() = 0;
  virtual void reservedOp5() = 0;
  virtual void reservedOp6() = 0;
  virtual void reservedOp7() = 0;
  virtual void reservedOp8() = 0;
  virtual void reservedOp9() = 0;
  virtual void reservedOp10() = 0;
};

// Type 0 gives the OpenGL ES backend (needs a current context); any other type gives null.
// The caller owns the result.
IOvGraphicsDraw* CreateOvGraphicsDraw(OvGraphicsType type, IOvGraphicsDraw::Cb* cb);
