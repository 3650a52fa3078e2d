/*
 * Builds and feeds one GLSL program. LoadShader compiles both stages, links them and makes the
 * program current, logging the driver's text on failure. The shader keeps copies of the
 * projection, view and paint matrices, which stay identity until setTransform replaces the first
 * two. useProgram sends these copies, with fixed values for the other uniforms, each time it binds
 * the program. A static major and minor version, shared by every instance, records the GLSL family
 * in use, and loadEs3 checks it before building anything.
 */
#include "drawing/OvGLShader.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <string>

#include "foundation/LogMessage.h"

// Starts at 3; the shader manager lowers it to 2 once it had to use the ES 1.00 sources, and from
// then on loadEs3 refuses.
int OvGLShader::major_ = 3;
int OvGLShader::minor_ = 0;

namespace {

constexpr GLsizei kInfoLogSize = 1024;

// Compiles one stage; on failure logs the driver's text after `what` and returns false.
bool compileStage(GLuint shader, const char* source, const char* what) {
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  char log[kInfoLogSize] = {};
  glGetShaderInfoLog(shader, kInfoLogSize, nullptr, log);
  ORVANE_LOG(LS_ERROR) << std::string(what) + log;
  return false;
}

}  // namespace

OvGLShader::OvGLShader() {
  // With identity defaults, a program bound before any setTransform passes vertex positions
  // through unchanged.
  static const float kIdentity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(transform_, kIdentity4, sizeof transform_);
  std::memcpy(viewTrans_, kIdentity4, sizeof viewTrans_);
  std::memcpy(paintMat_, kIdentity3, sizeof paintMat_);
}

OvGLShader::~OvGLShader() {
  if (program_ != 0) glDeleteProgram(program_);
}

OvGLShader* OvGLShader::loadEs3(const char* vertexSrc, const char* fragmentSrc) {
  int major = 0, minor = 0;
  getVersion(major, minor);
  // Checked before any GL call, so no program object is created while the fallback family is
  // active.
  if (major < 3) return nullptr;
  auto* shader = new OvGLShader();
  if (shader->LoadShader(vertexSrc, fragmentSrc) == 0) {
    delete shader;
    return nullptr;
  }
  return shader;
}

uint32_t OvGLShader::LoadShader(const char* vertexSrc, const char* fragmentSrc) {
  if (program_ != 0) {
    // A program left over from a failed attempt is not referred to by anything.
    glDeleteProgram(program_);
    program_ = 0;
  }
  const GLuint vs = glCreateShader(GL_VERTEX_SHADER);
  const GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
  // The fragment stage is compiled only if the vertex stage succeeded; both shader objects are
  // deleted either way.
  if (!compileStage(vs, vertexSrc, "OvGLShader::LoadShader compile vertex shader error ") ||
      !compileStage(fs, fragmentSrc, "OvGLShader::LoadShader compile fragment shader error ")) {
    glDeleteShader(vs);
    glDeleteShader(fs);
    return 0;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char log[kInfoLogSize] = {};
    glGetProgramInfoLog(program_, kInfoLogSize, nullptr, log);
    ORVANE_LOG_THIS(LS_ERROR) << std::string("OvGLShader::LoadShader link program error ") + log;
    glDeleteShader(vs);
    glDeleteShader(fs);
    glDeleteProgram(program_);
    program_ = 0;
    return 0;
  }
  // Shaders that are still attached are only flagged for deletion; GL frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  glValidateProgram(program_);
  glUseProgram(program_);
  ORVANE_LOG_THIS(LS_INFO) << "OvGLShader::LoadShader success " + std::to_string(program_) + "," +
                  std::to_string(glGetError());
  return program_;
}

void OvGLShader::setTransform(const OvMat4& transform, const OvMat4& viewTrans) {
  std::memcpy(transform_, transform.get(), sizeof transform_);
  std::memcpy(viewTrans_, viewTrans.get(), sizeof viewTrans_);
}

void OvGLShader::useProgram() {
  // Uniforms go to the current program, so it is made current first.
  glUseProgram(program_);
  if (program_ == 0) return;
  const GLint transform = glGetUniformLocation(program_, "transform");
  if (transform != -1) glUniformMatrix4fv(transform, 1, GL_FALSE, transform_);
  glUniformMatrix4fv(glGetUniformLocation(program_, "viewTrans"), 1, GL_FALSE, viewTrans_);
  // With -1 the type-1 path discards nothing for texture coordinates in 0..1 and a non-negative
  // strokeMult, since the mask then stays at 0 or above.
  glUniform1f(glGetUniformLocation(program_, "strokeThr"), -1.0f);
  glUniformMatrix3fv(glGetUniformLocation(program_, "paintMat"), 1, GL_FALSE, paintMat_);
  // With zero extent and radius and feather 1, the blend factor becomes d = clamp(|pt| + 0.5, 0,
  // 1). A fragment at the paint origin gets an even mix of inner and outer colour, and one 0.5 or
  // more away gets the outer colour.
  glUniform2f(glGetUniformLocation(program_, "extent"), 0.0f, 0.0f);
  glUniform1f(glGetUniformLocation(program_, "radius"), 0.0f);
  glUniform1f(glGetUniformLocation(program_, "feather"), 1.0f);
}

void OvGLShader::setVersion(int major, int minor) {
  major_ = major;
  minor_ = minor;
}

void OvGLShader::getVersion(int& major, int& minor) {
  major = major_;
  minor = minor_;
}

bool OvGLShader::isVersion2() { return major_ < 3; }
