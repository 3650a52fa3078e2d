// The backend's view-sized layers: storage, drawing into them and compositing them.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/COvGraphicsDrawGL.h"
#include "drawing/OvGLShader.h"
#include "drawing/OvGLShaderSources.h"
#include "foundation/LogMessage.h"

namespace {

constexpr int kUniformImage = 2;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The whole view in device coordinates; texel centres fall on pixel centres.
const float kQuadPositions[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
const float kQuadTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

void quadAttribute(GLuint program, GLuint buffer, const char* name, const float* data) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof kQuadPositions, data, GL_STATIC_DRAW);
  const GLint location = glGetAttribLocation(program, name);
  if (location < 0) return;
  glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glEnableVertexAttribArray(static_cast<GLuint>(location));
}

// Clears the bound framebuffer's colour to transparent (and its whole stencil to 0 when asked),
// whatever the scissor and stencil write mask.
void clearEverywhere(bool stencil) {
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  GLbitfield bits = GL_COLOR_BUFFER_BIT;
  GLint stencilMask = 0;
  if (stencil) {
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    glStencilMask(0xFF);
    glClearStencil(0);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(bits);
  if (stencil) glStencilMask(static_cast<GLuint>(stencilMask));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

// A depth-stencil buffer for the layer's drawing framebuffer (bound), multisampled like it.
GLuint attachStencil(int w, int h, int samples) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
  return rb;
}

}  // namespace

bool COvGraphicsDrawGL::makeLayerStorage(OvLayer& layer, int w, int h, int samples) {
  destroyLayer(layer);
  glGenTextures(1, &layer.texture);
  glBindTexture(GL_TEXTURE_2D, layer.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &layer.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, layer.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layer.texture, 0);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && samples > 0) {
    glGenRenderbuffers(1, &layer.msaaRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, layer.msaaRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenFramebuffers(1, &layer.msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, layer.msaaRenderbuffer);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (complete && layer.withStencil) {
    // The stencil goes with the framebuffer drawn into: the multisample one when there is one.
    layer.stencilRenderbuffer = attachStencil(w, h, samples);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(layer.savedFramebuffer));
  if (!complete) {
    ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::beginLayer incomplete layer " + std::to_string(w) + "x" +
                                     std::to_string(h);
    destroyLayer(layer);
    return false;
  }
  layer.width = w;
  layer.height = h;
  layer.samples = samples;
  return true;
}

bool COvGraphicsDrawGL::beginLayer(OvLayer& layer, int w, int h, bool& clear) {
  if (!sizeFitsRenderbuffer(static_cast<uint64_t>(std::max(w, 0)), static_cast<uint64_t>(std::max(h, 0))))
    return false;
  GLint bound = 0, samples = 0, maxSamples = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_SAMPLES, &samples);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = multisample_ ? std::min(samples, maxSamples) : 0;
  layer.savedFramebuffer = bound;
  if (layer.texture == 0 || layer.width != w || layer.height != h || layer.samples != samples) {
    if (!makeLayerStorage(layer, w, h, samples)) return false;
    clear = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, layer.samples > 0 ? layer.msaaFramebuffer : layer.framebuffer);
  if (clear) clearEverywhere(layer.stencilRenderbuffer != 0);
  // Colour blends as on the screen; alpha accumulates coverage, so the layer holds premultiplied
  // colour that composites with (1, 1 - source alpha).
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  return true;
}

void COvGraphicsDrawGL::endLayer(OvLayer& layer) { finishLayer(layer, {0, 0, layer.width, layer.height}); }

void COvGraphicsDrawGL::endLayer(OvLayer& layer, const OvRectRgn& changed, const float* matrix) {
  // The layer's pixels are the viewport's (a layer is made only for a viewport at the origin).
  finishLayer(layer, windowRect(changed, matrix, true));
}

void COvGraphicsDrawGL::finishLayer(OvLayer& layer, const std::array<int, 4>& resolve) {
  const int x0 = std::max(resolve[0], 0), y0 = std::max(resolve[1], 0);
  const int x1 = std::min(resolve[0] + resolve[2], layer.width), y1 = std::min(resolve[1] + resolve[3], layer.height);
  if (layer.samples > 0 && x1 > x0 && y1 > y0) {
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer.msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, layer.framebuffer);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(layer.savedFramebuffer));
  setBlendMode(kOvBlendAdd);
}

// The window rectangle (x, y, w, h) that covers `area` (vertex space, `matrix` then the view's
// transform applied), within the viewport: a pixel wider on every side when `padded`, otherwise
// the pixels whose centres it holds, so that rectangles sharing an edge share no pixel.
std::array<int, 4> COvGraphicsDrawGL::windowRect(const OvRectRgn& area, const float* matrix, bool padded) const {
  const float* model = matrix != nullptr ? matrix : kIdentity;
  const float* view = shader_ != nullptr ? shader_->transform() : kIdentity;
  float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
  const float xs[2] = {area.left, area.right}, ys[2] = {area.top, area.bottom};
  for (float x : xs) {
    for (float y : ys) {
      // Column-major matrices, as GL reads them.
      const float mx = model[0] * x + model[4] * y + model[12], my = model[1] * x + model[5] * y + model[13];
      const float mw = model[3] * x + model[7] * y + model[15];
      const float cx = view[0] * mx + view[4] * my + view[12] * mw;
      const float cy = view[1] * mx + view[5] * my + view[13] * mw;
      const float cw = view[3] * mx + view[7] * my + view[15] * mw;
      if (!(cw > 0)) return {viewport_[0], viewport_[1], viewport_[2], viewport_[3]};
      const float wx = viewport_[0] + (cx / cw + 1) * 0.5f * viewport_[2];
      const float wy = viewport_[1] + (cy / cw + 1) * 0.5f * viewport_[3];
      left = std::min(left, wx);
      right = std::max(right, wx);
      bottom = std::min(bottom, wy);
      top = std::max(top, wy);
    }
  }
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
    return {viewport_[0], viewport_[1], viewport_[2], viewport_[3]};
  const float x0 = std::max(padded ? std::floor(left) - 1 : std::floor(left + 0.5f), static_cast<float>(viewport_[0]));
  const float y0 = std::max(padded ? std::floor(bottom) - 1 : std::floor(bottom + 0.5f), static_cast<float>(viewport_[1]));
  const float x1 = std::min(padded ? std::ceil(right) + 1 : std::floor(right + 0.5f),
                            static_cast<float>(viewport_[0] + viewport_[2]));
  const float y1 = std::min(padded ? std::ceil(top) + 1 : std::floor(top + 0.5f),
                            static_cast<float>(viewport_[1] + viewport_[3]));
  if (!(x1 > x0) || !(y1 > y0)) return {0, 0, 0, 0};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

namespace {

// Both matrices keep rectangles axis-aligned (no rotation or shear, no perspective).
bool axisAligned(const float* m) {
  return m[1] == 0 && m[4] == 0 && m[3] == 0 && m[7] == 0;
}

std::array<int, 4> clipTo(const std::array<int, 4>& r, const GLint* box) {
  const int x0 = std::max(r[0], box[0]), y0 = std::max(r[1], box[1]);
  const int x1 = std::min(r[0] + r[2], box[0] + box[2]), y1 = std::min(r[1] + r[3], box[1] + box[3]);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Appends the window rectangle `r` (x, y, w, h) to a strip of quads in device coordinates over
// the viewport, with the layer texels under the same pixels; two repeated vertices join the
// quads with triangles of no area. Empty rectangles add nothing.
void appendWindowQuad(const std::array<int, 4>& r, const GLint* viewport, std::vector<OvPoint>& positions,
                      std::vector<OvPoint>& texCoords) {
  if (r[2] <= 0 || r[3] <= 0 || viewport[2] <= 0 || viewport[3] <= 0) return;
  const float u0 = static_cast<float>(r[0] - viewport[0]) / static_cast<float>(viewport[2]);
  const float u1 = static_cast<float>(r[0] + r[2] - viewport[0]) / static_cast<float>(viewport[2]);
  const float v0 = static_cast<float>(r[1] - viewport[1]) / static_cast<float>(viewport[3]);
  const float v1 = static_cast<float>(r[1] + r[3] - viewport[1]) / static_cast<float>(viewport[3]);
  const OvPoint uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  if (!positions.empty()) {
    positions.push_back(positions.back());
    texCoords.push_back(texCoords.back());
    positions.push_back({uv[0].x * 2 - 1, uv[0].y * 2 - 1});
    texCoords.push_back(uv[0]);
  }
  for (const OvPoint& t : uv) {
    positions.push_back({t.x * 2 - 1, t.y * 2 - 1});
    texCoords.push_back(t);
  }
}

}  // namespace

void COvGraphicsDrawGL::bindLayerQuad(OvLayer& layer) {
  if (!layerShaderTried_) {
    layerShaderTried_ = true;
    layerShader_ = OvGLShader::loadEs3(ovshader::kLayerVertexEs3, ovshader::kLayerFragmentEs3);
  }
  if (layerShader_ != nullptr) {
    // Attributes at the same locations as the board program's, so the quad serves both.
    if (layer.quad.vertexArray == 0) bindLayerQuadWith(layer, program_);
    glUseProgram(layerShader_->getShaderProgram());
    glBindVertexArray(layer.quad.vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, layer.texture);
    glUniform1i(glGetUniformLocation(layerShader_->getShaderProgram(), "tex"), 0);
    return;
  }
  bindLayerQuadWith(layer, program_);
}

void COvGraphicsDrawGL::bindLayerQuadWith(OvLayer& layer, uint32_t program) {
  glUseProgram(program);
  if (layer.quad.vertexArray == 0) {
    createVertexData(layer.quad, std::vector<OvPoint>{}, std::vector<OvPoint>{});
    glBindVertexArray(layer.quad.vertexArray);
    quadAttribute(program, layer.quad.positionBuffer, "aPos", kQuadPositions);
    quadAttribute(program, layer.quad.texCoordBuffer, "aTexCoord", kQuadTexCoords);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  glBindVertexArray(layer.quad.vertexArray);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, layer.texture);
  glUniform1i(glGetUniformLocation(program, "tex"), 0);
  glUniform1i(glGetUniformLocation(program, "type"), kUniformImage);
  glUniformMatrix4fv(glGetUniformLocation(program, "rotMat"), 1, GL_FALSE, kIdentity);
  glUniformMatrix4fv(glGetUniformLocation(program, "transform"), 1, GL_FALSE, kIdentity);
}

void COvGraphicsDrawGL::drawLayer(OvLayer& layer, const std::vector<OvRectRgn>& areas, const float* matrix) {
  if (layer.texture == 0 || areas.empty()) return;
  // Only the parts that hold anything are composited: on a software rasteriser a quad over the
  // whole view costs more than the stroke itself. Each area's window rectangle is used as it is
  // where those rectangles cannot overlap (the pixels whose centres they hold; a pixel has colour
  // only where a triangle holds its centre). A multisampled layer has colour in every pixel a
  // triangle touches, and a rotated view's rectangles are bounds: there each area's rectangle, a
  // pixel wider on every side, marks a grid of the viewport whose cells share no pixel.
  const float* view = shader_ != nullptr ? shader_->transform() : kIdentity;
  const bool exact = layer.samples == 0 && axisAligned(view) && (matrix == nullptr || axisAligned(matrix));
  GLint box[4] = {viewport_[0], viewport_[1], viewport_[2], viewport_[3]};
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  if (scissor) glGetIntegerv(GL_SCISSOR_BOX, box);
  std::vector<std::array<int, 4>> rects;
  if (exact) {
    for (const OvRectRgn& a : areas) rects.push_back(windowRect(a, matrix, false));
  } else {
    layerCells_.reset({viewport_[0], viewport_[1], viewport_[2], viewport_[3]});
    for (const OvRectRgn& a : areas) layerCells_.mark(windowRect(a, matrix, true));
    rects = layerCells_.runs();
  }
  // Within the pass's own scissor, if it has one.
  if (scissor)
    for (auto& r : rects) r = clipTo(r, box);
  // All rectangles in one draw call: a software rasteriser pays more for each call than for the
  // pixels of a small rectangle.
  std::vector<OvPoint> positions, texCoords;
  for (const auto& r : rects) appendWindowQuad(r, viewport_, positions, texCoords);
  if (positions.empty()) return;
  // The backend's own quads, not a shape's vertices: uploaded by this class, never by an override.
  if (layer.cells.vertexArray == 0) COvGraphicsDrawGL::createVertexData(layer.cells, positions, texCoords);
  COvGraphicsDrawGL::setVertexData(layer.cells, positions, texCoords);
  bindLayerQuad(layer);
  glBindVertexArray(layer.cells.vertexArray);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquation(GL_FUNC_ADD);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(positions.size()));
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::drawLayer gl error " + std::to_string(err);
  glBindVertexArray(0);
  // Unbound, so that drawing into the layer again does not also feed the sampler.
  glBindTexture(GL_TEXTURE_2D, 0);
  setBlendMode(kOvBlendAdd);
  useProgram();  // puts the view's matrices back
}

void COvGraphicsDrawGL::copyLayer(OvLayer& layer) {
  if (layer.texture == 0) return;
  GLint drawFb = 0, readFb = 0, samples = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFb);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFb);
  glGetIntegerv(GL_SAMPLES, &samples);
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  const int x = viewport_[0], y = viewport_[1];
  if (samples == 0 && layer.width == viewport_[2] && layer.height == viewport_[3]) {
    // A plain copy; a multisample target cannot be blitted into, so it takes the quad below.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer.framebuffer);
    glBlitFramebuffer(0, 0, layer.width, layer.height, x, y, x + layer.width, y + layer.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFb));
  } else {
    const bool stencil = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bindLayerQuad(layer);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    if (stencil) glEnable(GL_STENCIL_TEST);
    setBlendMode(kOvBlendAdd);
    useProgram();
  }
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::copyLayer gl error " + std::to_string(err);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void COvGraphicsDrawGL::destroyLayer(OvLayer& layer) {
  if (layer.stencilRenderbuffer != 0) glDeleteRenderbuffers(1, &layer.stencilRenderbuffer);
  if (layer.texture != 0) glDeleteTextures(1, &layer.texture);
  if (layer.framebuffer != 0) glDeleteFramebuffers(1, &layer.framebuffer);
  if (layer.msaaFramebuffer != 0) glDeleteFramebuffers(1, &layer.msaaFramebuffer);
  if (layer.msaaRenderbuffer != 0) glDeleteRenderbuffers(1, &layer.msaaRenderbuffer);
  if (layer.quad.vertexArray != 0) destroyVertexData(layer.quad);
  if (layer.cells.vertexArray != 0) destroyVertexData(layer.cells);
  const int32_t saved = layer.savedFramebuffer;
  const bool withStencil = layer.withStencil;
  layer = OvLayer{};
  layer.savedFramebuffer = saved;
  layer.withStencil = withStencil;
}
