/*
 * Loops over sixteen-float column-major arrays for element-wise sums, differences, scaling and
 * negation, plus the 4x4 product, transpose, matrix-vector transforms, a 3D cross product and two
 * smoothing steps. The product, transpose, cross product and array-vector transform read their
 * inputs into locals or a buffer before writing dst, so dst may be the same array as an input.
 */
#include "math/MathUtil.h"

namespace FennoBeauty {

void MathUtilC::addMatrix(const float* m, float scalar, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m[i] + scalar;
}

void MathUtilC::addMatrix(const float* m1, const float* m2, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m1[i] + m2[i];
}

void MathUtilC::subtractMatrix(const float* m1, const float* m2, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m1[i] - m2[i];
}

void MathUtilC::multiplyMatrix(const float* m, float scalar, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = m[i] * scalar;
}

void MathUtilC::multiplyMatrix(const float* a, const float* b, float* dst) {
  // Buffering matters when dst is a or b: writing the product straight into a would change entries
  // that later columns still read.
  float product[16];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      // Entry (r, c) is the dot product of row r of a (a[r], a[4 + r], a[8 + r], a[12 + r]) with
      // column c of b (b[4c] to b[4c + 3]).
      product[4 * c + r] = a[r] * b[4 * c] + a[4 + r] * b[4 * c + 1] + a[8 + r] * b[4 * c + 2] + a[12 + r] * b[4 * c + 3];
    }
  }
  for (int i = 0; i < 16; ++i) dst[i] = product[i];
}

void MathUtilC::negateMatrix(const float* m, float* dst) {
  for (int i = 0; i < 16; ++i) dst[i] = -m[i];
}

void MathUtilC::transposeMatrix(const float* m, float* dst) {
  float t[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) t[4 * r + c] = m[4 * c + r];
  for (int i = 0; i < 16; ++i) dst[i] = t[i];
}

// Writes only three floats; the w row is not computed, so dst needs room for three.
void MathUtilC::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
  dst[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
  dst[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
  dst[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
}

void MathUtilC::transformVec4(const float* m, const float* v, float* dst) {
  const float x = v[0], y = v[1], z = v[2], w = v[3];
  dst[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
  dst[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
  dst[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
  dst[3] = x * m[3] + y * m[7] + z * m[11] + w * m[15];
}

void MathUtilC::crossVec3(const float* v1, const float* v2, float* dst) {
  const float x = v1[1] * v2[2] - v1[2] * v2[1];
  const float y = v1[2] * v2[0] - v1[0] * v2[2];
  const float z = v1[0] * v2[1] - v1[1] * v2[0];
  dst[0] = x;
  dst[1] = y;
  dst[2] = z;
}

void MathUtil::smooth(float* x, float target, float elapsedTime, float responseTime) {
  // Moves x by the fraction elapsed / (elapsed + response) of the gap: x = 0, target 10, elapsed
  // 1, response 3 gives 2.5. Zero or negative elapsed leaves x unchanged.
  if (elapsedTime > 0) *x += (target - *x) * elapsedTime / (elapsedTime + responseTime);
}

void MathUtil::smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime) {
  if (elapsedTime > 0) {
    const float delta = target - *x;
    *x += delta * elapsedTime / (elapsedTime + (delta > 0 ? riseTime : fallTime));
  }
}

}  // namespace FennoBeauty
