/*
 * Builds and drives one linked GLSL program. initWithBytes compiles each non-null source through
 * compileShader, which first rewrites it in buildShaderSource, then attaches the shaders and calls
 * link. A successful link reflects attributes and uniforms into name-keyed maps, deletes the
 * shader objects and binds the ShadeTex samplers, which leaves this program current. Uniforms are
 * set either by name, looked up in mUniforms, or by location; neither form calls use(), so the
 * program must already be current. The device's current-program pointer is the shared state: use()
 * sets it and the destructor clears it.
 */
#include "rhi/opengl/GLProgram.h"

#include <vector>

#include "Logging.h"
#include "common/StringUtils.h"
#include "rhi/opengl/GLDevice.h"
#include "rhi/opengl/GLTypes.h"

namespace FennoBeauty {

// Both wrappers pass the matching GL query pair to infoLog, so an object with no log gives an
// empty string.
std::string GLProgram::shaderInfoLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }

std::string GLProgram::programInfoLog(GLuint program) { return infoLog(program, glGetProgramiv, glGetProgramInfoLog); }

// The device's pointer is cleared first so that it never holds this program after it is gone. The
// shaders and the program are then deleted, each only if its name is nonzero.
GLProgram::~GLProgram() {
  if (mDevice && mDevice->GetCurrentProgram() == this) mDevice->SetCurrentProgram(nullptr);
  clearShader();
  clearProgram();
}

// Conversion runs only when the engine allows both shader conversion and VAOs. For example, on a
// GLES 3 device the fragment source "varying vec2 uv; void main(){ gl_FragColor = texture2D(t,
// uv); }" becomes "in vec2 uv; out vec4 outFragColor;\nvoid main(){ outFragColor = texture(t, uv);
// }". The preamble "#version 300 es\nprecision mediump float;\n#define LOWP lowp \n" is then put
// in front of it.
void GLProgram::buildShaderSource(std::string& source, GLenum type) const {
  const bool conversion = mDevice->isShaderConversionAvailable();
  const bool vao = mDevice->isVertexArrayObjectAvailable();
  if (conversion && vao) {
    if (type == GL_FRAGMENT_SHADER) {
      StringUtils::ReplaceAll(source, "texture2D", "texture");
      StringUtils::ReplaceAll(source, "varying", "in");
      StringUtils::ReplaceAll(source, "gl_FragColor", "outFragColor");
      const size_t main = source.find("void main");
      if (main != std::string::npos) source.insert(main, "out vec4 outFragColor;\n");
    } else if (type == GL_VERTEX_SHADER) {
      // Only these exact declaration texts are rewritten: a_position and position go to location
      // 0, and a_texcoord and inputTextureCoordinate go to location 1.
      StringUtils::ReplaceAll(source, "attribute vec3 a_position", "layout(location = 0) in vec3 a_position");
      StringUtils::ReplaceAll(source, "attribute vec2 a_texcoord", "layout(location = 1) in vec2 a_texcoord");
      StringUtils::ReplaceAll(source, "varying", "out");
      StringUtils::ReplaceAll(source, "attribute vec4 position", "layout(location = 0) in vec4 position");
      StringUtils::ReplaceAll(source, "attribute vec4 inputTextureCoordinate",
                              "layout(location = 1) in vec4 inputTextureCoordinate");
      // This is inserted at the front now, so that the preamble, inserted at 0 afterwards, lands
      // above it and any #version line stays first, as GLSL requires.
      source.insert(0, "#ifdef GL_ES\n    precision mediump float;\n#endif\n");
    }
  }
  std::string preamble;
  // Without this line the source is compiled as GLSL ES 1.00, the language default.
  if (mDevice->isGLES3() && vao) preamble += "#version 300 es\n";
  if (mDevice->isGLES()) {
    if (type == GL_VERTEX_SHADER) {
      preamble += "#define LOWP lowp \n#define MEDIUMP mediump \n";
    } else if (source.find("#extension GL_OES_EGL_image_external : require") == std::string::npos) {
      preamble += "precision mediump float;\n#define LOWP lowp \n";
    }
  }
  source.insert(0, preamble);
}

// Returns false for a null source or a failed compile. The new shader name is already stored in
// `shader` at that point, so a failed shader is still deleted later by clearShader or by the
// destructor.
bool GLProgram::compileShader(GLuint& shader, GLenum type, const char* source) {
  if (!source) return false;
  shader = glCreateShader(type);
  std::string text = source;
  buildShaderSource(text, type);
  // A null length array tells GL that each string ends at its null byte.
  const char* texts[] = {text.c_str()};
  glShaderSource(shader, 1, texts, nullptr);
  CheckGLError("GLProgram::compileShader glshadersource");
  glCompileShader(shader);
  CheckGLError("GLProgram::compileShader glCompileShader");
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) {
    FB_LOGE("[%p] GLProgram::compileShader failed: %s", static_cast<void*>(this), shaderInfoLog(shader).c_str());
    return false;
  }
  return true;
}

// A null source skips that stage and leaves its name at 0, so nothing is attached for it. The
// first compile failure returns false before any attach or link, and the program object created
// here stays in mProgram for clearProgram.
bool GLProgram::initWithBytes(const char* vertexSource, const char* fragmentSource) {
  mProgram = glCreateProgram();
  mVertexShader = 0;
  mFragmentShader = 0;
  if (vertexSource && !compileShader(mVertexShader, GL_VERTEX_SHADER, vertexSource)) {
    FB_LOGI("[%p] compile vertexShader failed ", static_cast<void*>(this));
    return false;
  }
  if (fragmentSource && !compileShader(mFragmentShader, GL_FRAGMENT_SHADER, fragmentSource)) {
    FB_LOGI("[%p] compile fragShader failed ", static_cast<void*>(this));
    return false;
  }
  if (mVertexShader) {
    glAttachShader(mProgram, mVertexShader);
    CheckGLError("GLProgram::initWithBytes-v");
  }
  if (mFragmentShader) {
    glAttachShader(mProgram, mFragmentShader);
    CheckGLError("GLProgram::initWithBytes-f");
  }
  return link();
}

// Fails without linking when mProgram is 0 or not a program object, for example after
// clearProgram.
bool GLProgram::link() {
  if (!glIsProgram(mProgram)) {
    FB_LOGE("[%p] glIsProgram return false ", static_cast<void*>(this));
    return false;
  }
  glLinkProgram(mProgram);
  GLint status = GL_FALSE;
  glGetProgramiv(mProgram, GL_LINK_STATUS, &status);
  if (status != GL_TRUE) {
    FB_LOGE("[%p] GLProgram::link failed: %s", static_cast<void*>(this), programInfoLog(mProgram).c_str());
    // The shader objects are deleted on failure as well as on success.
    clearShader();
    return false;
  }
  // Reflection has to come first because updateBuildInUniforms looks its samplers up in mUniforms.
  // When link returns true, this program is current, because updateBuildInUniforms calls use().
  parseVertexAttribs(mProgram);
  parseUniforms(mProgram);
  clearShader();
  updateBuildInUniforms();
  return true;
}

void GLProgram::parseVertexAttribs(GLuint program) {
  void* self = this;
  // With VAOs the attribute map stays empty, so the by-name setAttribWithfv finds nothing and does
  // nothing. Only the location form binds attributes in that case.
  if (mDevice->isVertexArrayObjectAvailable()) {
    FB_LOGE("[%p] GLProgram isVertexArrayObjectAvailable return true! ", self);
    return;
  }
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
  if (count < 1) {
    FB_LOGW("[%p] glGetProgramiv with 0 GL_ACTIVE_ATTRIBUTES ", self);
    return;
  }
  GLint maxLength = 0;
  glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &maxLength);
  if (maxLength < 1) {
    FB_LOGW("[%p] glGetProgramiv with 0 GL_ACTIVE_ATTRIBUTE_MAX_LENGTH ", self);
    return;
  }
  // GL's maximum length counts the terminating null, and the extra byte leaves room for the
  // terminator written at `length`.
  std::vector<char> name(static_cast<size_t>(maxLength) + 1);
  for (GLint i = 0; i < count; ++i) {
    VertexAttrib attribute;
    GLsizei length = 0;
    glGetActiveAttrib(program, static_cast<GLuint>(i), maxLength, &length, &attribute.size, &attribute.type,
                      name.data());
    name[static_cast<size_t>(length)] = '\0';
    attribute.name = name.data();
    attribute.location = glGetAttribLocation(program, name.data());
    attribute.program = program;
    // A repeated name overwrites the earlier entry.
    mAttributes[attribute.name] = attribute;
  }
}

void GLProgram::parseUniforms(GLuint program) {
  GLint count = 0, maxLength = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  // A program with no active uniforms leaves mUniforms unchanged.
  if (count < 1 || maxLength < 1) return;
  std::vector<char> name(static_cast<size_t>(maxLength) + 1);
  for (GLint i = 0; i < count; ++i) {
    Uniform uniform;
    GLsizei length = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), maxLength, &length, &uniform.size, &uniform.type, name.data());
    name[static_cast<size_t>(length)] = '\0';
    std::string cut = name.data();
    if (cut.empty()) continue;
    // Array uniforms are reported as "name[0]". Cutting at the last '[' stores them under the bare
    // name, so "weights[0]" becomes "weights", and GL resolves a bare array name to the location
    // of element 0.
    if (maxLength > 3) {
      const size_t bracket = cut.rfind('[');
      if (bracket != std::string::npos) cut.resize(bracket);
    }
    uniform.name = cut;
    uniform.location = glGetUniformLocation(program, cut.c_str());
    uniform.program = program;
    mUniforms[cut] = uniform;
  }
}

// Samplers named "ShadeTex" and a unit number 0 to 7 read that texture unit.
void GLProgram::updateBuildInUniforms() {
  // glUniform affects only the current program, so this program is made current first. For
  // example, a sampler named ShadeTex2 is set to texture unit 2, and names that are not in the
  // program are skipped.
  use();
  for (int unit = 0; unit < kBuiltInSamplerUnits; ++unit) {
    const Uniform* sampler = getUniform(builtInSamplerName(unit));
    if (sampler && sampler->location >= 0) {
      glUniform1i(sampler->location, unit);
      CheckGLError("GLProgram::setUniformWith1i");
    }
  }
}

void GLProgram::use() {
  glUseProgram(mProgram);
  CheckGLError("GLProgram::use");
  // Records this program in the device so that the destructor can tell whether it is still the
  // current one.
  mDevice->SetCurrentProgram(this);
}

// The pointer refers into mUniforms and stays valid while that entry is in the map. The result is
// null when the name is not an active uniform.
const Uniform* GLProgram::getUniform(const std::string& name) const {
  auto it = mUniforms.find(name);
  return it == mUniforms.end() ? nullptr : &it->second;
}

const VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) const {
  auto it = mAttributes.find(name);
  return it == mAttributes.end() ? nullptr : &it->second;
}

// Each name is set to zero after deletion, so calling this again does nothing.
void GLProgram::clearShader() {
  if (mVertexShader) {
    glDeleteShader(mVertexShader);
    CheckGLError("Prog::cShad-v");
    mVertexShader = 0;
  }
  if (mFragmentShader) {
    glDeleteShader(mFragmentShader);
    CheckGLError("Prog::cShad-f");
    mFragmentShader = 0;
  }
}

void GLProgram::clearProgram() {
  if (mProgram) {
    glDeleteProgram(mProgram);
    CheckGLError("Prog::cprog-dp");
    mProgram = 0;
  }
}

// Attributes are read as non-normalized floats. `pointer` is a byte offset when an array buffer is
// bound and a client address otherwise.
void GLProgram::pointAttribute(GLuint location, int size, int stride, const void* pointer, const char* enableLabel,
                               const char* pointerLabel) {
  glEnableVertexAttribArray(location);
  CheckGLError(enableLabel);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, pointer);
  CheckGLError(pointerLabel);
}

void GLProgram::setAttribWithfv(const std::string& name, int size, int stride, const void* pointer) {
  const VertexAttrib* attribute = getVertexAttrib(name);
  // An unknown name does nothing. When VAOs are available every name is unknown, because
  // attributes were not reflected.
  if (!attribute) return;
  pointAttribute(static_cast<GLuint>(attribute->location), size, stride, pointer, "GLProgram::setAttribWithfv enab",
                 "GLProgram::setAttribWithfv vap");
}

void GLProgram::setAttribWithfv(GLuint location, int size, int stride, const void* pointer) {
  pointAttribute(location, size, stride, pointer, "GLProgram::setAttribWithfv enable", "GLProgram::setAttribWithfv vap");
}

// A name missing from mUniforms, or one with a negative location, returns before any GL call. The
// location belongs to this program, but GL applies it to whichever program is current.
#define FB_UNIFORM_BY_NAME(label, call)              \
  const Uniform* uniform = getUniform(name);         \
  if (!uniform || uniform->location < 0) return;     \
  const GLint location = uniform->location;          \
  call;                                              \
  CheckGLError("GLProgram::" label)

void GLProgram::setUniformWith1i(const std::string& name, int v0) {
  const Uniform* found = getUniform(name);
  // Only this form logs a missing name; the macro below returns silently.
  if (!found) {
    FB_LOGI("[%p] GLProgram::setUniformWith1i null uniform ", static_cast<void*>(this));
    return;
  }
  FB_UNIFORM_BY_NAME("setUniformWith1i", glUniform1i(location, v0));
}
void GLProgram::setUniformWith2i(const std::string& name, int v0, int v1) {
  FB_UNIFORM_BY_NAME("setUniformWith2i", glUniform2i(location, v0, v1));
}
void GLProgram::setUniformWith3i(const std::string& name, int v0, int v1, int v2) {
  FB_UNIFORM_BY_NAME("setUniformWith3i", glUniform3i(location, v0, v1, v2));
}
void GLProgram::setUniformWith4i(const std::string& name, int v0, int v1, int v2, int v3) {
  FB_UNIFORM_BY_NAME("setUniformWith4i", glUniform4i(location, v0, v1, v2, v3));
}
void GLProgram::setUniformWith1iv(const std::string& name, const int* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith1iv", glUniform1iv(location, count, values));
}
void GLProgram::setUniformWith2iv(const std::string& name, const int* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith2iv", glUniform2iv(location, count, values));
}
void GLProgram::setUniformWith3iv(const std::string& name, const int* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith3iv", glUniform3iv(location, count, values));
}
void GLProgram::setUniformWith4iv(const std::string& name, const int* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith4iv", glUniform4iv(location, count, values));
}
void GLProgram::setUniformWith1f(const std::string& name, float v0) {
  FB_UNIFORM_BY_NAME("setUniformWith1f", glUniform1f(location, v0));
}
void GLProgram::setUniformWith2f(const std::string& name, float v0, float v1) {
  FB_UNIFORM_BY_NAME("setUniformWith2f", glUniform2f(location, v0, v1));
}
void GLProgram::setUniformWith3f(const std::string& name, float v0, float v1, float v2) {
  FB_UNIFORM_BY_NAME("setUniformWith3f", glUniform3f(location, v0, v1, v2));
}
void GLProgram::setUniformWith4f(const std::string& name, float v0, float v1, float v2, float v3) {
  FB_UNIFORM_BY_NAME("setUniformWith4f", glUniform4f(location, v0, v1, v2, v3));
}
void GLProgram::setUniformWith1fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith1fv", glUniform1fv(location, count, values));
}
void GLProgram::setUniformWith2fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith2fv", glUniform2fv(location, count, values));
}
void GLProgram::setUniformWith3fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith3fv", glUniform3fv(location, count, values));
}
void GLProgram::setUniformWith4fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWith4fv", glUniform4fv(location, count, values));
}
void GLProgram::setUniformWithMatrix2fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWithMatrix2fv", glUniformMatrix2fv(location, count, GL_FALSE, values));
}
void GLProgram::setUniformWithMatrix3fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWithMatrix3fv", glUniformMatrix3fv(location, count, GL_FALSE, values));
}
void GLProgram::setUniformWithMatrix4fv(const std::string& name, const float* values, int count) {
  FB_UNIFORM_BY_NAME("setUniformWithMatrix4fv", glUniformMatrix4fv(location, count, GL_FALSE, values));
}

#undef FB_UNIFORM_BY_NAME

// Location forms. The ones marked checked look for a GL error after the call.
#define FB_UNIFORM_AT(call) \
  if (location < 0) return; \
  call
// The checked forms are the integer scalar forms, 2iv, 4iv and 4fv. The other location forms call
// no CheckGLError after the GL call.
#define FB_UNIFORM_AT_CHECKED(label, call) \
  FB_UNIFORM_AT(call);                     \
  CheckGLError("GLProgram::" label)

void GLProgram::setUniformWith1i(GLint location, int v0) {
  FB_UNIFORM_AT_CHECKED("setUniformWith1i", glUniform1i(location, v0));
}
void GLProgram::setUniformWith2i(GLint location, int v0, int v1) {
  FB_UNIFORM_AT_CHECKED("setUniformWith2i", glUniform2i(location, v0, v1));
}
void GLProgram::setUniformWith3i(GLint location, int v0, int v1, int v2) {
  FB_UNIFORM_AT_CHECKED("setUniformWith3i", glUniform3i(location, v0, v1, v2));
}
void GLProgram::setUniformWith4i(GLint location, int v0, int v1, int v2, int v3) {
  FB_UNIFORM_AT_CHECKED("setUniformWith4i", glUniform4i(location, v0, v1, v2, v3));
}
void GLProgram::setUniformWith1iv(GLint location, const int* values, int count) {
  FB_UNIFORM_AT(glUniform1iv(location, count, values));
}
void GLProgram::setUniformWith2iv(GLint location, const int* values, int count) {
  FB_UNIFORM_AT_CHECKED("setUniformWith2iv", glUniform2iv(location, count, values));
}
void GLProgram::setUniformWith3iv(GLint location, const int* values, int count) {
  FB_UNIFORM_AT(glUniform3iv(location, count, values));
}
void GLProgram::setUniformWith4iv(GLint location, const int* values, int count) {
  FB_UNIFORM_AT_CHECKED("setUniformWith4iv", glUniform4iv(location, count, values));
}
void GLProgram::setUniformWith1f(GLint location, float v0) { FB_UNIFORM_AT(glUniform1f(location, v0)); }
void GLProgram::setUniformWith2f(GLint location, float v0, float v1) { FB_UNIFORM_AT(glUniform2f(location, v0, v1)); }
void GLProgram::setUniformWith3f(GLint location, float v0, float v1, float v2) {
  FB_UNIFORM_AT(glUniform3f(location, v0, v1, v2));
}
void GLProgram::setUniformWith4f(GLint location, float v0, float v1, float v2, float v3) {
  FB_UNIFORM_AT(glUniform4f(location, v0, v1, v2, v3));
}
void GLProgram::setUniformWith1fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT(glUniform1fv(location, count, values));
}
void GLProgram::setUniformWith2fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT(glUniform2fv(location, count, values));
}
void GLProgram::setUniformWith3fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT(glUniform3fv(location, count, values));
}
void GLProgram::setUniformWith4fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT_CHECKED("setUniformWith4fv", glUniform4fv(location, count, values));
}
void GLProgram::setUniformWithMatrix2fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT(glUniformMatrix2fv(location, count, GL_FALSE, values));
}
void GLProgram::setUniformWithMatrix3fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT(glUniformMatrix3fv(location, count, GL_FALSE, values));
}
void GLProgram::setUniformWithMatrix4fv(GLint location, const float* values, int count) {
  FB_UNIFORM_AT(glUniformMatrix4fv(location, count, GL_FALSE, values));
}

#undef FB_UNIFORM_AT_CHECKED
#undef FB_UNIFORM_AT

}  // namespace FennoBeauty
