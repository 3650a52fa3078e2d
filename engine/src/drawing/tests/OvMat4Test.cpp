/*
 * Checks OvMat4 by mapping 2D points through it: a default matrix holds only zeros, successive
 * translate, scale and rotate calls act on a point in the order they were called, preMultiply puts
 * its argument on the left, and transpose moves the translation into column-major slots.
 */
#include "drawing/OvMat4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads the matrix row-major, with column 3 as the translation; z and w play no part.
OvPoint apply(const OvMat4& m, OvPoint p) {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][3], m[1][0] * p.x + m[1][1] * p.y + m[1][3]};
}

// Translate and scale combine with the current matrix rather than replace it, so starting from
// zeros leaves zeros.
TEST(OvMat4, DefaultIsZeroAndStaysZeroUnderProducts) {
  OvMat4 m;
  m.translate(1, 2, 3);
  m.scale(2, 2, 2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.get()[i], 0.0f) << i;
}

struct MapCase {
  const char* name;
  void (*build)(OvMat4&);
  OvPoint in;
  OvPoint out;
};

TEST(OvMat4, MapsPointsInOrderOfApplication) {
  // Translating (1, 1) by (1, 2) gives (2, 3), and scaling by 2 gives (4, 6); in the other order
  // (2, 2) plus (1, 2) gives (3, 4).
  const MapCase cases[] = {
      {"translate then scale", [](OvMat4& m) { m.setIdentity(); m.translate(1, 2, 0); m.scale(2, 2, 1); }, {1, 1}, {4, 6}},
      {"scale then translate", [](OvMat4& m) { m.setIdentity(); m.scale(2, 2, 1); m.translate(1, 2, 0); }, {1, 1}, {3, 4}},
      {"rotate about centre", [](OvMat4& m) { m.setRotateZ({10, 0}, 1.5707964f); }, {11, 0}, {10, 1}},
      {"rotateZ after translate", [](OvMat4& m) { m.setTranslate(1, 0, 0); m.rotateZ({0, 0}, 1.5707964f); }, {0, 0}, {0, 1}},
      {"setScale", [](OvMat4& m) { m.setScale(3, -1, 1); }, {2, 5}, {6, -5}},
  };
  for (const auto& c : cases) {
    OvMat4 m;
    c.build(m);
    const OvPoint r = apply(m, c.in);
    EXPECT_NEAR(r.x, c.out.x, 1e-5) << c.name;
    EXPECT_NEAR(r.y, c.out.y, 1e-5) << c.name;
  }
}

// The translation of 5, scaled by 2, becomes 10 in row 0, column 3.
TEST(OvMat4, PreMultiplyIsLeftProduct) {
  OvMat4 a, b;
  a.setTranslate(5, 0, 0);
  b.setScale(2, 1, 1);
  a.preMultiply(b);  // a := b x a: translate first, then scale
  EXPECT_FLOAT_EQ(a[0][3], 10.0f);
  EXPECT_FLOAT_EQ(a[0][0], 2.0f);
}

TEST(OvMat4, TransposeMovesTranslationToColumnMajorSlots) {
  OvMat4 m;
  m.setTranslate(7, 8, 9);
  m.transpose();
  EXPECT_EQ(m.get()[12], 7.0f);
  EXPECT_EQ(m.get()[13], 8.0f);
  EXPECT_EQ(m.get()[14], 9.0f);
  EXPECT_EQ(m.get()[3], 0.0f);
}

}  // namespace
