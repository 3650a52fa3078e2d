#pragma once
// A program made of separate shader objects: one separable program per stage, joined by a program
// pipeline object. The GL program name holds the pipeline, the two shader names hold the stage
// programs; uniforms are set on the stage program that declares them (glProgramUniform*), so
// setting one does not need the pipeline bound.
//
// The stages must match exactly: every output of the vertex stage is an input of the fragment
// stage of the same name and type and the other way round (varyings are given one precision on
// both sides); a pipeline whose stages do not match fails validation.
//
// Stage programs built by initWithBytes belong to the pipeline and die with it. Stage programs
// handed in through initWithShaderProgram stay their giver's (the program cache shares them
// between pipelines of equal stage texts and deletes them itself).
#include "rhi/opengl/GLProgram.h"

namespace FennoBeauty {

class GLProgramPipeline : public GLProgram {
 public:
  explicit GLProgramPipeline(GLDevice* device) : GLProgram(device) {}
  ~GLProgramPipeline() override;

  bool initWithBytes(const char* vertexSource, const char* fragmentSource) override;
  // Joins two stage programs of the caller's; false when the pipeline does not validate.
  bool initWithShaderProgram(GLuint vertexProgram, GLuint fragmentProgram);
  // A new separable program of one stage from the source; 0 when it does not compile or link.
  GLuint createShaderProgram(GLenum type, const char* source);

  void setAttribWithfv(const std::string& name, int size, int stride, const void* pointer) override;
  void setUniformWith1i(const std::string& name, int v0) override;
  void setUniformWith2i(const std::string& name, int v0, int v1) override;
  void setUniformWith3i(const std::string& name, int v0, int v1, int v2) override;
  void setUniformWith4i(const std::string& name, int v0, int v1, int v2, int v3) override;
  void setUniformWith1iv(const std::string& name, const int* values, int count) override;
  void setUniformWith2iv(const std::string& name, const int* values, int count) override;
  void setUniformWith3iv(const std::string& name, const int* values, int count) override;
  void setUniformWith4iv(const std::string& name, const int* values, int count) override;
  void setUniformWith1f(const std::string& name, float v0) override;
  void setUniformWith2f(const std::string& name, float v0, float v1) override;
  void setUniformWith3f(const std::string& name, float v0, float v1, float v2) override;
  void setUniformWith4f(const std::string& name, float v0, float v1, float v2, float v3) override;
  void setUniformWith1fv(const std::string& name, const float* values, int count) override;
  void setUniformWith2fv(const std::string& name, const float* values, int count) override;
  void setUniformWith3fv(const std::string& name, const float* values, int count) override;
  void setUniformWith4fv(const std::string& name, const float* values, int count) override;
  void setUniformWithMatrix2fv(const std::string& name, const float* values, int count) override;
  void setUniformWithMatrix3fv(const std::string& name, const float* values, int count) override;
  void setUniformWithMatrix4fv(const std::string& name, const float* values, int count) override;
  // A bare location names no stage program, so a pipeline's uniforms are set by name only: its
  // location forms are deleted, and a location (a literal 0 included) or a null pointer given to
  // a pipeline does not compile instead of becoming a name. Attribute locations are vertex state
  // shared by the stages and keep their form.
  using GLProgram::setAttribWithfv;
  using GLProgram::setUniformWith1i;
  void setUniformWith1i(GLint, int) = delete;
  using GLProgram::setUniformWith2i;
  void setUniformWith2i(GLint, int, int) = delete;
  using GLProgram::setUniformWith3i;
  void setUniformWith3i(GLint, int, int, int) = delete;
  using GLProgram::setUniformWith4i;
  void setUniformWith4i(GLint, int, int, int, int) = delete;
  using GLProgram::setUniformWith1iv;
  void setUniformWith1iv(GLint, const int*, int) = delete;
  using GLProgram::setUniformWith2iv;
  void setUniformWith2iv(GLint, const int*, int) = delete;
  using GLProgram::setUniformWith3iv;
  void setUniformWith3iv(GLint, const int*, int) = delete;
  using GLProgram::setUniformWith4iv;
  void setUniformWith4iv(GLint, const int*, int) = delete;
  using GLProgram::setUniformWith1f;
  void setUniformWith1f(GLint, float) = delete;
  using GLProgram::setUniformWith2f;
  void setUniformWith2f(GLint, float, float) = delete;
  using GLProgram::setUniformWith3f;
  void setUniformWith3f(GLint, float, float, float) = delete;
  using GLProgram::setUniformWith4f;
  void setUniformWith4f(GLint, float, float, float, float) = delete;
  using GLProgram::setUniformWith1fv;
  void setUniformWith1fv(GLint, const float*, int) = delete;
  using GLProgram::setUniformWith2fv;
  void setUniformWith2fv(GLint, const float*, int) = delete;
  using GLProgram::setUniformWith3fv;
  void setUniformWith3fv(GLint, const float*, int) = delete;
  using GLProgram::setUniformWith4fv;
  void setUniformWith4fv(GLint, const float*, int) = delete;
  using GLProgram::setUniformWithMatrix2fv;
  void setUniformWithMatrix2fv(GLint, const float*, int) = delete;
  using GLProgram::setUniformWithMatrix3fv;
  void setUniformWithMatrix3fv(GLint, const float*, int) = delete;
  using GLProgram::setUniformWithMatrix4fv;
  void setUniformWithMatrix4fv(GLint, const float*, int) = delete;
  // Binds the stages, reflects them, gives the "ShadeTex" samplers their units and validates.
  bool link() override;
  // Builds the stage program `shader` (a separable program, not a shader object) from the source.
  bool compileShader(GLuint& shader, GLenum type, const char* source) override;
  // Deletes the stage programs this pipeline built and forgets borrowed ones.
  void clearShader() override;
  void clearProgram() override;
  // glUseProgram(0), then binds the pipeline.
  void use() override;

 private:
  void bindBuiltInSamplers();

  bool mOwnsStagePrograms = false;
};

}  // namespace FennoBeauty
