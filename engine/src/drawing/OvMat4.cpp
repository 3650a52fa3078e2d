/*
 * Row-major 4x4 float matrix operations. The set functions overwrite the matrix, while translate,
 * scale and rotateZ compose through preMultiply, so each later call applies after the earlier
 * ones.
 */
#include "drawing/OvMat4.h"

#include <cmath>
#include <utility>

OvMat4::OvMat4() : m_{} {}

void OvMat4::setIdentity() {
  // i % 5 == 0 picks indices 0, 5, 10 and 15: the diagonal.
  for (int i = 0; i < 16; ++i) m_[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void OvMat4::setTranslate(float x, float y, float z) {
  setIdentity();
  // Indices 3, 7 and 11 make up the last column, where row-major translation lives.
  m_[3] = x;
  m_[7] = y;
  m_[11] = z;
}

void OvMat4::setScale(float x, float y, float z) {
  setIdentity();
  m_[0] = x;
  m_[5] = y;
  m_[10] = z;
}

void OvMat4::setRotateZ(OvPoint centre, float radians) {
  OvMat4 rot;
  rot.setIdentity();
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  rot[0][0] = c;
  rot[0][1] = -s;
  rot[1][0] = s;
  rot[1][1] = c;
  // The result is back x rot x translate(-centre): move the centre to the origin, rotate, then
  // move it back.
  setTranslate(-centre.x, -centre.y, 0);
  preMultiply(rot);
  OvMat4 back;
  back.setTranslate(centre.x, centre.y, 0);
  preMultiply(back);
}

void OvMat4::translate(float x, float y, float z) {
  OvMat4 t;
  t.setTranslate(x, y, z);
  preMultiply(t);
}

void OvMat4::scale(float x, float y, float z) {
  OvMat4 t;
  t.setScale(x, y, z);
  preMultiply(t);
}

void OvMat4::rotateZ(OvPoint centre, float radians) {
  OvMat4 t;
  t.setRotateZ(centre, radians);
  preMultiply(t);
}

void OvMat4::preMultiply(const OvMat4& m) {
  float r[16];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m.m_[row * 4 + k] * m_[k * 4 + col];
      r[row * 4 + col] = sum;
    }
  }
  // The product is built in r first, so m_ is never read after being overwritten, even when m is
  // this matrix.
  for (int i = 0; i < 16; ++i) m_[i] = r[i];
}

void OvMat4::transpose() {
  for (int row = 0; row < 4; ++row)
    for (int col = row + 1; col < 4; ++col) std::swap(m_[row * 4 + col], m_[col * 4 + row]);
}
