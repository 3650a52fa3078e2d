/*
 * A four-component float vector whose mutators all funnel into set(x, y, z, w), with in-place add,
 * subtract and clamp forwarding to static forms that take this as the output.
 */
#pragma once
#include <cstdint>

#include "math/MathBase.h"

namespace FennoBeauty {

class Vec4 {
 public:
  float x = 0, y = 0, z = 0, w = 0;

  Vec4() = default;
  Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
  // The pointer must reach at least four floats, read in x, y, z, w order.
  explicit Vec4(const float* a) : x(a[0]), y(a[1]), z(a[2]), w(a[3]) {}
  Vec4(const Vec4& p1, const Vec4& p2) { set(p1, p2); }
  Vec4(const Vec4&) = default;
  Vec4& operator=(const Vec4&) = default;
  ~Vec4() {}

  void set(float xx, float yy, float zz, float ww) { x = xx; y = yy; z = zz; w = ww; }
  void set(const float* a) { set(a[0], a[1], a[2], a[3]); }
  void set(const Vec4& v) { *this = v; }
  // Stores p2 − p1 per component, so the two-point constructor yields the vector from p1 to p2.
  void set(const Vec4& p1, const Vec4& p2) { set(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z, p2.w - p1.w); }

  static Vec4 fromColor(uint32_t color);
  // Exact comparisons: any rounding error makes isZero and isOne false.
  bool isZero() const { return x == 0 && y == 0 && z == 0 && w == 0; }
  bool isOne() const { return x == 1 && y == 1 && z == 1 && w == 1; }
  static float angle(const Vec4& a, const Vec4& b);
  static float dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  float dot(const Vec4& v) const { return dot(*this, v); }
  void add(const Vec4& v) { add(*this, v, this); }
  // All four sums are computed as arguments before set writes, so dst may be a or b.
  static void add(const Vec4& a, const Vec4& b, Vec4* dst) { dst->set(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
  void subtract(const Vec4& v) { subtract(*this, v, this); }
  static void subtract(const Vec4& a, const Vec4& b, Vec4* dst) { dst->set(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
  void clamp(const Vec4& min, const Vec4& max) { clamp(*this, min, max, this); }
  static void clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst);
  float distance(const Vec4& v) const;
  float distanceSquared(const Vec4& v) const;
  float length() const;
  // Squared length as the dot with itself: (1,2,2,4) gives 25.
  float lengthSquared() const { return dot(*this, *this); }
  void negate() { set(-x, -y, -z, -w); }
  void normalize();
  Vec4 getNormalized() const;
  void scale(float s) { set(x * s, y * s, z * s, w * s); }
};

}  // namespace FennoBeauty
