/*
 * Holds a 4x4 float matrix and builds view, projection, billboard, scale, rotation, translation
 * and Euler-angle matrices, with arithmetic, inversion and vector transforms on top. Many
 * operations come in three shapes: a static or const form that writes into a Mat4* dst, a static
 * form that returns a new Mat4, and a non-const member form that passes this as dst so the matrix
 * changes in place. The operators and most inline members only forward to these forms.
 */
#pragma once
// 4x4 column-major matrix: row r, column c at index 4c + r. Products post-multiply, so
// a.multiply(b) applies b to a vertex before a.
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace FennoBeauty {

class Mat4 {
 public:
  // Public storage, read directly by the basis-vector getters; indices 12, 13 and 14 hold the
  // translation column and 3, 7 and 11 the first three entries of the bottom row.
  float m[16];

  Mat4();
  // Sixteen values given row by row, stored transposed.
  Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
       float m32, float m33, float m34, float m41, float m42, float m43, float m44);
  // Sixteen values already in column-major order.
  explicit Mat4(const float* mat);
  Mat4(const Mat4&) = default;
  Mat4& operator=(const Mat4&) = default;

  // Takes the same row-by-row argument order as the sixteen-value constructor; the pointer
  // overload matches the column-major one.
  void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44);
  void set(const float* mat);
  void set(const Mat4& mat) { *this = mat; }
  void setIdentity();
  void setZero();

  // Each creator pairs an overload that overwrites *dst with one that returns the new matrix by
  // value; the float overloads take the vectors as separate components.
  static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
  static Mat4 createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
  static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                           float upX, float upY, float upZ, Mat4* dst);
  static Mat4 createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                           float upY, float upZ);
  static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst);
  static Mat4 createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar);
  static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
  static Mat4 createOrthographic(float width, float height, float zNear, float zFar);
  static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                          float zFar, Mat4* dst);
  static Mat4 createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar);
  static void createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUp, Mat4* dst);
  static Mat4 createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUp);
  static void createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUp,
                              const Vec3& cameraForward, Mat4* dst);
  static Mat4 createBillboard(const Vec3& objectPosition, const Vec3& cameraPosition, const Vec3& cameraUp,
                              const Vec3& cameraForward);
  static void createScale(const Vec3& scale, Mat4* dst);
  static Mat4 createScale(const Vec3& scale);
  static void createScale(float x, float y, float z, Mat4* dst);
  static Mat4 createScale(float x, float y, float z);
  static void createRotation(const Vec3& axis, float angle, Mat4* dst);
  static Mat4 createRotation(const Vec3& axis, float angle);
  static void createRotationX(float angle, Mat4* dst);
  static Mat4 createRotationX(float angle);
  static void createRotationY(float angle, Mat4* dst);
  static Mat4 createRotationY(float angle);
  static void createRotationZ(float angle, Mat4* dst);
  static Mat4 createRotationZ(float angle);
  static void createTranslation(const Vec3& t, Mat4* dst);
  static Mat4 createTranslation(const Vec3& t);
  static void createTranslation(float x, float y, float z, Mat4* dst);
  static Mat4 createTranslation(float x, float y, float z);
  static Mat4 createEulerAngleXYZ(const Vec3& angles);
  // The angles about x, y and z that createEulerAngleXYZ turns into this matrix, negated.
  Vec3 extractEulerAngleXYZ() const { return extractEulerAngleXYZ(*this); }
  static Vec3 extractEulerAngleXYZ(const Mat4& mat);

  // Passes this as dst, so the sum replaces the matrix in place; the const overload writes to dst
  // instead.
  void add(float scalar) { add(scalar, this); }
  void add(float scalar, Mat4* dst) const;
  // Uses *this both as the left operand and as the destination of the static add.
  void add(const Mat4& mat) { add(*this, mat, this); }
  static void add(const Mat4& a, const Mat4& b, Mat4* dst);
  static Mat4 add(const Mat4& a, const Mat4& b);
  void subtract(const Mat4& mat) { subtract(*this, mat, this); }
  static void subtract(const Mat4& a, const Mat4& b, Mat4* dst);
  static Mat4 subtract(const Mat4& a, const Mat4& b);
  // Both scalar forms forward to the static multiply(mat, scalar, dst); only the destination
  // differs.
  void multiply(float scalar) { multiply(*this, scalar, this); }
  void multiply(float scalar, Mat4* dst) const { multiply(*this, scalar, dst); }
  static void multiply(const Mat4& mat, float scalar, Mat4* dst);
  static Mat4 multiply(const Mat4& mat, float scalar);
  // Sets this to this × mat, so mat acts on a vertex first: with this a translation and mat a
  // rotation, a vertex is rotated about the origin and then moved.
  void multiply(const Mat4& mat) { multiply(*this, mat, this); }
  static void multiply(const Mat4& a, const Mat4& b, Mat4* dst);
  static Mat4 multiply(const Mat4& a, const Mat4& b);
  void negate();
  Mat4 getNegated() const;

  void transpose();
  Mat4 getTransposed() const;
  float determinant() const;
  bool inverse();
  Mat4 getInversed() const;
  bool isIdentity() const;

  // Each in-place rotate, scale and translate passes this as dst to its const overload, which
  // otherwise writes the changed matrix to dst and leaves this as it was.
  void rotate(const Vec3& axis, float angle) { rotate(axis, angle, this); }
  void rotate(const Vec3& axis, float angle, Mat4* dst) const;
  void rotateX(float angle) { rotateX(angle, this); }
  void rotateX(float angle, Mat4* dst) const;
  void rotateY(float angle) { rotateY(angle, this); }
  void rotateY(float angle, Mat4* dst) const;
  void rotateZ(float angle) { rotateZ(angle, this); }
  void rotateZ(float angle, Mat4* dst) const;
  // Uniform scale: the one factor is used for x, y and z.
  void scale(float s) { scale(s, s, s, this); }
  void scale(float s, Mat4* dst) const { scale(s, s, s, dst); }
  void scale(float sx, float sy, float sz) { scale(sx, sy, sz, this); }
  void scale(float sx, float sy, float sz, Mat4* dst) const;
  void scale(const Vec3& s) { scale(s.x, s.y, s.z, this); }
  void scale(const Vec3& s, Mat4* dst) const { scale(s.x, s.y, s.z, dst); }
  void translate(float x, float y, float z) { translate(x, y, z, this); }
  void translate(float x, float y, float z, Mat4* dst) const;
  void translate(const Vec3& t) { translate(t.x, t.y, t.z, this); }
  void translate(const Vec3& t, Mat4* dst) const { translate(t.x, t.y, t.z, dst); }

  // Columns 0, 1 and 2 are read as the right, up and back axes; the left, down and forward getters
  // negate them, so forward points along minus the third column.
  void getRightVector(Vec3* dst) const { *dst = Vec3(m[0], m[1], m[2]); }
  void getLeftVector(Vec3* dst) const { *dst = Vec3(-m[0], -m[1], -m[2]); }
  void getUpVector(Vec3* dst) const { *dst = Vec3(m[4], m[5], m[6]); }
  void getDownVector(Vec3* dst) const { *dst = Vec3(-m[4], -m[5], -m[6]); }
  void getBackVector(Vec3* dst) const { *dst = Vec3(m[8], m[9], m[10]); }
  void getForwardVector(Vec3* dst) const { *dst = Vec3(-m[8], -m[9], -m[10]); }

  void transformVector(Vec3* vector) const { transformVector(*vector, vector); }
  // Passes w = 0, so the vector is treated as a direction: the translation column m[12..14] is
  // weighted by zero.
  void transformVector(const Vec3& vector, Vec3* dst) const { transformVector(vector.x, vector.y, vector.z, 0, dst); }
  void transformVector(float x, float y, float z, float w, Vec3* dst) const;
  void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
  void transformVector(const Vec4& vector, Vec4* dst) const;

  // Same order as multiply(a, b): in (A * B) * v, B acts on v first.
  Mat4 operator*(const Mat4& mat) const { return multiply(*this, mat); }
  // Fills a local Vec4 through the const transformVector overload, which also transforms w, and
  // returns it by value.
  Vec4 operator*(const Vec4& v) const {
    Vec4 out;
    transformVector(v, &out);
    return out;
  }

  static const Mat4 IDENTITY;
  static const Mat4 ZERO;
};

}  // namespace FennoBeauty
