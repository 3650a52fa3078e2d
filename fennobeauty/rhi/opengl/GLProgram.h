#pragma once
// A linked GLSL program with its reflected attributes and uniforms and the uniform setters.
// Compile and link status are checked: a program that fails either is not built.
#include <concepts>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "common/Ref.h"
#include "rhi/opengl/GLHeaders.h"

namespace FennoBeauty {

class GLDevice;

// Exactly a null pointer, never an integer that could also be a null pointer constant.
template <class T>
concept NullName = std::same_as<T, std::nullptr_t>;

struct Uniform {
  GLint location = -1;
  GLint size = 0;
  GLenum type = 0;
  std::string name;
  GLuint program = 0;
};
using VertexAttrib = Uniform;

class GLProgram : public Ref {
 public:
  explicit GLProgram(GLDevice* device) : mDevice(device) {}
  ~GLProgram() override;

  virtual bool initWithBytes(const char* vertexSource, const char* fragmentSource);
  virtual void setAttribWithfv(const std::string& name, int size, int stride, const void* pointer);
  virtual void setUniformWith1i(const std::string& name, int v0);
  virtual void setUniformWith2i(const std::string& name, int v0, int v1);
  virtual void setUniformWith3i(const std::string& name, int v0, int v1, int v2);
  virtual void setUniformWith4i(const std::string& name, int v0, int v1, int v2, int v3);
  virtual void setUniformWith1iv(const std::string& name, const int* values, int count);
  virtual void setUniformWith2iv(const std::string& name, const int* values, int count);
  virtual void setUniformWith3iv(const std::string& name, const int* values, int count);
  virtual void setUniformWith4iv(const std::string& name, const int* values, int count);
  virtual void setUniformWith1f(const std::string& name, float v0);
  virtual void setUniformWith2f(const std::string& name, float v0, float v1);
  virtual void setUniformWith3f(const std::string& name, float v0, float v1, float v2);
  virtual void setUniformWith4f(const std::string& name, float v0, float v1, float v2, float v3);
  virtual void setUniformWith1fv(const std::string& name, const float* values, int count);
  virtual void setUniformWith2fv(const std::string& name, const float* values, int count);
  virtual void setUniformWith3fv(const std::string& name, const float* values, int count);
  virtual void setUniformWith4fv(const std::string& name, const float* values, int count);
  virtual void setUniformWithMatrix2fv(const std::string& name, const float* values, int count);
  virtual void setUniformWithMatrix3fv(const std::string& name, const float* values, int count);
  virtual void setUniformWithMatrix4fv(const std::string& name, const float* values, int count);
  virtual bool link();
  virtual bool compileShader(GLuint& shader, GLenum type, const char* source);
  virtual void clearShader();
  virtual void clearProgram();

  // Makes the program current: each class has its own way (a program or a program pipeline).
  virtual void use();
  const Uniform* getUniform(const std::string& name) const;
  const VertexAttrib* getVertexAttrib(const std::string& name) const;
  GLuint getProgram() const { return mProgram; }
  const std::map<std::string, Uniform>& getUniforms() const { return mUniforms; }

  // Location forms: the uniform at `location` of this program, which must be current (use()); a
  // negative location does nothing. Every by-name form has one, so an integer location (a literal
  // 0 included) always chooses the location form and never becomes a name.
  void setUniformWith1i(GLint location, int v0);
  void setUniformWith2i(GLint location, int v0, int v1);
  void setUniformWith3i(GLint location, int v0, int v1, int v2);
  void setUniformWith4i(GLint location, int v0, int v1, int v2, int v3);
  void setUniformWith1iv(GLint location, const int* values, int count);
  void setUniformWith2iv(GLint location, const int* values, int count);
  void setUniformWith3iv(GLint location, const int* values, int count);
  void setUniformWith4iv(GLint location, const int* values, int count);
  void setUniformWith1f(GLint location, float v0);
  void setUniformWith2f(GLint location, float v0, float v1);
  void setUniformWith3f(GLint location, float v0, float v1, float v2);
  void setUniformWith4f(GLint location, float v0, float v1, float v2, float v3);
  void setUniformWith1fv(GLint location, const float* values, int count);
  void setUniformWith2fv(GLint location, const float* values, int count);
  void setUniformWith3fv(GLint location, const float* values, int count);
  void setUniformWith4fv(GLint location, const float* values, int count);
  void setUniformWithMatrix2fv(GLint location, const float* values, int count);
  void setUniformWithMatrix3fv(GLint location, const float* values, int count);
  void setUniformWithMatrix4fv(GLint location, const float* values, int count);
  void setAttribWithfv(GLuint location, int size, int stride, const void* pointer);

  // A null pointer names nothing: refused when compiled rather than thrown (by the std::string it
  // would become) when run. Only a std::nullptr_t matches these: a literal 0 (or 0u) is an int
  // here, not a null pointer, so it goes to the location form, signed or unsigned, instead of
  // making the call ambiguous.
  void setAttribWithfv(NullName auto, int, int, const void*) = delete;
  void setUniformWith1i(NullName auto, int) = delete;
  void setUniformWith2i(NullName auto, int, int) = delete;
  void setUniformWith3i(NullName auto, int, int, int) = delete;
  void setUniformWith4i(NullName auto, int, int, int, int) = delete;
  void setUniformWith1iv(NullName auto, const int*, int) = delete;
  void setUniformWith2iv(NullName auto, const int*, int) = delete;
  void setUniformWith3iv(NullName auto, const int*, int) = delete;
  void setUniformWith4iv(NullName auto, const int*, int) = delete;
  void setUniformWith1f(NullName auto, float) = delete;
  void setUniformWith2f(NullName auto, float, float) = delete;
  void setUniformWith3f(NullName auto, float, float, float) = delete;
  void setUniformWith4f(NullName auto, float, float, float, float) = delete;
  void setUniformWith1fv(NullName auto, const float*, int) = delete;
  void setUniformWith2fv(NullName auto, const float*, int) = delete;
  void setUniformWith3fv(NullName auto, const float*, int) = delete;
  void setUniformWith4fv(NullName auto, const float*, int) = delete;
  void setUniformWithMatrix2fv(NullName auto, const float*, int) = delete;
  void setUniformWithMatrix3fv(NullName auto, const float*, int) = delete;
  void setUniformWithMatrix4fv(NullName auto, const float*, int) = delete;

  void parseVertexAttribs(GLuint program);
  void parseUniforms(GLuint program);
  void updateBuildInUniforms();
  // Samplers named "ShadeTex" and a unit number below this read that texture unit.
  static constexpr int kBuiltInSamplerUnits = 8;
  static std::string builtInSamplerName(int unit) { return "ShadeTex" + std::to_string(unit); }
  // Rewrites a GLES 2 style source for the device and adds the precision preamble.
  void buildShaderSource(std::string& source, GLenum type) const;

 protected:
  // The info log of a GL object, read with its parameter query and its log query.
  template <class ParameterQuery, class LogQuery>
  static std::string infoLog(GLuint object, ParameterQuery parameter, LogQuery log) {
    GLint length = 0;
    parameter(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (length > 0) log(object, length, nullptr, text.data());
    return text.data();
  }
  // Compile messages of a shader object; compile and link messages of a program object.
  static std::string shaderInfoLog(GLuint shader);
  static std::string programInfoLog(GLuint program);
  // Enables the attribute location and points it at `size` floats per vertex, `stride` bytes apart.
  static void pointAttribute(GLuint location, int size, int stride, const void* pointer, const char* enableLabel,
                             const char* pointerLabel);

  GLDevice* mDevice;
  GLuint mProgram = 0;
  GLuint mVertexShader = 0;
  GLuint mFragmentShader = 0;
  std::map<std::string, Uniform> mUniforms;
  std::map<std::string, VertexAttrib> mAttributes;
};

}  // namespace FennoBeauty
