#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "GlTestSupport.h"
#include "Logging.h"
#include "rhi/opengl/GLProgramCache.h"

namespace FennoBeauty::test {
namespace {

std::vector<std::string>& lines() {
  static std::vector<std::string> captured;
  return captured;
}
void capture(const char* text) { lines().emplace_back(text); }

class GlProgram : public EngineFixture {
 protected:
  void SetUp() override {
    Logging::Init();
    Logging::SetLogLevel(3);
    Logging::SetLogCallback(capture);
    lines().clear();
    EngineFixture::SetUp();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Logging::SetLogCallback(nullptr);
  }
  bool logged(const std::string& needle) const {
    for (const std::string& line : lines())
      if (line.find(needle) != std::string::npos) return true;
    return false;
  }
  shared_ref<GLProgram> programOf(const shared_ref<RHIRenderPipelineState>& state) {
    return static_cast<GLRenderPipelineState*>(state.get())->GetShaderProgram();
  }
};

TEST_F(GlProgram, DefaultSwitchesOnlyAddThePrecisionPreamble) {
  EXPECT_TRUE(engine_->isShaderConversionAvailable());
  EXPECT_FALSE(engine_->isVertexArrayObjectAvailable());
  EXPECT_FALSE(engine_->isSeparateShaderObjectsExtensionAvailable());
  EXPECT_FALSE(engine_->getDefaultVertexBuffer());
  FennoBeauty::GLProgram program(&glDevice());
  std::string vertex = "attribute vec3 a_position;\nvarying vec2 v;\nvoid main() {}\n";
  program.buildShaderSource(vertex, GL_VERTEX_SHADER);
  EXPECT_EQ(vertex, "#define LOWP lowp \n#define MEDIUMP mediump \nattribute vec3 a_position;\nvarying vec2 v;\nvoid main() {}\n");
  std::string fragment = "varying vec2 v;\nvoid main() { gl_FragColor = texture2D(t, v); }\n";
  program.buildShaderSource(fragment, GL_FRAGMENT_SHADER);
  EXPECT_EQ(fragment, "precision mediump float;\n#define LOWP lowp \nvarying vec2 v;\nvoid main() { gl_FragColor = texture2D(t, v); }\n");
  std::string external = "#extension GL_OES_EGL_image_external : require\nvoid main() {}\n";
  program.buildShaderSource(external, GL_FRAGMENT_SHADER);
  EXPECT_EQ(external, "#extension GL_OES_EGL_image_external : require\nvoid main() {}\n");
}

TEST_F(GlProgram, VertexArraySwitchRewritesForGles3) {
  engine_->setVertexArrayObjectEnabled(true);
  FennoBeauty::GLProgram program(&glDevice());
  std::string fragment = "varying vec2 v;\nuniform sampler2D t;\nvoid main() { gl_FragColor = texture2D(t, v); }\n";
  program.buildShaderSource(fragment, GL_FRAGMENT_SHADER);
  EXPECT_EQ(fragment,
            "#version 300 es\nprecision mediump float;\n#define LOWP lowp \nin vec2 v;\nuniform sampler2D t;\n"
            "out vec4 outFragColor;\nvoid main() { outFragColor = texture(t, v); }\n");
  std::string vertex = "attribute vec3 a_position;\nattribute vec2 a_texcoord;\nvarying vec2 v;\nvoid main() {}\n";
  program.buildShaderSource(vertex, GL_VERTEX_SHADER);
  EXPECT_EQ(vertex,
            "#version 300 es\n#define LOWP lowp \n#define MEDIUMP mediump \n#ifdef GL_ES\n    precision mediump float;\n"
            "#endif\nlayout(location = 0) in vec3 a_position;\nlayout(location = 1) in vec2 a_texcoord;\nout vec2 v;\n"
            "void main() {}\n");
  // The rewritten texts compile and link.
  EXPECT_TRUE(makePipeline(device(),
                           "varying vec2 v_texCoord;\nuniform sampler2D ShadeTex0;\n"
                           "void main() { gl_FragColor = texture2D(ShadeTex0, v_texCoord); }\n",
                           "attribute vec3 a_position;\nattribute vec2 a_texcoord;\nvarying vec2 v_texCoord;\n"
                           "void main() { gl_Position = vec4(a_position, 1.0); v_texCoord = a_texcoord; }\n"));
}

TEST_F(GlProgram, CompileAndLinkFailuresAreReportedAndNotUsed) {
  EXPECT_FALSE(makePipeline(device(), "void main() { gl_FragColor = undefinedThing; }\n"));
  EXPECT_TRUE(logged("compileShader failed"));
  EXPECT_TRUE(logged("undefinedThing"));  // the info log reaches the log
  EXPECT_TRUE(logged("newRenderPipelineStateWithDescriptor init failed"));
  lines().clear();
  // Compiles, but reads a varying the vertex shader does not write: a link error.
  EXPECT_FALSE(makePipeline(device(), "varying vec3 v_missing;\nvoid main() { gl_FragColor = vec4(v_missing, 1.0); }\n"));
  EXPECT_TRUE(logged("link failed"));
  EXPECT_EQ(glDevice().getProgramCache().size(), 0u);
}

TEST_F(GlProgram, EqualTextsShareOneProgram) {
  shared_ref<RHIRenderPipelineState> a = makePipeline(device(), kColorFragmentShader);
  shared_ref<RHIRenderPipelineState> b = makePipeline(device(), kColorFragmentShader);
  std::string changed = std::string(kColorFragmentShader) + " ";
  shared_ref<RHIRenderPipelineState> c = makePipeline(device(), changed);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(programOf(a).get(), programOf(b).get());
  EXPECT_NE(programOf(a).get(), programOf(c).get());
  EXPECT_EQ(glDevice().getProgramCache().size(), 2u);
}

TEST_F(GlProgram, ReflectionCutsArrayNamesAndBindsSamplers) {
  shared_ref<RHIRenderPipelineState> state = makePipeline(
      device(),
      "uniform float weights[3];\nuniform sampler2D ShadeTex0;\nuniform sampler2D ShadeTex2;\nvarying vec2 v_texCoord;\n"
      "void main() { gl_FragColor = texture2D(ShadeTex0, v_texCoord) * weights[1] + texture2D(ShadeTex2, v_texCoord) * weights[2]; }\n");
  ASSERT_TRUE(state);
  shared_ref<FennoBeauty::GLProgram> program = programOf(state);
  const Uniform* weights = program->getUniform("weights");
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights->size, 3);
  EXPECT_EQ(program->getUniform("weights[0]"), nullptr);
  GLint unit = -1;
  glGetUniformiv(program->getProgram(), program->getUniform("ShadeTex2")->location, &unit);
  EXPECT_EQ(unit, 2);
  EXPECT_NE(program->getVertexAttrib("a_position"), nullptr);
}

TEST_F(GlProgram, PipelineKinds) {
  RHIRenderPipelineDescriptor unknown;
  unknown.kind = 1;
  unknown.vertex = kQuadVertexShader;
  unknown.fragment = kColorFragmentShader;
  EXPECT_FALSE(device().newRenderPipelineStateWithDescriptor(unknown));

  const std::string root = ::testing::TempDir() + "fb_shaders_" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p " + root + "/fennobeauty_res/shaders").c_str()), 0);
  std::ofstream(root + "/fennobeauty_res/shaders/quad.vert") << kQuadVertexShader;
  std::ofstream(root + "/fennobeauty_res/shaders/color.frag") << kColorFragmentShader;
  engine_->getFileUtil()->SetRoot(root);
  RHIRenderPipelineDescriptor files;
  files.kind = RHIRenderPipelineDescriptor::kShaderFiles;
  files.vertex = "quad.vert";
  files.fragment = "color.frag";
  shared_ref<RHIRenderPipelineState> fromFiles = device().newRenderPipelineStateWithDescriptor(files);
  ASSERT_TRUE(fromFiles);
  EXPECT_EQ(programOf(fromFiles).get(), programOf(makePipeline(device(), kColorFragmentShader)).get());
  std::system(("rm -rf " + root).c_str());
}

// Every uniform data type reaches the program: each shader writes its uniform out as a colour.
TEST_F(GlProgram, EveryUniformTypeReachesTheProgram) {
  struct Case {
    DataType type;
    const char* declaration;
    const char* colour;
    std::vector<int> ints;
    std::vector<float> floats;
    int count;
  };
  const float a = 64 / 255.0f, b = 128 / 255.0f, c = 192 / 255.0f;
  const std::vector<float> mat3 = {0, 0, 0, 0, 0, a, b, 0, 0};
  std::vector<float> mat4(16, 0);
  mat4[7] = a;  // column 1, row 3
  mat4[8] = b;  // column 2, row 0
  mat4[15] = c;
  const Case cases[] = {
      {kTypeByte, "int u;", "vec4(float(u) / 255.0, 0.0, 0.0, 1.0)", {64}, {}, 1},
      {kTypeInt, "int u;", "vec4(float(u) / 255.0, 0.0, 0.0, 1.0)", {64}, {}, 1},
      {kTypeUInt, "int u;", "vec4(float(u) / 255.0, 0.0, 0.0, 1.0)", {64}, {}, 1},
      {kTypeIntLike, "int u;", "vec4(float(u) / 255.0, 0.0, 0.0, 1.0)", {64}, {}, 1},
      {kTypeHalfFloat, "float u;", "vec4(u, 0.0, 0.0, 1.0)", {}, {a}, 1},
      {kTypeFloat, "float u;", "vec4(u, 0.0, 0.0, 1.0)", {}, {a}, 1},
      {kTypeFloatLike, "float u;", "vec4(u, 0.0, 0.0, 1.0)", {}, {a}, 1},
      {kTypeUnspecified, "float u;", "vec4(u, 0.0, 0.0, 1.0)", {}, {a}, 1},
      {kTypeIntArray, "int u[3];", "vec4(float(u[0]), float(u[1]), float(u[2]), 255.0) / 255.0", {64, 128, 192}, {}, 3},
      {kTypeIVec2Array, "ivec2 u[2];", "vec4(float(u[0].x), float(u[0].y), float(u[1].x), 255.0) / 255.0",
       {64, 128, 192, 0}, {}, 5},
      {kTypeIVec3Array, "ivec3 u[1];", "vec4(vec3(u[0]), 255.0) / 255.0", {64, 128, 192}, {}, 3},
      {kTypeIVec4Array, "ivec4 u[1];", "vec4(u[0]) / 255.0", {64, 128, 192, 255}, {}, 4},
      {kTypeFloatArray, "float u[3];", "vec4(u[0], u[1], u[2], 1.0)", {}, {a, b, c}, 3},
      {kTypeVec2Array, "vec2 u[2];", "vec4(u[0], u[1].x, 1.0)", {}, {a, b, c, 0}, 4},
      {kTypeVec3Array, "vec3 u[1];", "vec4(u[0], 1.0)", {}, {a, b, c}, 3},
      {kTypeVec4Array, "vec4 u[1];", "u[0]", {}, {a, b, c, 1}, 4},
      {kTypeIVec2, "ivec2 u;", "vec4(float(u.x), float(u.y), 192.0, 255.0) / 255.0", {64, 128}, {}, 1},
      {kTypeIVec3, "ivec3 u;", "vec4(vec3(u), 255.0) / 255.0", {64, 128, 192}, {}, 1},
      {kTypeIVec4, "ivec4 u;", "vec4(u) / 255.0", {64, 128, 192, 255}, {}, 1},
      {kTypeVec2, "vec2 u;", "vec4(u, c_blue, 1.0)", {}, {a, b}, 1},
      {kTypeVec3, "vec3 u;", "vec4(u, 1.0)", {}, {a, b, c}, 1},
      {kTypeVec4, "vec4 u;", "u", {}, {a, b, c, 1}, 1},
      {kTypeMat3, "mat3 u;", "vec4(u[1][2], u[2][0], c_blue, 1.0)", {}, mat3, 1},
      {kTypeMat4, "mat4 u;", "vec4(u[1][3], u[2][0], u[3][3], 1.0)", {}, mat4, 1},
  };
  shared_ref<RHIVertexData> quad = makeQuad(device());
  for (const Case& t : cases) {
    SCOPED_TRACE(static_cast<int>(t.type));
    const std::string fragment = std::string("uniform ") + t.declaration + "\nconst float c_blue = 192.0 / 255.0;\n" +
                                 "void main() { gl_FragColor = " + t.colour + "; }\n";
    shared_ref<RHIRenderPipelineState> state = makePipeline(device(), fragment);
    ASSERT_TRUE(state);
    shared_ref<RHIUniformBuffer> uniforms = device().newUniformBuffer();
    const void* bytes = t.ints.empty() ? static_cast<const void*>(t.floats.data()) : t.ints.data();
    const int size = static_cast<int>(t.ints.empty() ? t.floats.size() * 4 : t.ints.size() * 4);
    uniforms->addUnit(UniformUnit("u", t.type, bytes, size, t.count, 0, 1));
    shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(4, 4, kPixelFormatRGBA8888);
    drawPass(*engine_, target, state, uniforms, quad);
    std::vector<uint8_t> out = readTexture(target->getTargetTexture2D());
    const bool singleChannel = std::string(t.colour).find("0.0, 0.0, 1.0)") != std::string::npos;
    EXPECT_NEAR(out[0], 64, 1);
    if (!singleChannel) {
      EXPECT_NEAR(out[1], 128, 1);
      EXPECT_NEAR(out[2], 192, 1);
    }
    EXPECT_EQ(out[3], 255);
  }
}

}  // namespace
}  // namespace FennoBeauty::test
