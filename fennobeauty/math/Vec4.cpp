/*
 * Out-of-line Vec4 maths built on the header's set, subtract, lengthSquared and scale.
 */
#include "math/Vec4.h"

#include <cmath>

namespace FennoBeauty {

// Unlike Vec3::fromColor all four bytes are used: bits 24–31 become x, down to bits 0–7 as w, so
// 0xFF000080 gives (1, 0, 0, 128/255).
Vec4 Vec4::fromColor(uint32_t color) {
  return {((color >> 24) & 0xff) / 255.0f, ((color >> 16) & 0xff) / 255.0f, ((color >> 8) & 0xff) / 255.0f,
          (color & 0xff) / 255.0f};
}

float Vec4::angle(const Vec4& a, const Vec4& b) {
  const float dx = a.w * b.x - a.x * b.w - a.y * b.z + a.z * b.y;
  const float dy = a.w * b.y - a.y * b.w - a.z * b.x + a.x * b.z;
  const float dz = a.w * b.z - a.z * b.w - a.x * b.y + a.y * b.x;
  // The three terms are w-weighted differences of the xyz parts minus their cross product; with
  // the four-component dot, atan2 yields the angle, so (0,0,0,1) and (1,0,0,0) give dx 1, dot 0,
  // about π/2.
  return std::atan2(std::sqrt(dx * dx + dy * dy + dz * dz) + kFloatSmall, dot(a, b));
}

void Vec4::clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst) {
  auto one = [](float value, float lo, float hi) {
    value = value < lo ? lo : value;
    return value > hi ? hi : value;
  };
  dst->set(one(v.x, min.x, max.x), one(v.y, min.y, max.y), one(v.z, min.z, max.z), one(v.w, min.w, max.w));
}

float Vec4::distanceSquared(const Vec4& v) const {
  Vec4 d;
  subtract(*this, v, &d);
  return d.lengthSquared();
}

float Vec4::distance(const Vec4& v) const { return std::sqrt(distanceSquared(v)); }

float Vec4::length() const { return std::sqrt(lengthSquared()); }

void Vec4::normalize() {
  float n = lengthSquared();
  if (n == 1.0f) return;
  n = std::sqrt(n);
  if (n < kMathTolerance) return;
  scale(1.0f / n);
}

Vec4 Vec4::getNormalized() const {
  Vec4 v(*this);
  v.normalize();
  return v;
}

}  // namespace FennoBeauty
