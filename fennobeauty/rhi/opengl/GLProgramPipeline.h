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
