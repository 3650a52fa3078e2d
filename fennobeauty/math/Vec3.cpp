/*
 * Out-of-line Vec3 maths: colour unpacking, angles, clamping, cross products, distances,
 * normalization and smoothing toward a target.
 */
#include "math/Vec3.h"

#include <cmath>

namespace FennoBeauty {

// Bits 16–23 become x, 8–15 y and 0–7 z, each divided by 255; the top byte is dropped, so
// 0x00FF8000 gives (1, 128/255, 0).
Vec3 Vec3::fromColor(uint32_t color) {
  return {((color >> 16) & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f, (color & 0xff) / 255.0f};
}

float Vec3::angle(const Vec3& a, const Vec3& b) {
  Vec3 c;
  cross(a, b, &c);
  // atan2 of the cross-product length against the dot product gives the angle; (1,0,0) and (0,1,0)
  // give a cross length of 1 and a dot of 0, so about π/2.
  return std::atan2(c.length() + kFloatSmall, dot(a, b));
}

void Vec3::clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst) {
  auto one = [](float value, float lo, float hi) {
    value = value < lo ? lo : value;
    return value > hi ? hi : value;
  };
  *dst = Vec3(one(v.x, min.x, max.x), one(v.y, min.y, max.y), one(v.z, min.z, max.z));
}

void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
  *dst = Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Vec3::distanceSquared(const Vec3& v) const {
  const Vec3 d = *this - v;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

float Vec3::distance(const Vec3& v) const { return std::sqrt(distanceSquared(v)); }

float Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

void Vec3::normalize() {
  float n = x * x + y * y + z * z;
  // An exact unit length skips the square root; a length below kMathTolerance leaves the vector
  // unchanged, so a zero vector stays zero.
  if (n == 1.0f) return;
  n = std::sqrt(n);
  if (n < kMathTolerance) return;
  n = 1.0f / n;
  x *= n;
  y *= n;
  z *= n;
}

Vec3 Vec3::getNormalized() const {
  Vec3 v(*this);
  v.normalize();
  return v;
}

void Vec3::smooth(const Vec3& target, float elapsedTime, float responseTime) {
  // Moves elapsed/(elapsed+response) of the way to the target: elapsed 1 and response 3 moves 25%;
  // a non-positive elapsed time changes nothing.
  if (elapsedTime > 0) *this = *this + (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

}  // namespace FennoBeauty
