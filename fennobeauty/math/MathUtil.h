#pragma once
// Float-array kernels behind Mat4 and the smoothing helpers. Destinations may alias inputs.
namespace FennoBeauty {

struct MathUtilC {
  static void addMatrix(const float* m, float scalar, float* dst);
  static void addMatrix(const float* m1, const float* m2, float* dst);
  static void subtractMatrix(const float* m1, const float* m2, float* dst);
  static void multiplyMatrix(const float* m, float scalar, float* dst);
  static void multiplyMatrix(const float* m1, const float* m2, float* dst);
  static void negateMatrix(const float* m, float* dst);
  static void transposeMatrix(const float* m, float* dst);
  static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
  static void transformVec4(const float* m, const float* v, float* dst);
  static void crossVec3(const float* v1, const float* v2, float* dst);
};

struct MathUtil : MathUtilC {
  // No NEON kernels are built: the portable ones above always run.
  static bool isNeon32Enabled() { return false; }
  static bool isNeon64Enabled() { return false; }
  static void smooth(float* x, float target, float elapsedTime, float responseTime);
  static void smooth(float* x, float target, float elapsedTime, float riseTime, float fallTime);
  static float lerp(float from, float to, float alpha) { return from * (1.0f - alpha) + to * alpha; }
};

}  // namespace FennoBeauty
