#pragma once
// Local transform of a scene node with a cached matrix; set and translate operations mark the
// cache dirty, getMat4 rebuilds it.
#include <cstdint>
#include <memory>

#include "math/Mat4.h"

namespace FennoBeauty {

class Transform {
 public:
  Transform() = default;
  Transform(const Transform& other);
  Transform& operator=(const Transform& other);
  ~Transform() = default;

  void setTranslation(float x, float y, float z);
  void setTranslation(const Vec3& t) { setTranslation(t.x, t.y, t.z); }
  void translate(float x, float y, float z);
  void setScale(float x, float y, float z);
  void setScale(const Vec3& s) { setScale(s.x, s.y, s.z); }
  void scale(float x, float y, float z) { mScale = Vec3(mScale.x * x, mScale.y * y, mScale.z * z); }
  void rotate(const Vec3& axis, float angle);
  void setIdentity();

  const Vec3& getTranslation() const { return mTranslation; }
  const Vec3& getScale() const { return mScale; }
  const Mat4& getMat4();
  const Mat4& getMat4(uint32_t width, uint32_t height);

 private:
  const Mat4& build(bool aspect, uint32_t width, uint32_t height);

  Vec3 mTranslation;
  Vec3 mScale{1, 1, 1};
  std::unique_ptr<Vec3> mRotationAxis;
  Vec3 mPivot;
  float mRotationAngle = 0;
  Vec3 mOffset;
  Vec3 mBaseScale{1, 1, 1};
  Mat4 mMatrix;
  bool mDirty = false;
};

}  // namespace FennoBeauty
