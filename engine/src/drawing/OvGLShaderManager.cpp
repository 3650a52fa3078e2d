/*
 * Keeps one process-wide factory that builds the board shader from the ES 3.00 sources, or from
 * test sources set in their place. When that fails, it rebuilds the same object from the ES 1.00
 * sources.
 */
#include "drawing/OvGLShaderManager.h"

#include "foundation/LogMessage.h"
#include "drawing/OvGLShader.h"
#include "drawing/OvGLShaderSources.h"

OvGLShaderManager& OvGLShaderManager::instance() {
  static OvGLShaderManager* manager = new OvGLShaderManager();  // never destroyed
  return *manager;
}

void OvGLShaderManager::setPrimarySourcesForTesting(const char* vertexSrc, const char* fragmentSrc) {
  primaryVertex_ = vertexSrc;
  primaryFragment_ = fragmentSrc;
}

OvGLShader* OvGLShaderManager::createShader() {
  auto* shader = new OvGLShader();
  const char* vertex = primaryVertex_ != nullptr ? primaryVertex_ : ovshader::kVertexEs3;
  const char* fragment = primaryFragment_ != nullptr ? primaryFragment_ : ovshader::kFragmentEs3;
  if (shader->LoadShader(vertex, fragment) != 0) return shader;

  ORVANE_LOG_THIS(LS_INFO) << "OvGLShaderManager::createShader rollback to 2.0 version";
  // LoadShader deletes the failed program first, so the same object can be reused.
  if (shader->LoadShader(ovshader::kVertexEs2, ovshader::kFragmentEs2) == 0) {
    ORVANE_LOG_THIS(LS_ERROR) << "OvGLShaderManager::createShader 2.0 version failed";
    delete shader;
    return nullptr;
  }
  ORVANE_LOG_THIS(LS_INFO) << "OvGLShaderManager::createShader 2.0 version success";
  // Lowering the shared version makes later loadEs3 calls return null.
  OvGLShader::setVersion(2, 0);
  return shader;
}
