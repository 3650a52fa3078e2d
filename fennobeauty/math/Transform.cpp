/*
 * Builds a scene node's matrix lazily from translation plus offset, an optional axis-angle
 * rotation about a pivot, and scale times base scale, keeping it in mMatrix. Setters only store
 * values and set mDirty; both getMat4 forms call build, which returns the cached matrix when
 * cacheAnswers accepts it and otherwise rebuilds it and records the form and size it was built
 * for.
 */
#include "math/Transform.h"

#include <cmath>

namespace FennoBeauty {

Transform::Transform(const Transform& other) { *this = other; }

Transform& Transform::operator=(const Transform& other) {
  if (this == &other) return *this;
  mTranslation = other.mTranslation;
  mScale = other.mScale;
  // The rotation axis is cloned, since a unique_ptr cannot be shared; an absent axis stays null.
  mRotationAxis = other.mRotationAxis ? std::make_unique<Vec3>(*other.mRotationAxis) : nullptr;
  mPivot = other.mPivot;
  mRotationAngle = other.mRotationAngle;
  mOffset = other.mOffset;
  mBaseScale = other.mBaseScale;
  mMatrix = other.mMatrix;
  mDirty = other.mDirty;
  mCachedForm = other.mCachedForm;
  mCachedWidth = other.mCachedWidth;
  mCachedHeight = other.mCachedHeight;
  return *this;
}

void Transform::setTranslation(float x, float y, float z) {
  mTranslation = Vec3(x, y, z);
  mDirty = true;
}

void Transform::translate(float x, float y, float z) {
  mTranslation = mTranslation + Vec3(x, y, z);
  mDirty = true;
}

void Transform::setScale(float x, float y, float z) {
  mScale = Vec3(x, y, z);
  mDirty = true;
}

void Transform::rotate(const Vec3& axis, float angle) {
  // The axis is allocated on first use; until then build skips the rotation.
  if (!mRotationAxis) mRotationAxis = std::make_unique<Vec3>();
  *mRotationAxis = axis;
  mRotationAngle = angle;
  mDirty = true;
}

void Transform::setIdentity() {
  mTranslation = Vec3();
  mScale = Vec3(1, 1, 1);
  mMatrix.setIdentity();
  mDirty = false;
  mCachedForm = CachedForm::kAny;
}

const Mat4& Transform::getMat4() { return build(false, 0, 0); }

const Mat4& Transform::getMat4(uint32_t width, uint32_t height) { return build(true, width, height); }

bool Transform::cacheAnswers(bool sized, uint32_t width, uint32_t height) const {
  if (mDirty) return false;
  switch (mCachedForm) {
    case CachedForm::kAny: return true;
    case CachedForm::kPlain: return !sized;
    // A sized cache matches only the same size: a matrix built at 1920 x 1080 is rebuilt when
    // asked for 1080 x 1920.
    case CachedForm::kSized: return sized && width == mCachedWidth && height == mCachedHeight;
  }
  return false;
}

const Mat4& Transform::build(bool sized, uint32_t width, uint32_t height) {
  if (cacheAnswers(sized, width, height)) return mMatrix;
  Mat4 matrix = Mat4::createOrthographicOffCenter(-1, 1, -1, 1, -1, 1);
  const Vec3 move = mTranslation + mOffset;
  matrix.translate(move.x, move.y, move.z);
  // A NaN angle skips the rotation, the pivot moves and the aspect scaling altogether.
  if (mRotationAxis && !std::isnan(mRotationAngle)) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The x scale by h / w before the rotation and by w / h after it (0.5625 and about 1.778 for
    // 1920 x 1080) make the rotation act in coordinates rescaled by the target's aspect.
    if (sized) matrix.scale(h / w, 1, 1);
    // Moving to the pivot and back around the rotation turns the node about mPivot instead of the
    // origin.
    matrix.translate(mPivot.x, mPivot.y, mPivot.z);
    matrix.rotate(*mRotationAxis, mRotationAngle);
    matrix.translate(-mPivot.x, -mPivot.y, -mPivot.z);
    if (sized) matrix.scale(w / h, 1, 1);
  }
  matrix.scale(mScale.x * mBaseScale.x, mScale.y * mBaseScale.y, mScale.z * mBaseScale.z);
  mMatrix = matrix;
  mDirty = false;
  mCachedForm = sized ? CachedForm::kSized : CachedForm::kPlain;
  // The plain form also stores its 0 x 0 size, which cacheAnswers ignores for that form.
  mCachedWidth = width;
  mCachedHeight = height;
  return mMatrix;
}

}  // namespace FennoBeauty
