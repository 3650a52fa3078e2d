#pragma once
// 4x4 float matrix, row-major with the translation in the last column. Vectors are columns, so
// applying T after M is T x M. Hand a matrix to the GL backend after transpose(): its 16 floats
// read row after row are then the column-major order GL expects.
#include "drawing/OvGeometry.h"

class OvMat4 {
 public:
  OvMat4();  // all zeros

  void setIdentity();
  void setTranslate(float x, float y, float z);
  void setScale(float x, float y, float z);
  void setRotateZ(OvPoint centre, float radians);

  // Each replaces M by T x M, T built as by the set... counterpart.
  void translate(float x, float y, float z);
  void scale(float x, float y, float z);
  void rotateZ(OvPoint centre, float radians);

  void preMultiply(const OvMat4& m);  // M := m x M
  void transpose();

  const float* get() const { return m_; }
  float* operator[](int row) { return m_ + row * 4; }
  const float* operator[](int row) const { return m_ + row * 4; }

 private:
  float m_[16];
};
