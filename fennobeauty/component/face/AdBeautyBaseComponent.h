#pragma once
// Base of the face-landmark steps: turns a face's landmark points (x0, y0, x1, y1, ... in texels of
// the frame on unit 0) into a triangle mesh over the frame and draws it into the target without
// clearing it. A face whose point list is too short for the component's landmarks is skipped.
#include <string>
#include <unordered_map>
#include <vector>

#include "component/RenderComponent.h"

namespace FennoBeauty {

class AdBeautyBaseComponent : public SpriteComponent {
  FB_DECLARE_CLASS(AdBeautyBaseComponent, SpriteComponent)

 public:
  AdBeautyBaseComponent() { mVertexOfLandmark.max_load_factor(1.0f); }
  ~AdBeautyBaseComponent() override = default;

  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override;
  virtual void getVertexCoord(const int32_t* landmarks, int32_t count, std::vector<float>& out, int32_t face);
  virtual void getTextureCoord(const int32_t* landmarks, int32_t count, std::vector<float>& out, int32_t face);
  shared_ref<RHIVertexBuffer> geneVertexCoord(std::vector<float>& coords);
  shared_ref<RHIVertexBuffer> geneTextureCoord(std::vector<float>& coords);

  void setFacePoints(const std::vector<std::vector<float>>& points) { mFacePoints = points; }
  // Stores the switch and strength and uploads "factor" (scaled for some features).
  virtual void setFactor(bool on, float strength);
  float getFactor() const { return mFactor; }
  bool isFactorOn() const { return mFactorOn; }
  // Floats a face's point list needs to hold every landmark of this component.
  size_t requiredPointFloats() const;
  // Mesh of the last draw, for inspection.
  const std::vector<float>& lastVertices() const { return mLastVertices; }
  const std::vector<float>& lastTexCoords() const { return mLastTexCoords; }
  const std::vector<uint16_t>& lastIndices() const { return mIndices; }

 protected:
  // Fills the landmark lists, the landmark-to-vertex map and the triangle table.
  void setTables(std::vector<std::pair<const int32_t*, int32_t>> lists, const int32_t* triangles, int32_t count);
  void buildPipeline(const char* fragment, const char* name);
  virtual float factorScale() const { return 1.0f; }
  shared_ref<RHIVertexBuffer> upload(shared_ref<RHIVertexBuffer>& buffer, std::vector<float>& coords,
                                     const char* attribute, int32_t location);

  int32_t mTexHeight = 0;
  int32_t mTexWidth = 0;
  float mFactor = 0;
  bool mFactorOn = false;
  std::vector<std::vector<float>> mFacePoints;
  std::vector<const int32_t*> mLandmarkLists;
  std::vector<int32_t> mLandmarkCounts;
  const int32_t* mTriangles = nullptr;
  int32_t mTriangleIndexCount = 0;
  std::unordered_map<int32_t, int32_t> mVertexOfLandmark;
  shared_ref<RHIVertexBuffer> mTexCoordBuffer;
  shared_ref<RHIVertexBuffer> mPositionBuffer;
  std::vector<float> mLastVertices;
  std::vector<float> mLastTexCoords;
};

}  // namespace FennoBeauty
