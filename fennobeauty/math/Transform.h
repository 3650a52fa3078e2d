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

  // Set and translate operations replace or add to the translation or scale and mark the matrix
  // dirty; the scale operations multiply the scale and, like rotate, leave the flag alone, so they
  // reach getMat4 with the next set or translate.
  void setTranslation(float x, float y, float z);
  void setTranslation(const Vec3& t) { setTranslation(t.x, t.y, t.z); }
  void setTranslationX(float x) { setTranslation(x, mTranslation.y, mTranslation.z); }
  void setTranslationY(float y) { setTranslation(mTranslation.x, y, mTranslation.z); }
  void setTranslationZ(float z) { setTranslation(mTranslation.x, mTranslation.y, z); }
  void translate(float x, float y, float z);
  void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
  void translateX(float x) { translate(x, 0, 0); }
  void translateY(float y) { translate(0, y, 0); }
  void translateZ(float z) { translate(0, 0, z); }
  void setScale(float s) { setScale(s, s, s); }
  void setScale(float x, float y, float z);
  void setScale(const Vec3& s) { setScale(s.x, s.y, s.z); }
  void setScaleX(float x) { setScale(x, mScale.y, mScale.z); }
  void setScaleY(float y) { setScale(mScale.x, y, mScale.z); }
  void setScaleZ(float z) { setScale(mScale.x, mScale.y, z); }
  void scale(float s) { scale(s, s, s); }
  void scale(float x, float y, float z) { mScale = Vec3(mScale.x * x, mScale.y * y, mScale.z * z); }
  void scale(const Vec3& s) { scale(s.x, s.y, s.z); }
  void scaleX(float x) { scale(x, 1, 1); }
  void scaleY(float y) { scale(1, y, 1); }
  void scaleZ(float z) { scale(1, 1, z); }
  void rotate(const Vec3& axis, float angle);
  void setIdentity();
  // A new transform: no translation, unit scale, no rotation.
  static Transform identity() { return Transform(); }

  const Vec3& getTranslation() const { return mTranslation; }
  void getTranslation(Vec3* dst) const { *dst = mTranslation; }
  float getTranslationX() const { return mTranslation.x; }
  float getTranslationY() const { return mTranslation.y; }
  float getTranslationZ() const { return mTranslation.z; }
  const Vec3& getScale() const { return mScale; }
  void getScale(Vec3* dst) const { *dst = mScale; }
  float getScaleX() const { return mScale.x; }
  float getScaleY() const { return mScale.y; }
  float getScaleZ() const { return mScale.z; }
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
