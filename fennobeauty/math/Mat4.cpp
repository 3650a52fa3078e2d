/*
 * Builds and combines 4x4 float matrices stored column by column in m, with the translation in
 * m[12] to m[14]. Most builders come in two forms: one writes into a destination matrix, and a
 * by-value form runs that one on a fresh identity matrix through filled. Element arithmetic,
 * products and vector transforms are handed to MathUtil, while the determinant and the inverse
 * share one set of 2x2 minors. Angles are in radians, apart from the perspective field of view,
 * which is in degrees.
 */
#include "math/Mat4.h"

#include <cmath>
#include <cstring>

#include "math/MathUtil.h"

namespace FennoBeauty {

namespace {
// Identity in storage order; isIdentity compares bytes against it, so a -0 or any rounding makes
// it fail.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A by-value form: a new identity matrix, filled as its destination form fills a destination.
template <class Fill>
Mat4 filled(Fill fill) {
  // The fresh matrix is identity, so a builder that returns early, such as createPerspective on a
  // rejected angle, yields identity in this form.
  Mat4 r;
  fill(&r);
  return r;
}
}  // namespace

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

Mat4::Mat4() { std::memcpy(m, kIdentity, sizeof m); }

Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
  set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

Mat4::Mat4(const float* mat) { set(mat); }

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
               float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
  // Arguments come row by row (m12 is row 1, column 2) and are stored transposed, so m12 lands in
  // m[4] and m41 in m[3].
  const float v[16] = {m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44};
  std::memcpy(m, v, sizeof m);
}

// Copies sixteen floats as they are, so the array must already be in column order.
void Mat4::set(const float* mat) { std::memcpy(m, mat, sizeof m); }

void Mat4::setIdentity() { std::memcpy(m, kIdentity, sizeof m); }

void Mat4::setZero() { std::memset(m, 0, sizeof m); }

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst) {
  createLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, dst);
}

Mat4 Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
  return filled([&](Mat4* r) { createLookAt(eye, target, up, r); });
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                        float upY, float upZ, Mat4* dst) {
  const Vec3 eye(eyeX, eyeY, eyeZ);
  Vec3 up(upX, upY, upZ);
  up.normalize();
  // zaxis points from the target back to the eye, and the cross products give x and y at right
  // angles to it.
  Vec3 zaxis = eye - Vec3(targetX, targetY, targetZ);
  zaxis.normalize();
  Vec3 xaxis;
  Vec3::cross(up, zaxis, &xaxis);
  xaxis.normalize();
  Vec3 yaxis;
  Vec3::cross(zaxis, xaxis, &yaxis);
  yaxis.normalize();
  // The basis goes in as rows of the upper 3x3, the inverse of the camera's rotation, and the
  // translation is minus each axis dotted with the eye: eye (0, 0, 5) looking at the origin with
  // up (0, 1, 0) gives d[14] = -5.
  float* d = dst->m;
  d[0] = xaxis.x; d[1] = yaxis.x; d[2] = zaxis.x; d[3] = 0;
  d[4] = xaxis.y; d[5] = yaxis.y; d[6] = zaxis.y; d[7] = 0;
  d[8] = xaxis.z; d[9] = yaxis.z; d[10] = zaxis.z; d[11] = 0;
  d[12] = -Vec3::dot(xaxis, eye);
  d[13] = -Vec3::dot(yaxis, eye);
  d[14] = -Vec3::dot(zaxis, eye);
  d[15] = 1;
}

Mat4 Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                        float upY, float upZ) {
  return filled([&](Mat4* r) { createLookAt(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, upX, upY, upZ, r); });
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst) {
  const float theta = fieldOfView * kDegToRad * 0.5f;
  // Rejects half angles that are multiples of 90 degrees, where tan is zero or unbounded: a field
  // of view of 0 or 180 returns at once, leaving dst untouched.
  if (std::fabs(std::fmod(theta, kPiOver2)) < kAxisEpsilon) return;
  const float fn = 1.0f / (zFar - zNear);
  const float factor = 1.0f / std::tan(theta);
  dst->setZero();
  // Example: 90 degrees and aspect 2 give factor 1, so m[0] = 0.5 and m[5] = 1.
  dst->m[0] = factor / aspectRatio;
  dst->m[5] = factor;
  dst->m[10] = -(zFar + zNear) * fn;
  // Puts -z into w: column 2, row 3.
  dst->m[11] = -1.0f;
  dst->m[14] = -2.0f * zFar * zNear * fn;
}

Mat4 Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar) {
  return filled([&](Mat4* r) { createPerspective(fieldOfView, aspectRatio, zNear, zFar, r); });
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst) {
  // Centred box: a width of 4 gives left -2 and right 2.
  const float hw = width / 2.0f, hh = height / 2.0f;
  createOrthographicOffCenter(-hw, hw, -hh, hh, zNear, zFar, dst);
}

Mat4 Mat4::createOrthographic(float width, float height, float zNear, float zFar) {
  return filled([&](Mat4* r) { createOrthographic(width, height, zNear, zFar, r); });
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst) {
  dst->setZero();
  // Maps left to -1 and right to 1: left 0, right 4 gives m[0] = 0.5 and m[12] = -1, so x = 4 ends
  // at 1.
  dst->m[0] = 2 / (right - left);
  dst->m[5] = 2 / (top - bottom);
  dst->m[10] = 2 / (zNear - zFar);
  dst->m[12] = (left + right) / (left - right);
  dst->m[13] = (bottom + top) / (bottom - top);
  dst->m[14] = (zNear + zFar) / (zNear - zFar);
  dst->m[15] = 1;
}

Mat4 Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar) {
  return filled([&](Mat4* r) { createOrthographicOffCenter(left, right, bottom, top, zNear, zFar, r); });
}

namespace {
void billboard(const Vec3& object, const Vec3& camera, const Vec3& up, const Vec3* forward, Mat4* dst) {
  const Vec3 delta = camera - object;
  // A squared distance above kAxisEpsilon counts as far enough to aim at the camera.
  const bool sufficient = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > kAxisEpsilon;
  dst->setIdentity();
  dst->m[3] = object.x;
  dst->m[7] = object.y;
  dst->m[11] = object.z;
  // With the camera too close and no forward vector, the rotation stays identity.
  if (forward || sufficient) {
    // A far camera wins over forward; otherwise the facing comes from object minus forward.
    const Vec3 target = sufficient ? camera : object - *forward;
    Mat4 look;
    Mat4::createLookAt(object, target, up, &look);
    const float* L = look.m;
    float* d = dst->m;
    // Copies the look-at 3x3 transposed, which for its orthonormal basis is the inverse rotation.
    d[0] = L[0]; d[1] = L[4]; d[2] = L[8];
    d[4] = L[1]; d[5] = L[5]; d[6] = L[9];
    d[8] = L[2]; d[9] = L[6]; d[10] = L[10];
  }
}
}  // namespace

void Mat4::createBillboard(const Vec3& object, const Vec3& camera, const Vec3& up, Mat4* dst) {
  billboard(object, camera, up, nullptr, dst);
}

Mat4 Mat4::createBillboard(const Vec3& object, const Vec3& camera, const Vec3& up) {
  return filled([&](Mat4* r) { createBillboard(object, camera, up, r); });
}

void Mat4::createBillboard(const Vec3& object, const Vec3& camera, const Vec3& up, const Vec3& forward, Mat4* dst) {
  billboard(object, camera, up, &forward, dst);
}

Mat4 Mat4::createBillboard(const Vec3& object, const Vec3& camera, const Vec3& up, const Vec3& forward) {
  return filled([&](Mat4* r) { createBillboard(object, camera, up, forward, r); });
}

void Mat4::createScale(const Vec3& s, Mat4* dst) { createScale(s.x, s.y, s.z, dst); }

void Mat4::createScale(float x, float y, float z, Mat4* dst) {
  dst->setIdentity();
  dst->m[0] = x;
  dst->m[5] = y;
  dst->m[10] = z;
}

Mat4 Mat4::createScale(const Vec3& s) {
  return filled([&](Mat4* r) { createScale(s, r); });
}

Mat4 Mat4::createScale(float x, float y, float z) {
  return filled([&](Mat4* r) { createScale(x, y, z, r); });
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst) {
  float x = axis.x, y = axis.y, z = axis.z;
  float n = x * x + y * y + z * z;
  // Normalises only when the squared length isn't exactly 1; a length at or below kAxisEpsilon is
  // used as given.
  if (n != 1.0f) {
    n = std::sqrt(n);
    if (n > kAxisEpsilon) {
      n = 1.0f / n;
      x *= n;
      y *= n;
      z *= n;
    }
  }
  // Axis-angle formula with t = 1 - cos: for the z axis and an angle of pi/2, c = 0 and s = 1, so
  // d[1] = 1 and d[4] = -1, sending x to y, the same as createRotationZ.
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  float* d = dst->m;
  d[0] = c + t * x * x; d[1] = t * x * y + s * z; d[2] = t * x * z - s * y; d[3] = 0;
  d[4] = t * x * y - s * z; d[5] = c + t * y * y; d[6] = t * y * z + s * x; d[7] = 0;
  d[8] = t * x * z + s * y; d[9] = t * y * z - s * x; d[10] = c + t * z * z; d[11] = 0;
  d[12] = 0; d[13] = 0; d[14] = 0; d[15] = 1;
}

Mat4 Mat4::createRotation(const Vec3& axis, float angle) {
  return filled([&](Mat4* r) { createRotation(axis, angle, r); });
}

void Mat4::createRotationX(float angle, Mat4* dst) {
  const float c = std::cos(angle), s = std::sin(angle);
  dst->setIdentity();
  // x stays fixed; only the y-z block changes.
  dst->m[5] = c; dst->m[6] = s; dst->m[9] = -s; dst->m[10] = c;
}

Mat4 Mat4::createRotationX(float angle) {
  return filled([&](Mat4* r) { createRotationX(angle, r); });
}

void Mat4::createRotationY(float angle, Mat4* dst) {
  const float c = std::cos(angle), s = std::sin(angle);
  dst->setIdentity();
  dst->m[0] = c; dst->m[2] = -s; dst->m[8] = s; dst->m[10] = c;
}

Mat4 Mat4::createRotationY(float angle) {
  return filled([&](Mat4* r) { createRotationY(angle, r); });
}

void Mat4::createRotationZ(float angle, Mat4* dst) {
  const float c = std::cos(angle), s = std::sin(angle);
  dst->setIdentity();
  dst->m[0] = c; dst->m[1] = s; dst->m[4] = -s; dst->m[5] = c;
}

Mat4 Mat4::createRotationZ(float angle) {
  return filled([&](Mat4* r) { createRotationZ(angle, r); });
}

void Mat4::createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }

void Mat4::createTranslation(float x, float y, float z, Mat4* dst) {
  dst->setIdentity();
  dst->m[12] = x;
  dst->m[13] = y;
  dst->m[14] = z;
}

Mat4 Mat4::createTranslation(const Vec3& t) {
  return filled([&](Mat4* r) { createTranslation(t, r); });
}

Mat4 Mat4::createTranslation(float x, float y, float z) {
  return filled([&](Mat4* r) { createTranslation(x, y, z, r); });
}

Mat4 Mat4::createEulerAngleXYZ(const Vec3& a) {
  const float c1 = std::cos(a.x), s1 = std::sin(a.x), c2 = std::cos(a.y), s2 = std::sin(a.y);
  const float c3 = std::cos(a.z), s3 = std::sin(a.z);
  // Starts as identity, but all sixteen entries are written below.
  Mat4 r;
  float* d = r.m;
  d[0] = c2 * c3; d[1] = c1 * s3 + s1 * s2 * c3; d[2] = s1 * s3 - c1 * s2 * c3; d[3] = 0;
  d[4] = -c2 * s3; d[5] = c1 * c3 - s1 * s2 * s3; d[6] = s1 * c3 + c1 * s2 * s3; d[7] = 0;
  d[8] = s2; d[9] = -s1 * c2; d[10] = c1 * c2; d[11] = 0;
  d[12] = 0; d[13] = 0; d[14] = 0; d[15] = 1;
  return r;
}

Vec3 Mat4::extractEulerAngleXYZ(const Mat4& mat) {
  const float* d = mat.m;
  // Undoes createEulerAngleXYZ while cos(a.y) > 0 and each angle lies in (-pi, pi]: there d[9] =
  // -sin(a.x)cos(a.y) and d[10] = cos(a.x)cos(a.y), so t1 = -a.x, likewise t2 = -a.y and t3 =
  // -a.z, which the negated return turns back.
  const float t1 = std::atan2(d[9], d[10]);
  // |cos(a.y)|, the length of d[0] and d[4].
  const float c2 = std::sqrt(d[0] * d[0] + d[4] * d[4]);
  const float t2 = std::atan2(-d[8], c2);
  const float s1 = std::sin(t1), c1 = std::cos(t1);
  const float t3 = std::atan2(s1 * d[2] - c1 * d[1], c1 * d[5] - s1 * d[6]);
  return {-t1, -t2, -t3};
}

void Mat4::add(float scalar, Mat4* dst) const { MathUtil::addMatrix(m, scalar, dst->m); }

void Mat4::add(const Mat4& a, const Mat4& b, Mat4* dst) { MathUtil::addMatrix(a.m, b.m, dst->m); }

Mat4 Mat4::add(const Mat4& a, const Mat4& b) {
  return filled([&](Mat4* r) { add(a, b, r); });
}

void Mat4::subtract(const Mat4& a, const Mat4& b, Mat4* dst) { MathUtil::subtractMatrix(a.m, b.m, dst->m); }

Mat4 Mat4::subtract(const Mat4& a, const Mat4& b) {
  return filled([&](Mat4* r) { subtract(a, b, r); });
}

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst) { MathUtil::multiplyMatrix(mat.m, scalar, dst->m); }

Mat4 Mat4::multiply(const Mat4& mat, float scalar) {
  return filled([&](Mat4* r) { multiply(mat, scalar, r); });
}

void Mat4::multiply(const Mat4& a, const Mat4& b, Mat4* dst) { MathUtil::multiplyMatrix(a.m, b.m, dst->m); }

Mat4 Mat4::multiply(const Mat4& a, const Mat4& b) {
  return filled([&](Mat4* r) { multiply(a, b, r); });
}

void Mat4::negate() { MathUtil::negateMatrix(m, m); }

Mat4 Mat4::getNegated() const {
  Mat4 r(*this);
  r.negate();
  return r;
}

void Mat4::transpose() { MathUtil::transposeMatrix(m, m); }

Mat4 Mat4::getTransposed() const {
  Mat4 r(*this);
  r.transpose();
  return r;
}

namespace {
struct Cofactors {
  float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
  // a0 to a5 are the 2x2 minors of the first two columns, b0 to b5 those of the last two; det()
  // pairs each with its complement (Laplace expansion).
  explicit Cofactors(const float* m)
      : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
        a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
        b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
        b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14]) {}
  float det() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
}  // namespace

float Mat4::determinant() const { return Cofactors(m).det(); }

bool Mat4::inverse() {
  const Cofactors c(m);
  const float det = c.det();
  // A near-singular matrix is left unchanged and false returned; getInversed then hands back an
  // unchanged copy, so inverting ZERO gives ZERO.
  if (std::fabs(det) <= kMathTolerance) return false;
  Mat4 inv;
  float* d = inv.m;
  d[0] = m[5] * c.b5 - m[6] * c.b4 + m[7] * c.b3;
  d[1] = -m[1] * c.b5 + m[2] * c.b4 - m[3] * c.b3;
  d[2] = m[13] * c.a5 - m[14] * c.a4 + m[15] * c.a3;
  d[3] = -m[9] * c.a5 + m[10] * c.a4 - m[11] * c.a3;
  d[4] = -m[4] * c.b5 + m[6] * c.b2 - m[7] * c.b1;
  d[5] = m[0] * c.b5 - m[2] * c.b2 + m[3] * c.b1;
  d[6] = -m[12] * c.a5 + m[14] * c.a2 - m[15] * c.a1;
  d[7] = m[8] * c.a5 - m[10] * c.a2 + m[11] * c.a1;
  d[8] = m[4] * c.b4 - m[5] * c.b2 + m[7] * c.b0;
  d[9] = -m[0] * c.b4 + m[1] * c.b2 - m[3] * c.b0;
  d[10] = m[12] * c.a4 - m[13] * c.a2 + m[15] * c.a0;
  d[11] = -m[8] * c.a4 + m[9] * c.a2 - m[11] * c.a0;
  d[12] = -m[4] * c.b3 + m[5] * c.b1 - m[6] * c.b0;
  d[13] = m[0] * c.b3 - m[1] * c.b1 + m[2] * c.b0;
  d[14] = -m[12] * c.a3 + m[13] * c.a1 - m[14] * c.a0;
  d[15] = m[8] * c.a3 - m[9] * c.a1 + m[10] * c.a0;
  // The adjugate scaled by 1/det overwrites m only here, after every entry has been read.
  MathUtil::multiplyMatrix(inv.m, 1.0f / det, m);
  return true;
}

Mat4 Mat4::getInversed() const {
  Mat4 r(*this);
  r.inverse();
  return r;
}

bool Mat4::isIdentity() const { return std::memcmp(m, kIdentity, sizeof m) == 0; }

// This matrix goes on the left of the product; the same holds for the other rotate, scale and
// translate helpers.
void Mat4::rotate(const Vec3& axis, float angle, Mat4* dst) const {
  Mat4 r;
  createRotation(axis, angle, &r);
  multiply(*this, r, dst);
}

void Mat4::rotateX(float angle, Mat4* dst) const {
  Mat4 r;
  createRotationX(angle, &r);
  multiply(*this, r, dst);
}

void Mat4::rotateY(float angle, Mat4* dst) const {
  Mat4 r;
  createRotationY(angle, &r);
  multiply(*this, r, dst);
}

void Mat4::rotateZ(float angle, Mat4* dst) const {
  Mat4 r;
  createRotationZ(angle, &r);
  multiply(*this, r, dst);
}

void Mat4::scale(float sx, float sy, float sz, Mat4* dst) const {
  Mat4 s;
  createScale(sx, sy, sz, &s);
  multiply(*this, s, dst);
}

void Mat4::translate(float x, float y, float z, Mat4* dst) const {
  Mat4 t;
  createTranslation(x, y, z, &t);
  multiply(*this, t, dst);
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const {
  float out[3];
  // Keeps the first three components of the product; no divide by w is made.
  MathUtil::transformVec4(m, x, y, z, w, out);
  *dst = Vec3(out[0], out[1], out[2]);
}

void Mat4::transformVector(const Vec4& v, Vec4* dst) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  MathUtil::transformVec4(m, in, out);
  dst->set(out);
}

}  // namespace FennoBeauty
