/*
 * A three-component float vector whose inline members cover construction, dot products and
 * in-place wrappers that pass this as both input and output to the static helpers in Vec3.cpp.
 */
#pragma once
#include <cstdint>

#include "math/MathBase.h"

namespace FennoBeauty {

class Vec3 {
 public:
  float x = 0, y = 0, z = 0;

  Vec3() = default;
  // Sets all three components to v; explicit, so a float never converts to a Vec3 silently.
  explicit Vec3(float v) : x(v), y(v), z(v) {}
  Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
  explicit Vec3(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}
  // The vector from p1 to p2, that is p2 − p1: (1,1,1) to (4,5,6) gives (3,4,5).
  Vec3(const Vec3& p1, const Vec3& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}
  Vec3(const Vec3&) = default;
  Vec3& operator=(const Vec3&) = default;
  ~Vec3() {}

  static Vec3 fromColor(uint32_t color);
  static float angle(const Vec3& a, const Vec3& b);
  static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  float dot(const Vec3& v) const { return dot(*this, v); }
  static void add(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
  static void subtract(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
  void clamp(const Vec3& min, const Vec3& max) { clamp(*this, min, max, this); }
  static void clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst);
  // Replaces this with this × v; the static form builds the result in a temporary before writing,
  // so passing this as both input and output gives the true product.
  void cross(const Vec3& v) { cross(*this, v, this); }
  static void cross(const Vec3& a, const Vec3& b, Vec3* dst);
  float distance(const Vec3& v) const;
  float distanceSquared(const Vec3& v) const;
  float length() const;
  void normalize();
  Vec3 getNormalized() const;
  void smooth(const Vec3& target, float elapsedTime, float responseTime);

  Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
  Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

}  // namespace FennoBeauty
