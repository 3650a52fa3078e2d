#pragma once
// Local transform of a scene node with a cached matrix. Every operation that changes a field marks
// the cache dirty; the cache also remembers which getMat4 form (and, for the sized form, which
// size) built it, so each form answers its own matrix.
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

  // Set and translate operations replace or add to the translation or scale; the scale operations
  // multiply the scale; rotate stores axis and angle. Each marks the matrix dirty.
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
  void scale(float x, float y, float z) { setScale(mScale.x * x, mScale.y * y, mScale.z * z); }
  void scale(const Vec3& s) { scale(s.x, s.y, s.z); }
  void scaleX(float x) { scale(x, 1, 1); }
  void scaleY(float y) { scale(1, y, 1); }
  void scaleZ(float z) { scale(1, 1, z); }
  void rotate(const Vec3& axis, float angle);
  // No translation and unit scale (axis, angle, pivot, offset and base scale stay); both getMat4
  // forms answer the identity until the next change.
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
  // diag(1, 1, -1, 1) x translation x rotation x scale. The sized form corrects the rotation for
  // the aspect of width x height. A new transform answers the identity to both until a change.
  const Mat4& getMat4();
  const Mat4& getMat4(uint32_t width, uint32_t height);

 private:
  // What the cached matrix answers: both forms (the identity of a new or reset transform), the
  // plain form, or the sized form at mCachedWidth x mCachedHeight.
  enum class CachedForm : uint8_t { kAny, kPlain, kSized };

  const Mat4& build(bool sized, uint32_t width, uint32_t height);
  bool cacheAnswers(bool sized, uint32_t width, uint32_t height) const;

  Vec3 mTranslation;
  Vec3 mScale{1, 1, 1};
  std::unique_ptr<Vec3> mRotationAxis;
  Vec3 mPivot;
  float mRotationAngle = 0;
  Vec3 mOffset;
  Vec3 mBaseScale{1, 1, 1};
  Mat4 mMatrix;
  bool mDirty = false;
  CachedForm mCachedForm = CachedForm::kAny;
  uint32_t mCachedWidth = 0;
  uint32_t mCachedHeight = 0;
};

}  // namespace FennoBeauty
