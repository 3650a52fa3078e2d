/*
 * Tests the math types. Mat4 stores m[16] in column-major order with translation in m[12..14]; the
 * tests check builders, products, inverses, rotations and each destination-pointer form, usually
 * one element at a time through expectMatrix. Vec2, Vec3, Vec4 and Rect tests cover normalising,
 * angles, intersections and merge versus union. The Transform tests rebuild the expected matrix
 * from the Mat4 builders in matrixOf (orthographic base, translation, aspect-corrected rotation,
 * scale), and check it after every field change, for both getMat4 forms and across cache reuse.
 * GetTexCoord tables and MathUtil helpers come last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "math/Transform.h"

namespace FennoBeauty {
namespace {

// A tolerance of 0 makes EXPECT_NEAR an exact comparison. A failure names the column-major index.
void expectMatrix(const Mat4& m, const std::vector<float>& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected[i], tolerance) << "index " << i;
}

TEST(Mat4, RowByRowConstructionIsStoredColumnMajor) {
  Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  // Arguments are given row by row, so m[1] holds row 1, column 0, which is 5.
  expectMatrix(m, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}, 0);
  Mat4 t = Mat4::createTranslation(1, 2, 3);
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  const float raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The float array constructor takes the array already in column-major order and stores it
  // unchanged.
  expectMatrix(Mat4(raw), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0);
}

TEST(Mat4, ProductsPostMultiply) {
  // Post-multiplication applies the scale first: T * S * (1,0,0,1) = T * (2,0,0,1) = (3,0,0,1).
  Mat4 m = Mat4::multiply(Mat4::createTranslation(1, 0, 0), Mat4::createScale(2, 2, 2));
  Vec4 p = m * Vec4(1, 0, 0, 1);
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.w, 1);
  Mat4 incremental = Mat4::createTranslation(1, 0, 0);
  // The in-place scale must give the same matrix as multiplying by a scale matrix on the right.
  incremental.scale(2);
  expectMatrix(incremental, std::vector<float>(m.m, m.m + 16), 0);
}

TEST(Mat4, TransformVectorDirectionIgnoresTranslation) {
  Mat4 m = Mat4::createTranslation(5, 6, 7);
  Vec3 v(1, 2, 3);
  // The Vec3 overload treats v as a direction and ignores translation; the Vec4 overload with w =
  // 1 adds it: 1 + 5 = 6, 3 + 7 = 10.
  m.transformVector(&v);
  EXPECT_FLOAT_EQ(v.x, 1);
  EXPECT_FLOAT_EQ(v.z, 3);
  Vec4 p(1, 2, 3, 1);
  m.transformVector(&p);
  EXPECT_FLOAT_EQ(p.x, 6);
  EXPECT_FLOAT_EQ(p.z, 10);
}

TEST(Mat4, OrthographicAndIdentityBitwise) {
  Mat4 ortho = Mat4::createOrthographicOffCenter(-1, 1, -1, 1, -1, 1);
  // For the cube -1..1 the only non-zero entries are the diagonal 1, 1, -1, 1, but the computed
  // m[12] is -0.
  expectMatrix(ortho, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 0);
  EXPECT_TRUE(std::signbit(ortho.m[12]));
  EXPECT_FALSE(ortho.isIdentity());
  Mat4 negativeZero;
  negativeZero.m[4] = -0.0f;
  // isIdentity compares bits: -0 equals 0 as a float but still makes the matrix non-identity.
  EXPECT_FALSE(negativeZero.isIdentity());
  EXPECT_TRUE(Mat4().isIdentity());
}

TEST(Mat4, PerspectiveAndDegenerateAngles) {
  Mat4 dst = Mat4::createTranslation(9, 9, 9);
  // A field of view of 0 or 180 degrees leaves the destination as it was (here a translation), and
  // the by-value form returns the identity.
  for (float fov : {0.0f, 180.0f}) {
    Mat4 copy = dst;
    Mat4::createPerspective(fov, 1, 1, 100, &copy);
    expectMatrix(copy, std::vector<float>(dst.m, dst.m + 16), 0);
  }
  EXPECT_TRUE(Mat4::createPerspective(0, 1, 1, 100).isIdentity());
  // 90 degrees, aspect 1, near 1, far 100: 1/tan(45 degrees) = 1, m[10] = -(100 + 1)/(100 - 1),
  // m[14] = -2 * 100 * 1/(100 - 1), m[11] = -1.
  Mat4 p = Mat4::createPerspective(90, 1, 1, 100);
  EXPECT_NEAR(p.m[0], 1, 1e-5);
  EXPECT_NEAR(p.m[5], 1, 1e-5);
  EXPECT_NEAR(p.m[10], -101.0f / 99.0f, 1e-5);
  EXPECT_EQ(p.m[11], -1);
  EXPECT_NEAR(p.m[14], -200.0f / 99.0f, 1e-5);
}

TEST(Mat4, InverseAndSingularMatrices) {
  Mat4 m = Mat4::createTranslation(1, 2, 3);
  m.rotateZ(0.3f);
  m.scale(2, 3, 4);
  Mat4 product = Mat4::multiply(m, m.getInversed());
  expectMatrix(product, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-5f);
  // The determinant of a scale is the product of its factors: 2 * 3 * 4 = 24.
  EXPECT_NEAR(Mat4::createScale(2, 3, 4).determinant(), 24, 1e-5);

  Mat4 singular(1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1);  // column 1 is zero
  Mat4 copy = singular;
  // inverse() returns false for a singular matrix and leaves it unchanged; getInversed then
  // returns an unchanged copy.
  EXPECT_FALSE(copy.inverse());
  expectMatrix(copy, std::vector<float>(singular.m, singular.m + 16), 0);
  expectMatrix(singular.getInversed(), std::vector<float>(singular.m, singular.m + 16), 0);
}

TEST(Mat4, RotationsAndEulerAngles) {
  Mat4 rz;
  // A quarter turn about z sends the x axis to the y axis.
  Mat4::createRotationZ(static_cast<float>(M_PI / 2), &rz);
  Vec4 p = rz * Vec4(1, 0, 0, 1);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  // A longer axis is normalised: the same rotation.
  expectMatrix(Mat4::createRotation(Vec3(0, 0, 5), static_cast<float>(M_PI / 2)), std::vector<float>(rz.m, rz.m + 16));
  Mat4 xyz = Mat4::createEulerAngleXYZ(Vec3(0.1f, 0.2f, 0.3f));
  Mat4 rx, ry, rz3;
  Mat4::createRotationX(0.1f, &rx);
  Mat4::createRotationY(0.2f, &ry);
  Mat4::createRotationZ(0.3f, &rz3);
  // The XYZ Euler builder must equal Rx * Ry * Rz, and extraction, static or member, must recover
  // 0.1, 0.2 and 0.3.
  Mat4 composed = rx * ry * rz3;
  expectMatrix(xyz, std::vector<float>(composed.m, composed.m + 16));
  for (const Vec3& back : {Mat4::extractEulerAngleXYZ(xyz), xyz.extractEulerAngleXYZ()}) {
    EXPECT_NEAR(back.x, 0.1f, 1e-5);
    EXPECT_NEAR(back.y, 0.2f, 1e-5);
    EXPECT_NEAR(back.z, 0.3f, 1e-5);
  }
}

// Every destination form against another way to the same matrix: a by-value builder against its
// destination builder, a const incremental form against the product with its elementary matrix.
// The destination starts as garbage and, for the const forms, may be the source itself; the
// source of a const form stays as it was.
TEST(Mat4, DestinationForms) {
  // A rotation about a non-unit axis times a translation, so no entry of the source is trivially 0
  // or 1.
  const Mat4 source = Mat4::createRotation(Vec3(1, 2, 3), 0.4f) * Mat4::createTranslation(1, -2, 3);
  const Vec3 v(2, -3, 0.5f);
  const Vec3 eye(1, 2, 5), target(0, 1, -1), up(0, 1, 0), forward(0, 0, -1);
  // The expected result of each incremental form is the source post-multiplied by the matching
  // elementary matrix.
  auto elementary = [&source](const Mat4& m) { return source * m; };
  struct Case {
    const char* form;
    std::function<Mat4()> expected;
    std::function<void(const Mat4& from, Mat4* dst)> fill;
  };
  const Case cases[] = {
      {"createLookAt(nine floats)", [&] { return Mat4::createLookAt(1, 2, 5, 0, 1, -1, 0, 1, 0); },
       [&](const Mat4&, Mat4* dst) { Mat4::createLookAt(eye, target, up, dst); }},
      {"createBillboard(object, camera, up)", [&] { return Mat4::createBillboard(target, eye, up); },
       [&](const Mat4&, Mat4* dst) { Mat4::createBillboard(target, eye, up, dst); }},
      {"createBillboard(object, camera, up, forward)",
       [&] { return Mat4::createBillboard(target, target, up, forward); },
       [&](const Mat4&, Mat4* dst) { Mat4::createBillboard(target, target, up, forward, dst); }},
      {"createScale(Vec3)", [&] { return Mat4::createScale(v); },
       [&](const Mat4&, Mat4* dst) { Mat4::createScale(v.x, v.y, v.z, dst); }},
      {"createRotationX(angle)", [] { return Mat4::createRotationX(0.3f); },
       [](const Mat4&, Mat4* dst) { Mat4::createRotation(Vec3(1, 0, 0), 0.3f, dst); }},
      {"createRotationY(angle)", [] { return Mat4::createRotationY(0.3f); },
       [](const Mat4&, Mat4* dst) { Mat4::createRotation(Vec3(0, 1, 0), 0.3f, dst); }},
      {"createRotationZ(angle)", [] { return Mat4::createRotationZ(0.3f); },
       [](const Mat4&, Mat4* dst) { Mat4::createRotation(Vec3(0, 0, 1), 0.3f, dst); }},
      {"createTranslation(Vec3)", [&] { return Mat4::createTranslation(v); },
       [&](const Mat4&, Mat4* dst) { Mat4::createTranslation(v.x, v.y, v.z, dst); }},
      {"scale(s, dst)", [&] { return elementary(Mat4::createScale(1.5f, 1.5f, 1.5f)); },
       [](const Mat4& from, Mat4* dst) { from.scale(1.5f, dst); }},
      {"scale(sx, sy, sz, dst)", [&] { return elementary(Mat4::createScale(v)); },
       [&](const Mat4& from, Mat4* dst) { from.scale(v.x, v.y, v.z, dst); }},
      {"scale(Vec3, dst)", [&] { return elementary(Mat4::createScale(v)); },
       [&](const Mat4& from, Mat4* dst) { from.scale(v, dst); }},
      {"translate(x, y, z, dst)", [&] { return elementary(Mat4::createTranslation(v)); },
       [&](const Mat4& from, Mat4* dst) { from.translate(v.x, v.y, v.z, dst); }},
      {"translate(Vec3, dst)", [&] { return elementary(Mat4::createTranslation(v)); },
       [&](const Mat4& from, Mat4* dst) { from.translate(v, dst); }},
      {"rotate(axis, angle, dst)", [&] { return elementary(Mat4::createRotation(v, 0.7f)); },
       [&](const Mat4& from, Mat4* dst) { from.rotate(v, 0.7f, dst); }},
      {"rotateX(angle, dst)", [&] { return elementary(Mat4::createRotationX(0.7f)); },
       [](const Mat4& from, Mat4* dst) { from.rotateX(0.7f, dst); }},
      {"rotateY(angle, dst)", [&] { return elementary(Mat4::createRotationY(0.7f)); },
       [](const Mat4& from, Mat4* dst) { from.rotateY(0.7f, dst); }},
      {"rotateZ(angle, dst)", [&] { return elementary(Mat4::createRotationZ(0.7f)); },
       [](const Mat4& from, Mat4* dst) { from.rotateZ(0.7f, dst); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const Mat4 expected = c.expected();
    const std::vector<float> want(expected.m, expected.m + 16);
    // The zero matrix with m[3] = 42 is not a valid result, so any entry a form fails to write
    // makes the check fail.
    Mat4 dst(Mat4::ZERO);
    dst.m[3] = 42;
    c.fill(source, &dst);
    expectMatrix(dst, want);
    Mat4 from = source;
    // Source and destination are the same object here, so a form that reads the source after
    // writing part of the result gives a different matrix.
    c.fill(from, &from);
    expectMatrix(from, want);
  }
  // The by-value forms' own values, where a wrong one could still agree with its twin.
  const Mat4 scale = Mat4::createScale(v);
  expectMatrix(scale, {2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}, 0);
  expectMatrix(Mat4::createTranslation(v), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, -3, 0.5f, 1}, 0);
  // A quarter turn about x sends the y axis to the z axis.
  Vec4 p = Mat4::createRotationX(static_cast<float>(M_PI / 2)) * Vec4(0, 1, 0, 1);
  EXPECT_NEAR(p.z, 1, 1e-6);
}

TEST(Mat4, LookAtMovesEyeToOrigin) {
  // The up vector need not have unit length. The view matrix must send the eye to the origin and
  // the target 5 units down -z.
  Mat4 view = Mat4::createLookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 2, 0));
  Vec4 eye = view * Vec4(0, 0, 5, 1);
  EXPECT_NEAR(eye.x, 0, 1e-6);
  EXPECT_NEAR(eye.z, 0, 1e-6);
  Vec4 target = view * Vec4(0, 0, 0, 1);
  EXPECT_NEAR(target.z, -5, 1e-5);
}

TEST(Vectors, NormalizeAndAngles) {
  struct Case {
    Vec2 in;
    Vec2 out;
  } cases[] = {{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{3, 4}, {0.6f, 0.8f}}, {{0, -2}, {0, -1}}};
  for (const Case& c : cases) {
    Vec2 v = c.in;
    // A zero vector stays zero when normalised; the other cases divide by the length, e.g. (3, 4)
    // / 5 = (0.6, 0.8).
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, c.out.x);
    EXPECT_FLOAT_EQ(v.y, c.out.y);
  }
  // Parallel vectors give exactly 0 and opposite vectors give pi.
  EXPECT_EQ(Vec2(1, 0).getAngle(Vec2(5, 0)), 0.0f);
  EXPECT_FLOAT_EQ(Vec2::angle(Vec2(1, 0), Vec2(-1, 0)), static_cast<float>(M_PI));
  Vec3 v3(0, 3, 4);
  v3.normalize();
  EXPECT_FLOAT_EQ(v3.z, 0.8f);
  // Channels are read in the order RR GG BB for Vec3 and RR GG BB AA for Vec4, each divided by
  // 255.
  Vec3 c = Vec3::fromColor(0xFF8000);
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_FLOAT_EQ(c.y, 128 / 255.0f);
  Vec4 c4 = Vec4::fromColor(0x00FF0080);
  EXPECT_FLOAT_EQ(c4.y, 1);
  EXPECT_FLOAT_EQ(c4.w, 128 / 255.0f);
}

TEST(Vectors, RotateAboutPoint) {
  Vec2 p(2, 1);
  // Rotation is about the pivot: (2,1) - (1,1) = (1,0), turned a quarter turn to (0,1), then moved
  // back to (1,2).
  p.rotate(Vec2(1, 1), static_cast<float>(M_PI / 2));
  EXPECT_NEAR(p.x, 1, 1e-6);
  EXPECT_NEAR(p.y, 2, 1e-6);
  Vec2 q(1, 0);
  q.rotate(Vec2(0, 0), static_cast<float>(M_PI));
  EXPECT_NEAR(q.x, -1, 1e-6);
}

TEST(Vectors, LineAndSegmentTests) {
  float s = -7, t = -7;
  // A degenerate first line (both points equal) gives false and leaves the -7 sentinels in s and t
  // untouched.
  EXPECT_FALSE(Vec2::isLineIntersect(Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0), &s, &t));
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -7);
  // Segments touching at an end point.
  EXPECT_TRUE(Vec2::isSegmentIntersect(Vec2(0, 0), Vec2(1, 1), Vec2(1, 1), Vec2(2, 0)));
  EXPECT_FALSE(Vec2::isSegmentIntersect(Vec2(0, 0), Vec2(1, 1), Vec2(3, 0), Vec2(3, 1)));
  Vec2 x = Vec2::getIntersectPoint(Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0));
  EXPECT_FLOAT_EQ(x.x, 1);
  EXPECT_FLOAT_EQ(x.y, 1);
  EXPECT_TRUE(Vec2::isLineParallel(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)));
  EXPECT_TRUE(Vec2::isLineOverlap(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0)));
  Vec2 start, end;
  // The overlap of [0,2] and [1,3] on the x axis is returned as [1,2].
  EXPECT_TRUE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(2, 0), Vec2(1, 0), Vec2(3, 0), &start, &end));
  EXPECT_FLOAT_EQ(start.x, 1);
  EXPECT_FLOAT_EQ(end.x, 2);
  // These collinear segments lie on one line but do not overlap, and null output pointers are
  // accepted when the result is false.
  EXPECT_FALSE(Vec2::isSegmentOverlap(Vec2(0, 0), Vec2(1, 0), Vec2(2, 0), Vec2(3, 0), nullptr, nullptr));
}

TEST(Geometry, RectTests) {
  Rect r(0, 0, 10, 10);
  // Edges are inclusive: the corner (10,10) is inside, and a rect touching only at a corner
  // intersects.
  EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
  EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 10)));
  EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
  // A circle of radius 2 centred at (12,5) reaches the edge x = 10. At (12,12) it is sqrt(8) from
  // the corner, so it misses.
  EXPECT_TRUE(r.intersectsCircle(Vec2(12, 5), 2));
  EXPECT_FALSE(r.intersectsCircle(Vec2(12, 12), 2));

  Rect merged(0, 0, -4, -4);
  merged.merge(Rect(2, 2, 1, 1));  // raw corners: origins 0 and 2, far corners -4 and 3
  EXPECT_FLOAT_EQ(merged.origin.x, 0);
  EXPECT_FLOAT_EQ(merged.size.width, 3);
  Rect a(0, 0, -4, -4);
  // unionWithRect first turns negative sizes into spans: a covers -4..0, and together with 2..3
  // that gives origin -4, width 7.
  Rect u = a.unionWithRect(Rect(2, 2, 1, 1));
  EXPECT_FLOAT_EQ(u.origin.x, -4);
  EXPECT_FLOAT_EQ(u.size.width, 7);
  Rect b(5, 5, -2, -2);  // spans 3..5
  // b spans 3..5 and the empty rect at 4 lies inside it, so the union stays 3..5, width 2.
  Rect u2 = b.unionWithRect(Rect(4, 4, 0, 0));
  EXPECT_FLOAT_EQ(u2.origin.x, 3);
  EXPECT_FLOAT_EQ(u2.size.width, 2);
  Rect m2(5, 5, -2, -2);
  m2.merge(Rect(4, 4, 0, 0));  // raw corners: origins 5 and 4, far corners 3 and 4
  EXPECT_FLOAT_EQ(m2.origin.x, 4);
  EXPECT_FLOAT_EQ(m2.size.width, 0);
}

TEST(Geometry, TexCoordTables) {
  struct Case {
    int mode;
    std::array<float, 8> table;
  } cases[] = {
      {0, {0, 0, 1, 0, 0, 1, 1, 1}},   {91, {0, 0, 1, 0, 0, 1, 1, 1}},  {90, {1, 0, 1, 1, 0, 0, 0, 1}},
      {180, {1, 1, 0, 1, 1, 0, 0, 0}}, {270, {0, 1, 0, 0, 1, 1, 1, 0}}, {271, {0, 1, 1, 1, 0, 0, 1, 0}},
      {272, {1, 0, 0, 0, 1, 1, 0, 1}}, {278, {0, 0, 0, 1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    // Each mode gives eight floats, four (u, v) pairs. Mode 91 gives the same table as mode 0, and
    // so does any other mode not listed.
    const float* table = GetTexCoord(c.mode);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table[i], c.table[i]) << "mode " << c.mode << " index " << i;
  }
  // Modes with equal values still return pointers to separate tables.
  EXPECT_NE(GetTexCoord(275), GetTexCoord(272));  // equal values, own tables
}

TEST(Transform, CachedMatrix) {
  Transform t;
  EXPECT_TRUE(t.getMat4().isIdentity());
  t.setTranslation(0, 0, 0);
  // Once a field has been set, the matrix includes the orthographic base diag(1, 1, -1, 1), even
  // for a zero translation.
  expectMatrix(t.getMat4(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 0);
  Transform moved;
  moved.translate(1, 2, 3);
  const Mat4& m = moved.getMat4();
  EXPECT_FLOAT_EQ(m.m[12], 1);
  EXPECT_FLOAT_EQ(m.m[13], 2);
  // The z flip in the base matrix turns translation z = 3 into -3.
  EXPECT_FLOAT_EQ(m.m[14], -3);
  Transform copy = moved;
  copy.setIdentity();
  EXPECT_TRUE(copy.getMat4().isIdentity());
}

// The matrix a transform's fields make, built here from the Mat4 builders: diag(1, 1, -1, 1) x
// translation x rotation (corrected for the aspect of width x height in the sized form) x scale.
struct TransformFields {
  // Translation, scale and rotation axis and angle, as the Transform getters and setters see them.
  Vec3 translation;
  Vec3 scale;
  Vec3 axis;
  float angle;
};
struct MatrixForm {
  const char* name;
  // Calls either getMat4() or getMat4(width, height) on the transform. The form's sized flag and
  // size tell matrixOf which matrix to build.
  std::function<const Mat4&(Transform&)> get;
  bool sized;
  uint32_t width, height;
};
const MatrixForm kPlainForm{"getMat4()", [](Transform& t) -> const Mat4& { return t.getMat4(); }, false, 0, 0};
MatrixForm sizedForm(uint32_t width, uint32_t height) {
  return {"getMat4(width, height)", [width, height](Transform& t) -> const Mat4& { return t.getMat4(width, height); },
          true, width, height};
}

std::vector<float> matrixOf(const TransformFields& f, const MatrixForm& form) {
  Mat4 m = Mat4::createOrthographicOffCenter(-1, 1, -1, 1, -1, 1);
  m = m * Mat4::createTranslation(f.translation.x, f.translation.y, f.translation.z);
  // For the plain form the size is 0 x 0 and aspect is never used. For 200 x 100, aspect is 0.5: x
  // is scaled by 0.5 before the rotation and by 2 after, so the rotation acts in a square space.
  const float aspect = static_cast<float>(form.height) / static_cast<float>(form.width);
  if (form.sized) m = m * Mat4::createScale(aspect, 1, 1);
  m = m * Mat4::createRotation(f.axis, f.angle);
  if (form.sized) m = m * Mat4::createScale(static_cast<float>(form.width) / static_cast<float>(form.height), 1, 1);
  // The object's scale is the rightmost factor, so it is applied to points first.
  m = m * Mat4::createScale(f.scale.x, f.scale.y, f.scale.z);
  return std::vector<float>(m.m, m.m + 16);
}

// Every form that changes a field, from one start (translation (1, 2, 3), scale (2, 3, 4), a
// quarter radian about z, matrix already built by the same getMat4 form): the getters show the new
// fields and the next getMat4 of either form shows them too.
TEST(Transform, EveryChangeReachesBothMatrixForms) {
  const Vec3 z(0, 0, 1);
  struct Case {
    const char* change;
    std::function<void(Transform&)> apply;
    TransformFields after;
  };
  const Case cases[] = {
      {"setTranslation(x, y, z)", [](Transform& t) { t.setTranslation(4, 5, 6); }, {{4, 5, 6}, {2, 3, 4}, z, 0.25f}},
      {"setTranslation(Vec3)", [](Transform& t) { t.setTranslation(Vec3(4, 5, 6)); }, {{4, 5, 6}, {2, 3, 4}, z, 0.25f}},
      {"setTranslationX", [](Transform& t) { t.setTranslationX(5); }, {{5, 2, 3}, {2, 3, 4}, z, 0.25f}},
      {"setTranslationY", [](Transform& t) { t.setTranslationY(5); }, {{1, 5, 3}, {2, 3, 4}, z, 0.25f}},
      {"setTranslationZ", [](Transform& t) { t.setTranslationZ(5); }, {{1, 2, 5}, {2, 3, 4}, z, 0.25f}},
      {"translate(x, y, z)", [](Transform& t) { t.translate(1, -1, 2); }, {{2, 1, 5}, {2, 3, 4}, z, 0.25f}},
      {"translate(Vec3)", [](Transform& t) { t.translate(Vec3(1, -1, 2)); }, {{2, 1, 5}, {2, 3, 4}, z, 0.25f}},
      {"translateX", [](Transform& t) { t.translateX(2); }, {{3, 2, 3}, {2, 3, 4}, z, 0.25f}},
      {"translateY", [](Transform& t) { t.translateY(2); }, {{1, 4, 3}, {2, 3, 4}, z, 0.25f}},
      {"translateZ", [](Transform& t) { t.translateZ(2); }, {{1, 2, 5}, {2, 3, 4}, z, 0.25f}},
      {"setScale(s)", [](Transform& t) { t.setScale(5); }, {{1, 2, 3}, {5, 5, 5}, z, 0.25f}},
      {"setScale(x, y, z)", [](Transform& t) { t.setScale(5, 6, 7); }, {{1, 2, 3}, {5, 6, 7}, z, 0.25f}},
      {"setScale(Vec3)", [](Transform& t) { t.setScale(Vec3(5, 6, 7)); }, {{1, 2, 3}, {5, 6, 7}, z, 0.25f}},
      {"setScaleX", [](Transform& t) { t.setScaleX(5); }, {{1, 2, 3}, {5, 3, 4}, z, 0.25f}},
      {"setScaleY", [](Transform& t) { t.setScaleY(5); }, {{1, 2, 3}, {2, 5, 4}, z, 0.25f}},
      {"setScaleZ", [](Transform& t) { t.setScaleZ(5); }, {{1, 2, 3}, {2, 3, 5}, z, 0.25f}},
      {"scale(s)", [](Transform& t) { t.scale(2); }, {{1, 2, 3}, {4, 6, 8}, z, 0.25f}},
      {"scale(x, y, z)", [](Transform& t) { t.scale(2, 3, 0.5f); }, {{1, 2, 3}, {4, 9, 2}, z, 0.25f}},
      {"scale(Vec3)", [](Transform& t) { t.scale(Vec3(2, 3, 0.5f)); }, {{1, 2, 3}, {4, 9, 2}, z, 0.25f}},
      {"scaleX", [](Transform& t) { t.scaleX(2); }, {{1, 2, 3}, {4, 3, 4}, z, 0.25f}},
      {"scaleY", [](Transform& t) { t.scaleY(2); }, {{1, 2, 3}, {2, 6, 4}, z, 0.25f}},
      {"scaleZ", [](Transform& t) { t.scaleZ(2); }, {{1, 2, 3}, {2, 3, 8}, z, 0.25f}},
      {"rotate", [](Transform& t) { t.rotate(Vec3(1, 0, 0), 1.0f); }, {{1, 2, 3}, {2, 3, 4}, {1, 0, 0}, 1.0f}},
  };
  for (const MatrixForm& form : {kPlainForm, sizedForm(200, 100)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.change) + " then " + form.name);
      Transform t;
      // The start state: a quarter radian about z, translation (1,2,3), scale (2,3,4).
      t.rotate(z, 0.25f);
      t.setTranslation(1, 2, 3);
      t.setScale(2, 3, 4);
      // Builds the cache for this form first, so each change must invalidate it for the later get
      // to show the new fields.
      form.get(t);
      c.apply(t);
      const float got[6] = {t.getTranslationX(), t.getTranslationY(), t.getTranslationZ(),
                            t.getScaleX(),       t.getScaleY(),       t.getScaleZ()};
      const Vec3& translation = c.after.translation;
      const Vec3& scale = c.after.scale;
      const float expected[6] = {translation.x, translation.y, translation.z, scale.x, scale.y, scale.z};
      // The getters must match exactly. Relative changes act on the start values, e.g. scale(2, 3,
      // 0.5) on (2,3,4) gives (4,9,2).
      for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], expected[i]) << "component " << i;
      expectMatrix(form.get(t), matrixOf(c.after, form));
    }
  }
}

// The cache answers only the form and size it was built for.
TEST(Transform, MatrixFollowsTheFormAndSizeAsked) {
  const TransformFields fields{{1, 2, 3}, {2, 3, 4}, {0, 0, 1}, 0.5f};
  Transform t;
  t.rotate(fields.axis, fields.angle);
  t.setTranslation(fields.translation);
  t.setScale(fields.scale);
  // Forms and sizes alternate, and some repeat back to back, so the sequence checks both cache
  // rebuilds and cache reuse.
  const MatrixForm sequence[] = {sizedForm(200, 100), sizedForm(100, 200), kPlainForm, sizedForm(100, 200),
                                 sizedForm(300, 100), kPlainForm,          kPlainForm, sizedForm(200, 100)};
  for (const MatrixForm& form : sequence) {
    SCOPED_TRACE(std::string(form.name) + " " + std::to_string(form.width) + " x " + std::to_string(form.height));
    expectMatrix(form.get(t), matrixOf(fields, form));
  }
  // A copy keeps what its cache was built for.
  Transform copy = t;
  expectMatrix(copy.getMat4(100, 200), matrixOf(fields, sizedForm(100, 200)));
  // setIdentity answers the identity to both forms until the next change.
  copy.setIdentity();
  EXPECT_TRUE(copy.getMat4().isIdentity());
  EXPECT_TRUE(copy.getMat4(100, 200).isIdentity());
  copy.scale(2);
  // The expected fields after setIdentity and scale(2): zero translation, scale 2 on each axis,
  // and the axis and angle set before setIdentity.
  expectMatrix(copy.getMat4(), matrixOf({{0, 0, 0}, {2, 2, 2}, fields.axis, fields.angle}, kPlainForm));
}

TEST(Transform, IdentityIsANewDefaultTransform) {
  Transform identity = Transform::identity();
  EXPECT_TRUE(identity.getMat4().isIdentity());
  // A new default transform has scale 1 on every axis and an identity matrix.
  EXPECT_EQ(identity.getScaleX(), 1);
  EXPECT_EQ(identity.getScaleY(), 1);
  EXPECT_EQ(identity.getScaleZ(), 1);
  identity.setTranslation(0, 0, 0);  // no rotation to apply: the bare orthographic base
  expectMatrix(identity.getMat4(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 0);
}

TEST(MathUtil, PortableKernelsOnly) {
  // This build is expected to use the portable kernels, with neither NEON path enabled.
  EXPECT_FALSE(MathUtil::isNeon32Enabled());
  EXPECT_FALSE(MathUtil::isNeon64Enabled());
}

TEST(MathUtil, SmoothAndLerp) {
  float x = 0;
  // With no elapsed time the value stays put. The expected values match a move of (target - x) *
  // elapsed / (elapsed + time): 10 * 1 / 2 = 5.
  MathUtil::smooth(&x, 10, 0, 1);
  EXPECT_EQ(x, 0);
  MathUtil::smooth(&x, 10, 1, 1);
  EXPECT_FLOAT_EQ(x, 5);
  float y = 10;
  // The fifth argument is the fall time, used when moving down: 10 - 10 * 1 / (1 + 3) = 7.5.
  MathUtil::smooth(&y, 0, 1, 100, 3);  // falling uses the fall time
  EXPECT_FLOAT_EQ(y, 7.5f);
  // lerp(2, 4, 0.25) = 2 + (4 - 2) * 0.25 = 2.5.
  EXPECT_FLOAT_EQ(MathUtil::lerp(2, 4, 0.25f), 2.5f);
}

}  // namespace
}  // namespace FennoBeauty
