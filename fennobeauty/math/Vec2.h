/*
 * A two-component float vector with in-place setters, static helpers that write through an output
 * pointer, and operators that return new values; free functions beside the class work on pairs of
 * lines, segments or one-axis ranges. Besides declarations, this header holds only the inline
 * members.
 */
#pragma once
#include "math/MathBase.h"

namespace FennoBeauty {

class Vec2 {
 public:
  float x = 0, y = 0;

  Vec2() = default;
  Vec2(float xx, float yy) : x(xx), y(yy) {}
  // The pointer must reach at least two floats; element 0 becomes x and element 1 becomes y.
  explicit Vec2(const float* array) { set(array); }

  void set(float xx, float yy) { x = xx; y = yy; }
  void set(const float* array) { x = array[0]; y = array[1]; }
  float length() const;
  // Skips the square root, so comparing squared lengths orders vectors the same way as comparing
  // lengths; (3, 4) gives 25.
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& v) const;
  static float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
  static void add(const Vec2& a, const Vec2& b, Vec2* dst);
  static void subtract(const Vec2& a, const Vec2& b, Vec2* dst);
  void clamp(const Vec2& min, const Vec2& max);
  static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);
  void normalize();
  Vec2 getNormalized() const;
  bool equals(const Vec2& v) const;
  bool fuzzyEquals(const Vec2& v, float variance) const;
  static float angle(const Vec2& a, const Vec2& b);
  float getAngle(const Vec2& other) const;
  void rotate(const Vec2& point, float angle);
  Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

  static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T);
  static bool isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  static bool isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  static bool isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, Vec2* S, Vec2* E);
  static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
  static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);

  Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
  Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Exact float comparison: computed values that differ only in the last bit compare unequal.
  bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
};

float crossProduct2Vector(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
bool isOneDimensionSegmentOverlap(float A, float B, float C, float D, float* S, float* E);

}  // namespace FennoBeauty
