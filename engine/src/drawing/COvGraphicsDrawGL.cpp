/*
 * Draws onto an OpenGL ES 3 target through one shared board program, created from
 * `OvGLShaderManager`, whose `type` uniform each draw call sets to pick its path. Each
 * `OvVertexBuffer` holds a vertex array with position and texture-coordinate buffers, filled by
 * the set and update calls and drawn between `beginCall` and `endCall`. Render-to-texture targets
 * live in an `OvTexDrawCtx`: draws go to a framebuffer and, when `multisample_` is set at
 * construction from a GL major version above 2, into a 4-sample framebuffer that is blitted into
 * the texture afterwards. An off-screen target built by `setupOsr` works the same way and is read
 * back by `readOsrBuf`. The create calls must come before their set, update, draw or read calls.
 */
#include "drawing/COvGraphicsDrawGL.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/LogMessage.h"
#include "drawing/OvGLShader.h"
#include "drawing/OvGLShaderManager.h"
#include "drawing/OvGLShaderSources.h"

namespace {

// Values written to the program's `type` uniform by the stroke draws, the fallback image draw, the
// tinted texture draw and the polygon draw.
constexpr int kUniformStroke = 1;
constexpr int kUniformImage = 2;
constexpr int kUniformTinted = 3;
constexpr int kUniformFlat = 4;
// Sample count for the multisampled renderbuffers of both the render textures and the off-screen
// target.
constexpr GLsizei kMsaaSamples = 4;

// Column-major identity, sent in place of a null matrix.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Works out to width + 0.5: a width of 3 gives (1.5 + 0.25) × 2 = 3.5.
float strokeMultiplier(uint32_t width) { return (static_cast<float>(width) * 0.5f + 0.25f) * 2.0f; }

// The location is looked up on every call. A name the program lacks gives -1, and GL ignores
// uniform writes to -1.
void setUniform1i(GLuint program, const char* name, int v) { glUniform1i(glGetUniformLocation(program, name), v); }
void setUniform1f(GLuint program, const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }
void setUniform4fv(GLuint program, const char* name, const float* v) {
  glUniform4fv(glGetUniformLocation(program, name), 1, v);
}
void setUniformMat4(GLuint program, const char* name, const float* m) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m != nullptr ? m : kIdentity);
}

// Skips attributes the program does not use. The 8-byte stride is two tightly packed floats per
// point, read from offset 0 of the bound buffer.
void pointAttribute(GLuint program, const char* name) {
  const GLint location = glGetAttribLocation(program, name);
  if (location < 0) return;
  glVertexAttribPointer(static_cast<GLuint>(location), 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glEnableVertexAttribArray(static_cast<GLuint>(location));
}

// Reallocates the bound buffer at exactly `bytes`. The attribute pointer is set while the caller's
// vertex array is bound, so that array records it.
void uploadAttribute(GLuint program, GLuint buffer, const char* name, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
  pointAttribute(program, name);
}

// Gives the buffer room for `capacity` points, keeping nothing, then writes the first `count`.
void growAttribute(GLuint program, GLuint buffer, const char* name, const OvPoint* data, size_t count,
                   size_t capacity) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Passing no data reallocates the buffer and drops its old contents, so all `count` points are
  // written again whatever changed.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(OvPoint)), nullptr, GL_DYNAMIC_DRAW);
  if (count > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(OvPoint)), data);
  pointAttribute(program, name);
}

// Rewrites points first..count of a buffer that holds at least count.
void patchAttribute(GLuint buffer, const OvPoint* data, size_t first, size_t count) {
  // Does nothing when no point from `first` on exists. With first = 3 and count = 10 it writes
  // points 3 to 9, starting at byte offset 3 × sizeof(OvPoint).
  if (first >= count) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(OvPoint)),
                  static_cast<GLsizeiptr>((count - first) * sizeof(OvPoint)), data + first);
}

// Linear filtering and edge clamping for every texture this file sets up through the set calls.
void texParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Returns a new drawer only for the GLES type, and nullptr for every other type.
IOvGraphicsDraw* CreateOvGraphicsDraw(OvGraphicsType type, IOvGraphicsDraw::Cb* cb) {
  if (type != kOvGraphicsGLES) return nullptr;
  return new COvGraphicsDrawGL(cb);
}

// If the shader manager returns no shader, `program_` is left unset, the shader-backed calls fall
// back to their defaults, and `multisample_` is never set here.
COvGraphicsDrawGL::COvGraphicsDrawGL(IOvGraphicsDraw::Cb* cb) : cb_(cb) {
  shader_ = OvGLShaderManager::instance().createShader();
  if (shader_ != nullptr) {
    program_ = shader_->getShaderProgram();
    int major = 0, minor = 0;
    OvGLShader::getVersion(major, minor);
    multisample_ = major > 2;
  }
  ORVANE_LOG_THIS(LS_INFO) << "COvGraphicsDrawGL";
}

COvGraphicsDrawGL::~COvGraphicsDrawGL() {
  // The drawer owns all three shaders and deletes them along with itself.
  glyphTexture_.release(*this);
  delete layerShader_;
  delete imageShader_;
  delete shader_;
  ORVANE_LOG_THIS(LS_INFO) << "~COvGraphicsDrawGL";
}

// The configuration is ignored, and `init` always succeeds.
bool COvGraphicsDrawGL::init(OvGraphicsConfig) { return true; }

void COvGraphicsDrawGL::setVersion(int major, int minor) {
  if (shader_ != nullptr) OvGLShader::setVersion(major, minor);
}

void COvGraphicsDrawGL::getVersion(int& major, int& minor) {
  if (shader_ != nullptr) OvGLShader::getVersion(major, minor);
}

void COvGraphicsDrawGL::setBackScale(float scale) {
  if (shader_ != nullptr) shader_->setScale(scale);
}

float COvGraphicsDrawGL::getBackScale() { return shader_ != nullptr ? shader_->getScale() : 1.0f; }

// Reports true when the GL major version is below 3.
bool COvGraphicsDrawGL::needRefresh() {
  int major = 0, minor = 0;
  OvGLShader::getVersion(major, minor);
  return major < 3;
}

void COvGraphicsDrawGL::setTransform(const OvMat4& transform, const OvMat4& viewTrans) {
  if (shader_ != nullptr) shader_->setTransform(transform, viewTrans);
}

// The values are cached because the render-to-texture paths set their own viewport. `beginDraw`
// and `cleanDraw` restore these.
void COvGraphicsDrawGL::setViewport(int x, int y, int w, int h) {
  glViewport(x, y, w, h);
  viewport_[0] = x;
  viewport_[1] = y;
  viewport_[2] = w;
  viewport_[3] = h;
}

// Reads the live GL state, not the cache, so it returns whatever viewport was set last, a texture
// target's included.
void COvGraphicsDrawGL::getViewport(int* out) { glGetIntegerv(GL_VIEWPORT, out); }

// Blending is switched on for every mode, but only Add and Max set the functions. Any other mode
// keeps the functions already in place. Under GL_MAX the blend factors are not applied.
void COvGraphicsDrawGL::setBlendMode(OvBlendMode mode) {
  glEnable(GL_BLEND);
  if (mode != kOvBlendAdd && mode != kOvBlendMax) return;
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlendEquationSeparate(GL_FUNC_ADD, mode == kOvBlendAdd ? GL_FUNC_ADD : GL_MAX);
}

void COvGraphicsDrawGL::beginDraw(OvColor bg, bool scissor, OvSize size, OvRect rect) {
  // Restores the on-screen viewport and turns the scissor off before clearing, so the whole target
  // is cleared even if an earlier frame left a scissor rectangle set.
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  setBlendMode(kOvBlendAdd);
  if (scissor) {
    // The rectangle is in view units with rows from the top; GL's scissor counts rows from the
    // bottom. Clip it to the view as a rectangle, then flip it.
    const float s = getBackScale();
    // For example, view 100 × 200, rect (-10, 150, 50 × 100), scale 2: the clip gives left 0, top
    // 150, right 40, bottom 200, so 40 × 50, and the scissor becomes (0, 0, 80 × 100).
    const float left = std::max(rect.x, 0.0f);
    const float top = std::max(rect.y, 0.0f);
    const float right = std::min(rect.x + rect.width, size.width);
    const float bottom = std::min(rect.y + rect.height, size.height);
    const float w = std::max(right - left, 0.0f);
    const float h = std::max(bottom - top, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(std::lround(left * s)), static_cast<GLint>(std::lround((size.height - bottom) * s)),
              static_cast<GLsizei>(std::lround(w * s)), static_cast<GLsizei>(std::lround(h * s)));
  }
  useProgram();
}

void COvGraphicsDrawGL::endDraw() {
  // `glFinish` blocks until the GPU has run every queued command. The logged error is 0 when none
  // was recorded.
  glFlush();
  glFinish();
  ORVANE_LOG_THIS(LS_INFO) << "endDraw " + std::to_string(glGetError());
}

void COvGraphicsDrawGL::stencilDraw(bool on, bool increment, int mask) {
  const GLuint m = static_cast<GLuint>(mask);
  // While on, color writes are masked off, and every fragment passes and raises or lowers the
  // masked stencil bits.
  if (on) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(m);
    glStencilFunc(GL_ALWAYS, 0, m);
    const GLenum op = increment ? GL_INCR : GL_DECR;
    glStencilOp(op, op, op);
  } else {
    // While off, colors are written only where the masked stencil bits are all zero.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 0, m);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  }
}

void COvGraphicsDrawGL::cleanDraw() {
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  glDisable(GL_SCISSOR_TEST);
  // Clears to fully transparent color and zero stencil, without changing the blend or stencil test
  // state.
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ORVANE_LOG_THIS(LS_INFO) << "cleanDraw";
}

void COvGraphicsDrawGL::useProgram() {
  if (shader_ != nullptr) shader_->useProgram();
}

// ---- vertex data ----

bool COvGraphicsDrawGL::createVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>&,
                                         const std::vector<OvPoint>&) {
  // Names are generated only while the fields are zero, so repeated calls keep the existing
  // objects. The point lists passed in are not read.
  if (vb.vertexArray == 0) glGenVertexArrays(1, &vb.vertexArray);
  if (vb.positionBuffer == 0) {
    GLuint buffers[3] = {0, 0, 0};
    glGenBuffers(3, buffers);
    vb.positionBuffer = buffers[0];
    vb.texCoordBuffer = buffers[1];
    vb.spareBuffer = buffers[2];
  }
  return true;
}

bool COvGraphicsDrawGL::createVertexData(OvVertexBuffer& vb, const std::vector<float>&,
                                         const std::vector<float>&) {
  return createVertexData(vb, std::vector<OvPoint>{}, std::vector<OvPoint>{});
}

bool COvGraphicsDrawGL::setVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                                      const std::vector<OvPoint>& texCoords) {
  // The vertex array must be bound while the attribute pointers are set, so that it records them
  // for later draw calls.
  glBindVertexArray(vb.vertexArray);
  uploadAttribute(program_, vb.positionBuffer, "aPos", positions.data(), positions.size() * sizeof(OvPoint));
  uploadAttribute(program_, vb.texCoordBuffer, "aTexCoord", texCoords.data(), texCoords.size() * sizeof(OvPoint));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  // Both buffers hold exactly their lists now; room to grow in place only when they match.
  vb.capacity = positions.size() == texCoords.size() && positions.size() <= UINT32_MAX
                    ? static_cast<uint32_t>(positions.size())
                    : 0;
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::setVertexData gl error " + std::to_string(err);
  return true;
}

bool COvGraphicsDrawGL::updateVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                                         const std::vector<OvPoint>& texCoords, size_t firstChanged) {
  const size_t n = positions.size();
  // Lists of unequal length, or lists too long for the capacity bound, take the full re-upload
  // path instead.
  if (texCoords.size() != n || n > UINT32_MAX / 2) return setVertexData(vb, positions, texCoords);
  glBindVertexArray(vb.vertexArray);
  // Growth at least doubles, with a floor of 64 points: 10 points into capacity 0 reserve 64, and
  // 100 points into capacity 64 reserve 128.
  if (n > vb.capacity || vb.capacity == 0) {
    const size_t capacity = std::max<size_t>({n, size_t{2} * vb.capacity, 64});
    growAttribute(program_, vb.positionBuffer, "aPos", positions.data(), n, capacity);
    growAttribute(program_, vb.texCoordBuffer, "aTexCoord", texCoords.data(), n, capacity);
    vb.capacity = static_cast<uint32_t>(capacity);
  } else {
    // Points before `firstChanged` must already match what the buffers hold, because only the tail
    // is written.
    patchAttribute(vb.positionBuffer, positions.data(), firstChanged, n);
    patchAttribute(vb.texCoordBuffer, texCoords.data(), firstChanged, n);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::updateVertexData gl error " + std::to_string(err);
  return true;
}

bool COvGraphicsDrawGL::setVertexData(OvVertexBuffer& vb, const std::vector<float>& positions,
                                      const std::vector<float>& texCoords) {
  // Reads pairs of floats as points, so a trailing odd float is dropped: {1, 2, 3, 4, 5} gives two
  // points.
  std::vector<OvPoint> pos(positions.size() / 2), tex(texCoords.size() / 2);
  for (size_t i = 0; i < pos.size(); ++i) pos[i] = {positions[2 * i], positions[2 * i + 1]};
  for (size_t i = 0; i < tex.size(); ++i) tex[i] = {texCoords[2 * i], texCoords[2 * i + 1]};
  return setVertexData(vb, pos, tex);
}

void COvGraphicsDrawGL::destroyVertexData(OvVertexBuffer& vb) {
  if (vb.vertexArray != 0) glDeleteVertexArrays(1, &vb.vertexArray);
  const GLuint buffers[3] = {vb.positionBuffer, vb.texCoordBuffer, vb.spareBuffer};
  // GL ignores zero names, so buffers that were never created pass through without effect.
  glDeleteBuffers(3, buffers);
  vb.vertexArray = vb.positionBuffer = vb.texCoordBuffer = vb.spareBuffer = 0;
  vb.capacity = 0;
}

// ---- draw calls ----

void COvGraphicsDrawGL::beginCall(const OvVertexBuffer& vb) {
  // The program must be current before its uniforms are set.
  glUseProgram(program_);
  // Binding the vertex array restores the attribute pointers recorded by the set and update calls.
  glBindVertexArray(vb.vertexArray);
}

// Logs any GL error raised since the last check, including errors from the uniform writes, then
// unbinds the vertex array.
void COvGraphicsDrawGL::endCall(const char* errorText) {
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << errorText + std::to_string(err);
  glBindVertexArray(0);
}

void COvGraphicsDrawGL::setStrokeUniforms(const float* color, float strokeMult, const float* matrix) {
  setUniform1i(program_, "type", kUniformStroke);
  // Inner and outer color are set to the same value, so a stroke is drawn in one flat color.
  setUniform4fv(program_, "innerColor", color);
  setUniform4fv(program_, "outerColor", color);
  setUniformMat4(program_, "rotMat", matrix);
  setUniform1f(program_, "strokeMult", strokeMult);
}

void COvGraphicsDrawGL::drawVertexData(const OvVertexBuffer& vb, const float* color, int count,
                                       uint32_t width, const float* matrix) {
  beginCall(vb);
  setStrokeUniforms(color, strokeMultiplier(width), matrix);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
  endCall("COvGraphicsDrawGL::drawVertexData glDrawArrays gl error ");
}

void COvGraphicsDrawGL::drawVertexDataRange(const OvVertexBuffer& vb, const float* color, int first, int count,
                                            uint32_t width, const float* matrix) {
  // A strip needs at least three vertices to form a triangle. Shorter or negative ranges draw
  // nothing.
  if (first < 0 || count < 3) return;
  beginCall(vb);
  setStrokeUniforms(color, strokeMultiplier(width), matrix);
  glDrawArrays(GL_TRIANGLE_STRIP, first, count);
  endCall("COvGraphicsDrawGL::drawVertexDataRange glDrawArrays gl error ");
}

void COvGraphicsDrawGL::drawVertexDataArrow(const OvVertexBuffer& vb, const float* color, int count,
                                            uint32_t width, const float* matrix) {
  beginCall(vb);
  setStrokeUniforms(color, strokeMultiplier(width), matrix);
  // The first three vertices form the arrowhead as one triangle, and any vertices after them are
  // drawn as the shaft strip.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  if (count > 3) glDrawArrays(GL_TRIANGLE_STRIP, 3, count - 3);
  endCall("COvGraphicsDrawGL::drawVertexDataArrow glDrawArrays gl error ");
}

void COvGraphicsDrawGL::drawVertexData(const OvVertexBuffer& vb, const float* strokeColor, int strokeCount,
                                       uint32_t width, const float* fillColor, int fillCount,
                                       OvFillType fillType, const float* matrix) {
  beginCall(vb);
  switch (fillType) {
    // The fill strip occupies vertices 0 to fillCount-1, and the stroke strip follows at
    // fillCount. The fill is drawn first at multiplier 1, so the border lies over it.
    case kOvFillColorBorder:
      setStrokeUniforms(fillColor, 1.0f, matrix);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, fillCount);
      setStrokeUniforms(strokeColor, strokeMultiplier(width), matrix);
      glDrawArrays(GL_TRIANGLE_STRIP, fillCount, strokeCount);
      break;
    case kOvFillColor:
      setStrokeUniforms(fillColor, 1.0f, matrix);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, fillCount);
      glDrawArrays(GL_TRIANGLE_STRIP, fillCount, strokeCount);
      break;
    case kOvFillNone:
      setStrokeUniforms(strokeColor, strokeMultiplier(width), matrix);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, strokeCount);
      break;
    // Any other fill type draws nothing, but `endCall` still runs its error check.
    default:
      break;
  }
  endCall("COvGraphicsDrawGL::drawVertexData(fill) glDrawArrays gl error ");
}

void COvGraphicsDrawGL::drawVertexDataSegments(const OvVertexBuffer& vb, const float* color, int,
                                               uint32_t width, const std::vector<size_t>& segments) {
  beginCall(vb);
  setStrokeUniforms(color, strokeMultiplier(width), nullptr);
  // Reads (first, count) pairs, ignoring an odd final entry. {0, 4, 10, 6} draws vertices 0 to 3
  // and 10 to 15 as two strips.
  for (size_t i = 0; i + 1 < segments.size(); i += 2)
    glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(segments[i]), static_cast<GLsizei>(segments[i + 1]));
  endCall("COvGraphicsDrawGL::drawVertexData glDrawArrays gl error ");
}

// The fill vertices arrive in strip order (p0, pn-1, p1, pn-2, ...); the stencil fan must walk the
// outline, so it is drawn through indices that put the points back in outline order.
void COvGraphicsDrawGL::drawFan(int count) {
  if (count < 3) return;
  const auto n = static_cast<GLuint>(count);
  std::vector<GLuint> outline(n);
  // For n = 5 the indices are 0, 2, 4, 3, 1. Strip slots 0 to 4 hold p0, p4, p1, p3, p2, so the
  // fan visits p0 to p4 in outline order.
  for (GLuint j = 0; j < n; ++j) outline[j] = (2 * j < n) ? 2 * j : 2 * (n - 1 - j) + 1;
  glDrawElements(GL_TRIANGLE_FAN, count, GL_UNSIGNED_INT, outline.data());
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::oneRoundDraw glDrawArrays gl error " + std::to_string(err);
}

void COvGraphicsDrawGL::drawVertexDataPolygon(const OvVertexBuffer& vb, bool closed, const float* strokeColor,
                                              int strokeCount, uint32_t width, const float* fillColor,
                                              int fillCount, OvFillType fillType, const float* matrix) {
  beginCall(vb);
  setUniform1i(program_, "type", kUniformFlat);
  setUniformMat4(program_, "rotMat", matrix);
  const char* errorText = "COvGraphicsDrawGL::oneRoundDraw glDrawArrays gl error ";
  // This is an even-odd fill: a pixel covered by an odd number of fan triangles ends with bit 0x80
  // set.
  if (closed && (fillType == kOvFillColor || fillType == kOvFillColorBorder)) {
    setUniform4fv(program_, "innerColor", fillColor);
    // Pass 1: flip the parity bit (0x80) for every fan triangle covering a pixel.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0x80);
    // Only pixels whose low seven stencil bits are zero are counted, and only bit 0x80 is written
    // by GL_INVERT.
    glStencilFunc(GL_EQUAL, 0, 0x7F);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
    drawFan(fillCount);
    // Pass 2: paint where the parity bit is set, clearing it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0x80);
    // Comparing all eight bits paints only where the parity bit is set and the low bits are zero.
    // Zeroing through write mask 0x80 clears just that bit, leaving the stencil as it was before
    // pass 1.
    glStencilFunc(GL_EQUAL, 0x80, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
    drawFan(fillCount);
    // Leaves the stencil state as later draws expect it: bits 0x7F writable, and drawing allowed
    // only where they are zero.
    glStencilMask(0x7F);
    glStencilFunc(GL_EQUAL, 0, 0x7F);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (fillType == kOvFillColorBorder) {
      setUniform4fv(program_, "innerColor", strokeColor);
      glDrawArrays(GL_TRIANGLE_STRIP, fillCount, strokeCount);
    }
  } else if (!closed || fillType == kOvFillNone) {
    setUniform4fv(program_, "innerColor", strokeColor);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, strokeCount);
  }
  (void)width;
  endCall(errorText);
}

// ---- textures ----

bool COvGraphicsDrawGL::createTexture(OvVertexBuffer& vb, int, int) {
  if (vb.texture == 0) glGenTextures(1, &vb.texture);
  return true;
}

bool COvGraphicsDrawGL::setTextureData(OvVertexBuffer& vb, int w, int h, uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, vb.texture);
  texParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return true;
}

bool COvGraphicsDrawGL::setTextureSubData(OvVertexBuffer& vb, int x, int y, int w, int h, uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, vb.texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return true;
}

bool COvGraphicsDrawGL::setTextureData(OvVertexBuffer& dst, OvVertexBuffer& src) {
  dst.texture = src.texture;
  glBindTexture(GL_TEXTURE_2D, dst.texture);
  texParameters();
  return true;
}

void COvGraphicsDrawGL::drawImgTexture(const OvVertexBuffer& vb, int count, const float* matrix) {
  // The image shader is loaded once. A failed load is remembered, so every later call takes the
  // board-program path below.
  if (!imageShaderTried_) {
    imageShaderTried_ = true;
    imageShader_ = OvGLShader::loadEs3(ovshader::kImageVertexEs3, ovshader::kLayerFragmentEs3);
  }
  if (imageShader_ != nullptr) {
    // The same picture as the board program's image path: the texel, through the matrices that
    // program holds.
    float transform[16];
    // Copies the board program's current `transform` value, so the image shader draws with the
    // same projection.
    glGetUniformfv(program_, glGetUniformLocation(program_, "transform"), transform);
    const GLuint program = imageShader_->getShaderProgram();
    glUseProgram(program);
    glBindVertexArray(vb.vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, vb.texture);
    setUniform1i(program, "tex", 0);
    setUniformMat4(program, "transform", transform);
    setUniformMat4(program, "rotMat", matrix);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    endCall("COvGraphicsDrawGL::drawImgTexture glDrawArrays gl error ");
    // Makes the board program current again, as the other calls expect after this one returns.
    glUseProgram(program_);
    return;
  }
  // Draws through the board program's image path with a white inner color.
  static const float kWhite[4] = {1, 1, 1, 1};
  beginCall(vb);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, vb.texture);
  setUniform1i(program_, "tex", 0);
  setUniform4fv(program_, "innerColor", kWhite);
  setUniform1i(program_, "type", kUniformImage);
  setUniformMat4(program_, "rotMat", matrix);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
  endCall("COvGraphicsDrawGL::drawImgTexture glDrawArrays gl error ");
}

void COvGraphicsDrawGL::drawTexture(const OvVertexBuffer& vb, int count, const float* color, const float* matrix) {
  beginCall(vb);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, vb.texture);
  setUniform1i(program_, "tex", 0);
  setUniform4fv(program_, "innerColor", color);
  setUniform1i(program_, "type", kUniformTinted);
  setUniformMat4(program_, "rotMat", matrix);
  // The data is drawn as separate triangles, so `count` should be a multiple of 3.
  glDrawArrays(GL_TRIANGLES, 0, count);
  endCall("COvGraphicsDrawGL::drawTexture glDrawArrays gl error ");
}

void COvGraphicsDrawGL::destroyTexture(OvVertexBuffer& vb) {
  if (vb.texture != 0) glDeleteTextures(1, &vb.texture);
  vb.texture = 0;
}

// ---- render to texture ----

bool COvGraphicsDrawGL::sizeFitsRenderbuffer(uint64_t w, uint64_t h) const {
  GLint maxSize = 0;
  // The size is checked against the driver's renderbuffer limit. Zero in either dimension is
  // refused, and the 64-bit parameters let callers pass unsigned sizes without sign trouble.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  return w > 0 && h > 0 && w <= static_cast<uint64_t>(maxSize) && h <= static_cast<uint64_t>(maxSize);
}

bool COvGraphicsDrawGL::createRenderTexture(OvVertexBuffer& vb, int w, int h, OvTexDrawCtx& ctx) {
  if (w <= 0 || h <= 0 || !sizeFitsRenderbuffer(static_cast<uint64_t>(w), static_cast<uint64_t>(h))) {
    ORVANE_LOG_THIS(LS_ERROR) << "createRenderTexture size out of range " + std::to_string(w) + "x" + std::to_string(h);
    return false;
  }
  // The same target again: keep its storage, only clear it below.
  const bool reuse = vb.texture != 0 && ctx.framebuffer != 0 && ctx.width == w && ctx.height == h &&
                     (!multisample_ || ctx.msaaFramebuffer != 0);
  if (reuse) {
    glBindFramebuffer(GL_FRAMEBUFFER, multisample_ ? ctx.msaaFramebuffer : ctx.framebuffer);
    return beginTextureTarget(w, h, ctx);
  }
  // The size is zeroed before rebuilding, so if any step below fails `updateRenderTexture` refuses
  // this context.
  ctx.width = ctx.height = 0;
  if (vb.texture == 0) glGenTextures(1, &vb.texture);
  glBindTexture(GL_TEXTURE_2D, vb.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Null data allocates the w × h storage without filling it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (ctx.framebuffer == 0) glGenFramebuffers(1, &ctx.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, ctx.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, vb.texture, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ORVANE_LOG_THIS(LS_ERROR) << "createRenderTexture checkFramebufferStatus " + std::to_string(status);
    return false;
  }
  // When multisampling, draws go to a 4-sample renderbuffer of the same size, and the blits in
  // `executeTextureDraw` and `updateRenderTexture` resolve it into the texture.
  if (multisample_) {
    if (ctx.msaaRenderbuffer == 0) glGenRenderbuffers(1, &ctx.msaaRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, ctx.msaaRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kMsaaSamples, GL_RGBA8, w, h);
    if (ctx.msaaFramebuffer == 0) glGenFramebuffers(1, &ctx.msaaFramebuffer);
    // This leaves the multisample framebuffer bound, so `beginTextureTarget` clears and targets it
    // rather than the texture.
    glBindFramebuffer(GL_FRAMEBUFFER, ctx.msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ctx.msaaRenderbuffer);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      ORVANE_LOG_THIS(LS_ERROR) << "createRenderTexture checkFramebufferStatus(msaa) " + std::to_string(status);
      return false;
    }
  }
  ctx.width = w;
  ctx.height = h;
  return beginTextureTarget(w, h, ctx);
}

// Makes the bound render-to-texture target current: empty, w x h, replacing blend.
bool COvGraphicsDrawGL::beginTextureTarget(int w, int h, OvTexDrawCtx& ctx) {
  const GLenum attachment = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &attachment);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Replacing rather than blending writes each fragment's color and alpha into the texture
  // unchanged.
  glBlendFunc(GL_ONE, GL_ZERO);
  // Loads the context's own matrices, which replace whatever the on-screen pass had set.
  setTransform(ctx.transform, ctx.viewTrans);
  useProgram();
  return true;
}

void COvGraphicsDrawGL::executeTextureDraw(OvTexDrawCtx& ctx, const OvVertexBuffer& vb, const float* color,
                                           int count, uint32_t width, const float* matrix) {
  // Draws into whichever framebuffer `createRenderTexture` left bound.
  drawVertexData(vb, color, count, width, matrix);
  if (multisample_ && ctx.msaaFramebuffer != 0) {
    GLint vp[4] = {0, 0, 0, 0};
    // The viewport still holds the w × h set by `beginTextureTarget`, so the blit covers the whole
    // target.
    glGetIntegerv(GL_VIEWPORT, vp);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ctx.msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ctx.framebuffer);
    glBlitFramebuffer(0, 0, vp[2], vp[3], 0, 0, vp[2], vp[3], GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Ends with the default framebuffer bound, so the next on-screen draw does not land in the
  // texture.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool COvGraphicsDrawGL::updateRenderTexture(OvTexDrawCtx& ctx, const OvVertexBuffer& vb, const float* color,
                                            uint32_t width, const float* matrix, const OvTextureUpdate& update) {
  // Requires a context that `createRenderTexture` completed. A rebuild that failed leaves its size
  // at 0.
  if (ctx.framebuffer == 0 || ctx.width <= 0 || ctx.height <= 0 || (multisample_ && ctx.msaaFramebuffer == 0))
    return false;
  glBindFramebuffer(GL_FRAMEBUFFER, multisample_ ? ctx.msaaFramebuffer : ctx.framebuffer);
  const GLenum attachment = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &attachment);
  glViewport(0, 0, ctx.width, ctx.height);
  glBlendFunc(GL_ONE, GL_ZERO);
  setTransform(ctx.transform, ctx.viewTrans);
  useProgram();
  // Clears only the restore rectangle, then redraws the listed ranges inside it while the scissor
  // is still on.
  if (!update.restore.empty()) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(update.restore.x, update.restore.y, update.restore.w, update.restore.h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const auto& [first, count] : update.redraw) drawVertexDataRange(vb, color, first, count, width, matrix);
  }
  glDisable(GL_SCISSOR_TEST);
  // The appended range is drawn with the scissor off. A count below 3 draws nothing.
  drawVertexDataRange(vb, color, update.appendFirst, update.appendCount, width, matrix);
  // Only the changed rectangle is resolved into the texture, not the whole target.
  if (multisample_ && !update.resolve.empty()) {
    const OvPixelRect& r = update.resolve;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ctx.msaaFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ctx.framebuffer);
    glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void COvGraphicsDrawGL::teardownTextureDraw(OvTexDrawCtx& ctx) {
  // The texture itself belongs to the vertex buffer and is left for `destroyTexture`.
  if (ctx.framebuffer != 0) glDeleteFramebuffers(1, &ctx.framebuffer);
  if (ctx.msaaFramebuffer != 0) glDeleteFramebuffers(1, &ctx.msaaFramebuffer);
  if (ctx.msaaRenderbuffer != 0) glDeleteRenderbuffers(1, &ctx.msaaRenderbuffer);
  ctx.framebuffer = ctx.msaaFramebuffer = ctx.msaaRenderbuffer = 0;
  ctx.width = ctx.height = 0;
}

// ---- off-screen target ----

void COvGraphicsDrawGL::setupOsr(uint32_t w, uint32_t h) {
  // A size over the renderbuffer limit is logged and leaves the existing target unchanged.
  if (!sizeFitsRenderbuffer(w, h)) {
    ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::setupOsr size out of range " + std::to_string(w) + "x" +
                     std::to_string(h);
    return;
  }
  const auto gw = static_cast<GLsizei>(w), gh = static_cast<GLsizei>(h);
  if (osrFramebuffer_ == 0) glGenFramebuffers(1, &osrFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, osrFramebuffer_);
  // The color and depth-stencil renderbuffers are generated together, so the first name stands for
  // both.
  if (osrRenderbuffers_[0] == 0) glGenRenderbuffers(2, osrRenderbuffers_);
  glBindRenderbuffer(GL_RENDERBUFFER, osrRenderbuffers_[0]);
  // Storage is reallocated on every call, so calling again with a new size resizes the target.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, gw, gh);
  glBindRenderbuffer(GL_RENDERBUFFER, osrRenderbuffers_[1]);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, gw, gh);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, osrRenderbuffers_[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, osrRenderbuffers_[1]);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // A framebuffer that is not complete is only logged, and setup continues.
  if (status != GL_FRAMEBUFFER_COMPLETE)
    ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::setupOsr glCheckFramebufferStatus " + std::to_string(status);
  if (multisample_) {
    if (osrMsaaFramebuffer_ == 0) glGenFramebuffers(1, &osrMsaaFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, osrMsaaFramebuffer_);
    if (osrMsaaRenderbuffers_[0] == 0) glGenRenderbuffers(2, osrMsaaRenderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, osrMsaaRenderbuffers_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kMsaaSamples, GL_RGBA8, gw, gh);
    glBindRenderbuffer(GL_RENDERBUFFER, osrMsaaRenderbuffers_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kMsaaSamples, GL_DEPTH24_STENCIL8, gw, gh);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, osrMsaaRenderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, osrMsaaRenderbuffers_[1]);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
      ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::setupOsr glCheckFramebufferStatus(MSAA) " + std::to_string(status);
  }
}

int COvGraphicsDrawGL::readOsrBuf(uint8_t* out, uint32_t w, uint32_t h, OvRectRgnInt rgn) {
  // The region must lie inside the w x h target, which must fit a renderbuffer.
  if (out == nullptr || !sizeFitsRenderbuffer(w, h) || rgn.left < 0 || rgn.top < 0 || rgn.left >= rgn.right ||
      rgn.top >= rgn.bottom || static_cast<uint32_t>(rgn.right) > w || static_cast<uint32_t>(rgn.bottom) > h) {
    ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::readOsrBuf gl error " + std::to_string(GL_INVALID_VALUE);
    return GL_INVALID_VALUE;
  }
  const auto gw = static_cast<GLint>(w), gh = static_cast<GLint>(h);
  // The whole multisampled target is resolved into the single-sample one first, and reading then
  // switches to the resolved copy.
  if (multisample_ && osrMsaaFramebuffer_ != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, osrMsaaFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, osrFramebuffer_);
    glBlitFramebuffer(0, 0, gw, gh, 0, 0, gw, gh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, osrFramebuffer_);
  }
  // A pack alignment of 1 packs rows tightly, so `out` must hold (right - left) × (bottom - top) ×
  // 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL rows count from the bottom: for h = 100 and a region with top 10 and bottom 30, reading
  // starts at row 70 and takes 20 rows.
  glReadPixels(rgn.left, gh - rgn.bottom, rgn.right - rgn.left, rgn.bottom - rgn.top, GL_RGBA, GL_UNSIGNED_BYTE,
               out);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) ORVANE_LOG_THIS(LS_ERROR) << "COvGraphicsDrawGL::readOsrBuf gl error " + std::to_string(err);
  // Returns 0 (GL_NO_ERROR) on success, or otherwise the GL error code.
  return static_cast<int>(err);
}

void COvGraphicsDrawGL::teardownOsr() {
  // Unbinds first so none of the objects about to be deleted is still the bound framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (osrRenderbuffers_[0] != 0) glDeleteRenderbuffers(2, osrRenderbuffers_);
  if (osrMsaaRenderbuffers_[0] != 0) glDeleteRenderbuffers(2, osrMsaaRenderbuffers_);
  if (osrFramebuffer_ != 0) glDeleteFramebuffers(1, &osrFramebuffer_);
  if (osrMsaaFramebuffer_ != 0) glDeleteFramebuffers(1, &osrMsaaFramebuffer_);
  osrRenderbuffers_[0] = osrRenderbuffers_[1] = 0;
  osrMsaaRenderbuffers_[0] = osrMsaaRenderbuffers_[1] = 0;
  osrFramebuffer_ = osrMsaaFramebuffer_ = 0;
}
