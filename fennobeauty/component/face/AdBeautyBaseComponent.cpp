/*
 * Draws a mesh built from face landmarks. setTables fixes which landmark indices become vertices
 * and which triangles join them, and setFacePoints supplies one point list per face. draw turns
 * each usable face's points into clip-space positions and texture coordinates, builds 16-bit
 * indices and issues an indexed draw. Positions and texture coordinates come from the same texels,
 * so the mesh samples the frame on unit 0 at the place it covers. Vertex buffers are reused while
 * the float count stays the same; subclasses choose the fragment shader through buildPipeline and
 * may scale the factor.
 */
#include "component/face/AdBeautyBaseComponent.h"

#include <algorithm>

#include "Engine.h"
#include "Logging.h"
#include "component/Shaders.h"

namespace FennoBeauty {

void AdBeautyBaseComponent::setTables(std::vector<std::pair<const int32_t*, int32_t>> lists,
                                      const int32_t* triangles, int32_t count) {
  int32_t next = 0;
  // Vertices are numbered in list order: lists of lengths 3 and 2 give vertices 0–2 and 3–4. A
  // landmark in two lists keeps the later number, and each call appends to what is already stored.
  for (const auto& [list, length] : lists) {
    mLandmarkLists.push_back(list);
    mLandmarkCounts.push_back(length);
    for (int32_t i = 0; i < length; ++i) mVertexOfLandmark[list[i]] = next + i;
    next += length;
  }
  mTriangles = triangles;
  mTriangleIndexCount = count;
}

size_t AdBeautyBaseComponent::requiredPointFloats() const {
  int32_t highest = -1;
  for (size_t j = 0; j < mLandmarkLists.size(); ++j) {
    for (int32_t i = 0; i < mLandmarkCounts[j]; ++i) highest = std::max(highest, mLandmarkLists[j][i]);
  }
  // A highest landmark of 105 needs 212 floats; with no lists highest stays -1 and 0 floats are
  // needed.
  return static_cast<size_t>(highest + 1) * 2;
}

void AdBeautyBaseComponent::buildPipeline(const char* fragment, const char* name) {
  if (!mEngine || !mEngine->getDevice()) return;
  RHIRenderPipelineDescriptor desc;
  desc.vertex = Shaders::kTransVertexShader;
  desc.fragment = fragment;
  shared_ref<RHIRenderPipelineState> state = mEngine->getDevice()->newRenderPipelineStateWithDescriptor(desc);
  if (!state) {
    FB_LOGE("[%p] %s onEngine() failed with null PipelineState!", static_cast<void*>(this), name);
    return;
  }
  setRenderPipelineState(state);
}

void AdBeautyBaseComponent::setFactor(bool on, float strength) {
  mFactorOn = on;
  mFactor = strength;
  // The uniform gets the scaled value while mFactor keeps the raw strength.
  setUniform(UniformUnit("factor", strength * factorScale(), 0, 1));
}

void AdBeautyBaseComponent::getVertexCoord(const int32_t* landmarks, int32_t count, std::vector<float>& out,
                                           int32_t face) {
  const std::vector<float>& points = mFacePoints[static_cast<size_t>(face)];
  const auto w = static_cast<float>(mTexWidth), h = static_cast<float>(mTexHeight);
  for (int32_t i = 0; i < count; ++i) {
    const size_t k = static_cast<size_t>(landmarks[i]) * 2;
    // Texels to clip space with y flipped: on a 720-wide frame x 360 maps to 0, and y 0 maps to 1.
    out.push_back(2.0f * points[k] / w - 1.0f);
    out.push_back(1.0f - 2.0f * points[k + 1] / h);
  }
}

void AdBeautyBaseComponent::getTextureCoord(const int32_t* landmarks, int32_t count, std::vector<float>& out,
                                            int32_t face) {
  const std::vector<float>& points = mFacePoints[static_cast<size_t>(face)];
  const auto w = static_cast<float>(mTexWidth), h = static_cast<float>(mTexHeight);
  for (int32_t i = 0; i < count; ++i) {
    const size_t k = static_cast<size_t>(landmarks[i]) * 2;
    // Texture coordinates are the same points divided by the frame size, with no flip.
    out.push_back(points[k] / w);
    out.push_back(points[k + 1] / h);
  }
}

shared_ref<RHIVertexBuffer> AdBeautyBaseComponent::upload(shared_ref<RHIVertexBuffer>& buffer,
                                                          std::vector<float>& coords, const char* attribute,
                                                          int32_t location) {
  const auto bytes = static_cast<uint32_t>(coords.size() * sizeof(float));
  // The buffer is reused when its byte count divided by four equals the float count; otherwise a
  // new buffer of two-float vertices (stride 8) is created and stored back into buffer.
  if (buffer && buffer->getBufferDescriptor().vertexByteCount / 4 == coords.size()) {
    buffer->replaceRegionWithBytes(coords.data(), static_cast<int>(bytes), kDynamicDraw, 0);
    return buffer;
  }
  if (!mEngine || !mEngine->getDevice()) return nullptr;
  RHIVertexAttribute layout;
  layout.name = attribute;
  layout.size = 2;
  layout.location = location;
  RHIVertexBufferDescriptor desc;
  desc.format = RHIVertexFormat({layout});
  desc.format.setStride(8);
  desc.vertexBytes = coords.data();
  desc.vertexByteCount = bytes;
  desc.vertexUsage = kDynamicDraw;
  buffer = mEngine->getDevice()->newVextexBufferWithDescriptor(desc);
  return buffer;
}

shared_ref<RHIVertexBuffer> AdBeautyBaseComponent::geneVertexCoord(std::vector<float>& coords) {
  return upload(mPositionBuffer, coords, "a_position", 0);
}

shared_ref<RHIVertexBuffer> AdBeautyBaseComponent::geneTextureCoord(std::vector<float>& coords) {
  return upload(mTexCoordBuffer, coords, "a_texcoord", 1);
}

void AdBeautyBaseComponent::draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) {
  void* self = this;
  shared_ref<RHITexture2D>& frame = getTexture(0);
  if (!frame || !target) return;
  mTexWidth = static_cast<int32_t>(frame->getDescriptor().width);
  mTexHeight = static_cast<int32_t>(frame->getDescriptor().height);
  // Sizes are read from the frame on each draw, since the point coordinates are in its texels.
  if (mTexWidth == 0 || mTexHeight == 0) return;
  const size_t needed = requiredPointFloats();
  std::vector<int32_t> faces;
  for (size_t f = 0; f < mFacePoints.size(); ++f) {
    // A short list skips only that face, so the other faces still draw.
    if (mFacePoints[f].size() < needed) {
      FB_LOGE("[%p] adbeautyComponent face %zu has %zu point values, %zu needed", self, f, mFacePoints[f].size(),
              needed);
      continue;
    }
    faces.push_back(static_cast<int32_t>(f));
  }
  if (faces.empty()) return;
  mLastVertices.clear();
  mLastTexCoords.clear();
  for (int32_t face : faces) {
    for (size_t j = 0; j < mLandmarkLists.size(); ++j) {
      getVertexCoord(mLandmarkLists[j], mLandmarkCounts[j], mLastVertices, face);
      getTextureCoord(mLandmarkLists[j], mLandmarkCounts[j], mLastTexCoords, face);
    }
  }
  std::vector<uint16_t> indices;
  // Each face's vertices follow the previous face's, so indices of the kept face at position f are
  // shifted by f times the landmark count; e.g. with 50 landmarks the second kept face starts at
  // 50.
  const auto perFace = static_cast<int32_t>(mVertexOfLandmark.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    for (int32_t i = 0; i < mTriangleIndexCount; ++i) {
      auto it = mVertexOfLandmark.find(mTriangles[i]);
      // A triangle naming an unlisted landmark stops the whole draw before anything is uploaded.
      if (it == mVertexOfLandmark.end()) {
        FB_LOGE("[%p] adbeautyComponent draw failed with %d error IndexMap!", self, mTriangles[i]);
        return;
      }
      indices.push_back(static_cast<uint16_t>(it->second + static_cast<int32_t>(f) * perFace));
    }
  }
  shared_ref<RHIVertexBuffer> positions = geneVertexCoord(mLastVertices);
  shared_ref<RHIVertexBuffer> texcoords = geneTextureCoord(mLastTexCoords);
  if (!positions || !texcoords) return;
  // The indexed draw binds its second buffer first: positions, then texture coordinates.
  SpriteComponent::SetVerTexCord(texcoords, positions, indices);
  // Draws without clearing, so the mesh lands over whatever target already holds.
  draw_indices(target, mvp);
}

}  // namespace FennoBeauty
