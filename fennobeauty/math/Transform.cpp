#include "math/Transform.h"

#include <cmath>

namespace FennoBeauty {

Transform::Transform(const Transform& other) { *this = other; }

Transform& Transform::operator=(const Transform& other) {
  if (this == &other) return *this;
  mTranslation = other.mTranslation;
  mScale = other.mScale;
  mRotationAxis = other.mRotationAxis ? std::make_unique<Vec3>(*other.mRotationAxis) : nullptr;
  mPivot = other.mPivot;
  mRotationAngle = other.mRotationAngle;
  mOffset = other.mOffset;
  mBaseScale = other.mBaseScale;
  mMatrix = other.mMatrix;
  mDirty = other.mDirty;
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
  if (!mRotationAxis) mRotationAxis = std::make_unique<Vec3>();
  *mRotationAxis = axis;
  mRotationAngle = angle;
}

void Transform::setIdentity() {
  mTranslation = Vec3();
  mScale = Vec3(1, 1, 1);
  mMatrix.setIdentity();
  mDirty = false;
}

const Mat4& Transform::getMat4() { return build(false, 0, 0); }

const Mat4& Transform::getMat4(uint32_t width, uint32_t height) { return build(true, width, height); }

const Mat4& Transform::build(bool aspect, uint32_t width, uint32_t height) {
  if (!mDirty) return mMatrix;
  Mat4 matrix = Mat4::createOrthographicOffCenter(-1, 1, -1, 1, -1, 1);
  const Vec3 move = mTranslation + mOffset;
  matrix.translate(move.x, move.y, move.z);
  if (mRotationAxis && !std::isnan(mRotationAngle)) {
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    if (aspect) matrix.scale(1.0f / ratio, 1, 1);
    matrix.translate(mPivot.x, mPivot.y, mPivot.z);
    matrix.rotate(*mRotationAxis, mRotationAngle);
    matrix.translate(-mPivot.x, -mPivot.y, -mPivot.z);
    if (aspect) matrix.scale(ratio, 1, 1);
  }
  matrix.scale(mScale.x * mBaseScale.x, mScale.y * mBaseScale.y, mScale.z * mBaseScale.z);
  mMatrix = matrix;
  mDirty = false;
  return mMatrix;
}

}  // namespace FennoBeauty
