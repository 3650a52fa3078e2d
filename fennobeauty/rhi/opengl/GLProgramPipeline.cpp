/*
 * Builds a program from one separable program per stage, joined in a program pipeline object. Both
 * init paths end in link, which attaches the stage programs to the pipeline, reads attributes from
 * the vertex stage and uniforms from both stages, sets the built-in sampler units and validates.
 * Every uniform setter looks the name up in the reflected records and writes through
 * glProgramUniform* to the stage program named in that record. The ownership flag set by the init
 * path decides whether clearShader deletes the stage programs or only forgets them.
 */
#include "rhi/opengl/GLProgramPipeline.h"

#include "Logging.h"
#include "common/StringUtils.h"
#include "rhi/opengl/GLDevice.h"
#include "rhi/opengl/GLTypes.h"

namespace FennoBeauty {

namespace {
// Separable stages match only when each varying has the same precision on both sides, which a
// linked program does not ask for: a vertex stage defaults to highp, a fragment stage to its own
// default (mediump from the preamble, or what its text declares). Varyings declared without a
// precision are made highp in both stages.
void qualifyVaryings(std::string& source) {
  // For example "varying vec2 uv;" becomes "varying highp vec2 uv;", and "varying float" or
  // "varying mat3" are changed the same way. A varying that already names a precision, such as
  // "varying mediump vec2", is left as it is, because the text after "varying " is not a type.
  for (const char* type : {"float", "vec", "mat"}) {
    StringUtils::ReplaceAll(source, std::string("varying ") + type, std::string("varying highp ") + type);
  }
}
}  // namespace

GLProgramPipeline::~GLProgramPipeline() {
  // The base destructor's calls would reach the base versions: clear the stages and the pipeline
  // here, leaving it nothing to delete.
  clearShader();
  clearProgram();
}

// A null source returns false and leaves `shader` untouched. glCreateShaderProgramv compiles and
// links a separable program in one call, so success is read from the link status. On failure the
// program is deleted and `shader` is reset to 0, so clearShader never deletes it a second time.
bool GLProgramPipeline::compileShader(GLuint& shader, GLenum type, const char* source) {
  if (!source) return false;
  std::string text = source;
  qualifyVaryings(text);
  buildShaderSource(text, type);
  const char* texts[] = {text.c_str()};
  shader = glCreateShaderProgramv(type, 1, texts);
  CheckGLError("GLProgramPipeline::compileShader glCreateShaderProgramv");
  GLint status = GL_FALSE;
  // A 0 result means no program was made: status stays GL_FALSE, and the failure branch logs "no
  // program".
  if (shader) glGetProgramiv(shader, GL_LINK_STATUS, &status);
  if (status != GL_TRUE) {
    FB_LOGE("[%p] GLProgramPipeline::compileShader failed: %s", static_cast<void*>(this),
            shader ? programInfoLog(shader).c_str() : "no program");
    if (shader) glDeleteProgram(shader);
    shader = 0;
    return false;
  }
  return true;
}

// `program` starts at 0, so a null source, which leaves the reference untouched, also yields 0.
GLuint GLProgramPipeline::createShaderProgram(GLenum type, const char* source) {
  GLuint program = 0;
  compileShader(program, type, source);
  return program;
}

bool GLProgramPipeline::initWithBytes(const char* vertexSource, const char* fragmentSource) {
  glGenProgramPipelines(1, &mProgram);
  CheckGLError("GLProgramPipeline::initWithBytes glGenProgramPipelines");
  mVertexShader = 0;
  mFragmentShader = 0;
  // Ownership is set before compiling so that a vertex stage built before a later fragment failure
  // is still deleted by clearShader, even though this returns false early. A null source skips
  // that stage and leaves it 0.
  mOwnsStagePrograms = true;
  if (vertexSource && !compileShader(mVertexShader, GL_VERTEX_SHADER, vertexSource)) return false;
  if (fragmentSource && !compileShader(mFragmentShader, GL_FRAGMENT_SHADER, fragmentSource)) return false;
  return link();
}

// Ownership stays with the caller: clearShader and the destructor only zero these names.
bool GLProgramPipeline::initWithShaderProgram(GLuint vertexProgram, GLuint fragmentProgram) {
  glGenProgramPipelines(1, &mProgram);
  CheckGLError("GLProgramPipeline::initWithShaderProgram glGenProgramPipelines");
  mVertexShader = vertexProgram;
  mFragmentShader = fragmentProgram;
  mOwnsStagePrograms = false;
  return link();
}

bool GLProgramPipeline::link() {
  glBindProgramPipeline(mProgram);
  CheckGLError("GLProgramPipeline::link glBindProgramPipeline");
  glUseProgramStages(mProgram, GL_VERTEX_SHADER_BIT, mVertexShader);
  CheckGLError("GLProgramPipeline::link glUseProgramStages-v");
  glUseProgramStages(mProgram, GL_FRAGMENT_SHADER_BIT, mFragmentShader);
  CheckGLError("GLProgramPipeline::link glUseProgramStages-f");
  // A uniform declared by both stages keeps the fragment stage's record.
  parseVertexAttribs(mVertexShader);
  parseUniforms(mVertexShader);
  parseUniforms(mFragmentShader);
  // Validation looks at the samplers' units too: give them theirs first.
  bindBuiltInSamplers();
  glValidateProgramPipeline(mProgram);
  CheckGLError("GLProgramPipeline::link glValidateProgramPipeline");
  GLint status = GL_FALSE;
  glGetProgramPipelineiv(mProgram, GL_VALIDATE_STATUS, &status);
  // On failure the pipeline and its stages stay as they are until clearShader and clearProgram
  // run.
  if (status != GL_TRUE) {
    FB_LOGE("[%p] GLProgramPipeline::link validation failed: %s", static_cast<void*>(this),
            infoLog(mProgram, glGetProgramPipelineiv, glGetProgramPipelineInfoLog).c_str());
    return false;
  }
  return true;
}

// Unit n goes to the uniform named builtInSamplerName(n), for n from 0 up to kBuiltInSamplerUnits
// - 1, and a sampler the stages do not declare is skipped. glProgramUniform1i writes to the stage
// program directly, so the units are set once here without binding anything, and they stay set for
// later draws.
void GLProgramPipeline::bindBuiltInSamplers() {
  for (int unit = 0; unit < kBuiltInSamplerUnits; ++unit) {
    const Uniform* sampler = getUniform(builtInSamplerName(unit));
    if (!sampler || sampler->location < 0) continue;
    glProgramUniform1i(sampler->program, sampler->location, unit);
    CheckGLError("GLProgramPipeline::setUniformWith1i");
  }
}

// A program made current with glUseProgram takes precedence over the bound pipeline, so it is
// cleared first. Otherwise draws would run whichever linked program was used before.
void GLProgramPipeline::use() {
  glUseProgram(0);
  CheckGLError("GLProgramPipeline::use glUseProgram");
  glBindProgramPipeline(mProgram);
  CheckGLError("GLProgramPipeline::use glBindProgramPipeline");
  mDevice->SetCurrentProgram(this);
}

// The names are zeroed whether or not they were deleted, so a later link, clear or destructor
// never reaches a borrowed stage program again.
void GLProgramPipeline::clearShader() {
  if (mOwnsStagePrograms && mVertexShader) {
    glDeleteProgram(mVertexShader);
    CheckGLError("GLProgramPipeline::clearShader-v");
  }
  if (mOwnsStagePrograms && mFragmentShader) {
    glDeleteProgram(mFragmentShader);
    CheckGLError("GLProgramPipeline::clearShader-f");
  }
  mVertexShader = 0;
  mFragmentShader = 0;
}

// Returns at once on 0, so a second call, such as the destructor's after an earlier clear, does
// nothing.
void GLProgramPipeline::clearProgram() {
  if (!mProgram) return;
  glDeleteProgramPipelines(1, &mProgram);
  CheckGLError("GLProgramPipeline::clearProgram");
  mProgram = 0;
}

// An unknown attribute does nothing. The location comes from the vertex-stage reflection done in
// link.
void GLProgramPipeline::setAttribWithfv(const std::string& name, int size, int stride, const void* pointer) {
  const VertexAttrib* attribute = getVertexAttrib(name);
  if (!attribute) return;
  pointAttribute(static_cast<GLuint>(attribute->location), size, stride, pointer,
                 "GLProgramPipeline::setAttribWithfv glenable", "GLProgramPipeline::setAttribWithfv vab");
}

// Sets a uniform on the stage program that declares it; an unknown name does nothing.
#define FB_PROGRAM_UNIFORM(label, call)                  \
  const Uniform* uniform = getUniform(name);             \
  if (!uniform || uniform->location < 0) return;         \
  const GLuint program = uniform->program;               \
  const GLint location = uniform->location;              \
  call;                                                  \
  CheckGLError("GLProgramPipeline::" label)

// Each setter expands the macro above and writes to the program and location recorded for `name`.
// The values therefore reach the stage that declares the uniform even while another pipeline is
// bound.
void GLProgramPipeline::setUniformWith1i(const std::string& name, int v0) {
  FB_PROGRAM_UNIFORM("setUniformWith1i", glProgramUniform1i(program, location, v0));
}
void GLProgramPipeline::setUniformWith2i(const std::string& name, int v0, int v1) {
  FB_PROGRAM_UNIFORM("setUniformWith2i", glProgramUniform2i(program, location, v0, v1));
}
void GLProgramPipeline::setUniformWith3i(const std::string& name, int v0, int v1, int v2) {
  FB_PROGRAM_UNIFORM("setUniformWith3i", glProgramUniform3i(program, location, v0, v1, v2));
}
void GLProgramPipeline::setUniformWith4i(const std::string& name, int v0, int v1, int v2, int v3) {
  FB_PROGRAM_UNIFORM("setUniformWith4i", glProgramUniform4i(program, location, v0, v1, v2, v3));
}
// `count` is the number of array elements, not of scalars: in the 2iv to 4iv forms each element
// takes 2 to 4 ints.
void GLProgramPipeline::setUniformWith1iv(const std::string& name, const int* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith1iv", glProgramUniform1iv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith2iv(const std::string& name, const int* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith2iv", glProgramUniform2iv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith3iv(const std::string& name, const int* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith3iv", glProgramUniform3iv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith4iv(const std::string& name, const int* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith4iv", glProgramUniform4iv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith1f(const std::string& name, float v0) {
  FB_PROGRAM_UNIFORM("setUniformWith1f", glProgramUniform1f(program, location, v0));
}
void GLProgramPipeline::setUniformWith2f(const std::string& name, float v0, float v1) {
  FB_PROGRAM_UNIFORM("setUniformWith2f", glProgramUniform2f(program, location, v0, v1));
}
void GLProgramPipeline::setUniformWith3f(const std::string& name, float v0, float v1, float v2) {
  FB_PROGRAM_UNIFORM("setUniformWith3f", glProgramUniform3f(program, location, v0, v1, v2));
}
void GLProgramPipeline::setUniformWith4f(const std::string& name, float v0, float v1, float v2, float v3) {
  FB_PROGRAM_UNIFORM("setUniformWith4f", glProgramUniform4f(program, location, v0, v1, v2, v3));
}
void GLProgramPipeline::setUniformWith1fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith1fv", glProgramUniform1fv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith2fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith2fv", glProgramUniform2fv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith3fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith3fv", glProgramUniform3fv(program, location, count, values));
}
void GLProgramPipeline::setUniformWith4fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWith4fv", glProgramUniform4fv(program, location, count, values));
}
// With GL_FALSE for transpose, `values` are read column by column, so for a 2x2 matrix values[0]
// and values[1] fill the first column.
void GLProgramPipeline::setUniformWithMatrix2fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWithMatrix2fv", glProgramUniformMatrix2fv(program, location, count, GL_FALSE, values));
}
void GLProgramPipeline::setUniformWithMatrix3fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWithMatrix3fv", glProgramUniformMatrix3fv(program, location, count, GL_FALSE, values));
}
void GLProgramPipeline::setUniformWithMatrix4fv(const std::string& name, const float* values, int count) {
  FB_PROGRAM_UNIFORM("setUniformWithMatrix4fv", glProgramUniformMatrix4fv(program, location, count, GL_FALSE, values));
}

#undef FB_PROGRAM_UNIFORM

}  // namespace FennoBeauty
