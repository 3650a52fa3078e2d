#pragma once
// Process-wide factory of the board shader: tries the ES 3.00 sources, falls back to ES 1.00.
class OvGLShader;

class OvGLShaderManager {
 public:
  static OvGLShaderManager& instance();

  // A new shader (owned by the caller), or null when both source sets failed.
  OvGLShader* createShader();
  void destroyShader() {}

  // Test seam: replaces the ES 3.00 sources (null restores them), so that the fallback can be
  // provoked on drivers where ES 3.00 always compiles.
  void setPrimarySourcesForTesting(const char* vertexSrc, const char* fragmentSrc);

 private:
  OvGLShaderManager() = default;
  const char* primaryVertex_ = nullptr;
  const char* primaryFragment_ = nullptr;
};
