#pragma once
// The board's GLSL program with the matrices and fixed uniforms it is fed. One per backend, used
// on the render thread whose context is current.
#include <cstdint>

#include "drawing/OvMat4.h"

class OvGLShader {
 public:
  OvGLShader();
  ~OvGLShader();
  OvGLShader(const OvGLShader&) = delete;
  OvGLShader& operator=(const OvGLShader&) = delete;

  // Compiles and links the program; returns it, or 0 on failure (logged with the driver's text).
  uint32_t LoadShader(const char* vertexSrc, const char* fragmentSrc);
  uint32_t getShaderProgram() const { return program_; }
  void setTransform(const OvMat4& transform, const OvMat4& viewTrans);
  // The projection last set, column-major.
  const float* transform() const { return transform_; }
  // Makes the program current, then sets the matrices and the fixed uniforms.
  void useProgram();

  // A program of the ES 3.00 family from the two sources, or null when the family in use is the
  // fallback or the program does not build. The caller owns it.
  static OvGLShader* loadEs3(const char* vertexSrc, const char* fragmentSrc);

  // The GLSL family in use, shared by every shader of the process: 3 (ES 3.00) or 2 (fallback).
  static void setVersion(int major, int minor);
  static void getVersion(int& major, int& minor);
  static bool isVersion2();

  void setScale(float scale) { scale_ = scale; }
  float getScale() const { return scale_; }

 private:
  uint32_t program_ = 0;
  float scale_ = 1.0f;
  float transform_[16];
  float viewTrans_[16];
  float paintMat_[9];
  static int major_;
  static int minor_;
};
