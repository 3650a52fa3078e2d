/*
 * Plain float value types: Size with component-wise arithmetic, and Rect stored as an origin plus
 * a size, whose min and max getters read straight from those two. RotationMode numbers pure
 * rotations by their degrees and the flip combinations from 271 to 278, and GetTexCoord turns any
 * of them into a corner table.
 */
#pragma once
// Sizes, rectangles and the texture-coordinate tables of the frame rotations.
#include "math/Vec2.h"

namespace FennoBeauty {

class Size {
 public:
  float width = 0, height = 0;
  Size() = default;
  Size(float w, float h) : width(w), height(h) {}
  // Explicit, so a Vec2 never becomes a Size implicitly in a call; assignment from a Vec2 still
  // works through operator=.
  explicit Size(const Vec2& v) : width(v.x), height(v.y) {}
  Size& operator=(const Vec2& v) { width = v.x; height = v.y; return *this; }
  void setSize(float w, float h) { width = w; height = h; }
  Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
  Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
  Size operator*(float a) const { return {width * a, height * a}; }
  Size operator/(float a) const { return {width / a, height / a}; }
  bool equals(const Size& s) const;
};

class Rect {
 public:
  Vec2 origin;
  Size size;
  Rect() = default;
  Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
  void setRect(float x, float y, float w, float h) { origin.set(x, y); size.setSize(w, h); }
  bool equals(const Rect& rect) const;
  // Min and max assume a non-negative size; for Rect(4, 0, -2, 1) getMinX is 4 and getMaxX is 2.
  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  float getMaxY() const { return origin.y + size.height; }
  bool containsPoint(const Vec2& point) const;
  bool intersectsRect(const Rect& rect) const;
  bool intersectsCircle(const Vec2& center, float radius) const;
  void merge(const Rect& rect);
  Rect unionWithRect(const Rect& rect) const;
};

enum RotationMode : int {
  kNoRotation = 0,
  kRotateRight = 90,
  kRotate180 = 180,
  kRotateLeft = 270,
  kFlipVertical = 271,
  kFlipHorizontal = 272,
  kRotateRightFlipVertical = 273,
  kRotateRightFlipHorizontal = 274,
  kRotate180FlipVertical = 275,
  kRotate180FlipHorizontal = 276,
  kRotateLeftFlipVertical = 277,
  kRotateLeftFlipHorizontal = 278,
};

// Eight floats: (s, t) of the corners (0, 0), (1, 0), (0, 1), (1, 1) for the given mode.
const float* GetTexCoord(int mode);

}  // namespace FennoBeauty
