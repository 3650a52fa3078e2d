/*
 * Tests GLProgram and GLProgramPipeline on a fixture engine whose log lines are captured. It
 * covers shader text rewriting under the engine's switches, compile and link failures, the program
 * cache sharing one program per text, and uniform reflection. It also covers the pipeline kinds,
 * every uniform data type reaching a shader, and the overloads that take a literal 0 location. The
 * GlPipeline fixture turns on separate shader objects and sets renderer type 7 so that the cache
 * builds GLProgramPipeline objects. Its tests check stage reflection, binding, stage programs
 * shared between pipelines, ownership of stages and the fallback to one linked program.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "GlTestSupport.h"
#include "Logging.h"
#include "rhi/opengl/GLProgramCache.h"
#include "rhi/opengl/GLProgramPipeline.h"

namespace FennoBeauty::test {
namespace {

// A function-local static, so capture, a plain function pointer, can reach it without any state.
std::vector<std::string>& lines() {
  static std::vector<std::string> captured;
  return captured;
}
void capture(const char* text) { lines().emplace_back(text); }

class GlProgram : public EngineFixture {
 protected:
  // Logging is set up before EngineFixture::SetUp, so messages from building the engine are
  // captured too.
  void SetUp() override {
    Logging::Init();
    Logging::SetLogLevel(3);
    Logging::SetLogCallback(capture);
    lines().clear();
    EngineFixture::SetUp();
  }
  // The callback stays in place through the fixture's teardown and is then removed, so no later
  // test appends here.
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
    // The cast relies on the device being the GL one, which the fixture provides.
    return static_cast<GLRenderPipelineState*>(state.get())->GetShaderProgram();
  }
  std::vector<shared_ref<FennoBeauty::GLProgram>> drawEveryUniformType(const char* vertex);
};

TEST_F(GlProgram, DefaultSwitchesOnlyAddThePrecisionPreamble) {
  EXPECT_TRUE(engine_->isShaderConversionAvailable());
  EXPECT_FALSE(engine_->isVertexArrayObjectAvailable());
  EXPECT_FALSE(engine_->isSeparateShaderObjectsExtensionAvailable());
  EXPECT_FALSE(engine_->getDefaultVertexBuffer());
  FennoBeauty::GLProgram program(&glDevice());
  std::string vertex = "attribute vec3 a_position;\nvarying vec2 v;\nvoid main() {}\n";
  // buildShaderSource edits the string in place. A vertex text gets the LOWP and MEDIUMP defines,
  // and a fragment text gets a precision line plus LOWP only.
  program.buildShaderSource(vertex, GL_VERTEX_SHADER);
  EXPECT_EQ(vertex, "#define LOWP lowp \n#define MEDIUMP mediump \nattribute vec3 a_position;\nvarying vec2 v;\nvoid main() {}\n");
  std::string fragment = "varying vec2 v;\nvoid main() { gl_FragColor = texture2D(t, v); }\n";
  program.buildShaderSource(fragment, GL_FRAGMENT_SHADER);
  EXPECT_EQ(fragment, "precision mediump float;\n#define LOWP lowp \nvarying vec2 v;\nvoid main() { gl_FragColor = texture2D(t, v); }\n");
  std::string external = "#extension GL_OES_EGL_image_external : require\nvoid main() {}\n";
  // A text that begins with an #extension line comes back unchanged.
  program.buildShaderSource(external, GL_FRAGMENT_SHADER);
  EXPECT_EQ(external, "#extension GL_OES_EGL_image_external : require\nvoid main() {}\n");
}

TEST_F(GlProgram, VertexArraySwitchRewritesForGles3) {
  // With the switch on, texts become GLSL ES 3.00. Varyings become in or out, attributes take
  // layout locations 0, 1 in the order they are declared, and gl_FragColor becomes outFragColor
  // while texture2D becomes texture.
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
  // A compile failure is logged at three levels, from the shader compile up to the creation of the
  // state. The info log text is carried along.
  EXPECT_FALSE(makePipeline(device(), "void main() { gl_FragColor = undefinedThing; }\n"));
  EXPECT_TRUE(logged("compileShader failed"));
  EXPECT_TRUE(logged("undefinedThing"));  // the info log reaches the log
  EXPECT_TRUE(logged("newRenderPipelineStateWithDescriptor init failed"));
  // Cleared so the link check below cannot match lines left from the compile failure.
  lines().clear();
  // Compiles, but reads a varying the vertex shader does not write: a link error.
  EXPECT_FALSE(makePipeline(device(), "varying vec3 v_missing;\nvoid main() { gl_FragColor = vec4(v_missing, 1.0); }\n"));
  EXPECT_TRUE(logged("link failed"));
  // Neither failed text left a program in the cache.
  EXPECT_EQ(glDevice().getProgramCache().size(), 0u);
}

TEST_F(GlProgram, EqualTextsShareOneProgram) {
  shared_ref<RHIRenderPipelineState> a = makePipeline(device(), kColorFragmentShader);
  shared_ref<RHIRenderPipelineState> b = makePipeline(device(), kColorFragmentShader);
  // One trailing space makes another text, so the cache treats it as a new key and builds a second
  // program.
  std::string changed = std::string(kColorFragmentShader) + " ";
  shared_ref<RHIRenderPipelineState> c = makePipeline(device(), changed);
  ASSERT_TRUE(a && b && c);
  // Two state objects, one program: the cache shares by text, not by state.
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
  // An array uniform is recorded under its base name with its element count: weights has size 3,
  // and weights[0] is not found.
  const Uniform* weights = program->getUniform("weights");
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights->size, 3);
  EXPECT_EQ(program->getUniform("weights[0]"), nullptr);
  GLint unit = -1;
  // A sampler named ShadeTexN is bound to unit N, so ShadeTex2 reads back 2.
  glGetUniformiv(program->getProgram(), program->getUniform("ShadeTex2")->location, &unit);
  EXPECT_EQ(unit, 2);
  // Vertex attributes are reflected too.
  EXPECT_NE(program->getVertexAttrib("a_position"), nullptr);
}

TEST_F(GlProgram, PipelineKinds) {
  RHIRenderPipelineDescriptor unknown;
  // A kind the device does not know gives no state.
  unknown.kind = 1;
  unknown.vertex = kQuadVertexShader;
  unknown.fragment = kColorFragmentShader;
  EXPECT_FALSE(device().newRenderPipelineStateWithDescriptor(unknown));

  // The process id keeps parallel runs from sharing a directory.
  const std::string root = ::testing::TempDir() + "fb_shaders_" + std::to_string(::getpid());
  // kShaderFiles descriptors are looked up by name under fennobeauty_res/shaders in the root that
  // SetRoot sets below.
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
  // The file texts equal the literal ones, so the cache hands out the same program for both.
  EXPECT_EQ(programOf(fromFiles).get(), programOf(makePipeline(device(), kColorFragmentShader)).get());
  std::system(("rm -rf " + root).c_str());
}

// Every uniform data type reaches the program: each shader writes its uniform out as a colour.
// Returns the programs it drew with.
std::vector<shared_ref<FennoBeauty::GLProgram>> GlProgram::drawEveryUniformType(const char* vertex) {
  std::vector<shared_ref<FennoBeauty::GLProgram>> programs;
  struct Case {
    DataType type;
    const char* declaration;
    const char* colour;
    std::vector<int> ints;
    std::vector<float> floats;
    int count;
  };
  // Written out as colours these become bytes 64, 128 and 192.
  const float a = 64 / 255.0f, b = 128 / 255.0f, c = 192 / 255.0f;
  // Column-major: index 5 is column 1, row 2, and index 6 is column 2, row 0, the two entries the
  // mat3 shader reads as u[1][2] and u[2][0].
  const std::vector<float> mat3 = {0, 0, 0, 0, 0, a, b, 0, 0};
  std::vector<float> mat4(16, 0);
  mat4[7] = a;  // column 1, row 3
  mat4[8] = b;  // column 2, row 0
  mat4[15] = c;
  // Integer types carry ints and float types carry floats. count is passed to the uniform unit,
  // and the shader turns the values into red, green and blue.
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
    // c_blue fills blue for cases whose uniform has only two values to show.
    const std::string fragment = std::string("uniform ") + t.declaration + "\nconst float c_blue = 192.0 / 255.0;\n" +
                                 "void main() { gl_FragColor = " + t.colour + "; }\n";
    shared_ref<RHIRenderPipelineState> state = makePipeline(device(), fragment, vertex);
    EXPECT_TRUE(state);
    if (!state) continue;
    programs.push_back(programOf(state));
    shared_ref<RHIUniformBuffer> uniforms = device().newUniformBuffer();
    // An empty ints list means the case is a float case.
    const void* bytes = t.ints.empty() ? static_cast<const void*>(t.floats.data()) : t.ints.data();
    // Four bytes per value: for example, mat4's 16 floats give 64 bytes.
    const int size = static_cast<int>(t.ints.empty() ? t.floats.size() * 4 : t.ints.size() * 4);
    uniforms->addUnit(UniformUnit("u", t.type, bytes, size, t.count, 0, 1));
    shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(4, 4, kPixelFormatRGBA8888);
    drawPass(*engine_, target, state, uniforms, quad);
    std::vector<uint8_t> out = readTexture(target->getTargetTexture2D());
    // Cases whose colour ends in "0.0, 0.0, 1.0)" write only red, so green and blue are not
    // checked for them.
    const bool singleChannel = std::string(t.colour).find("0.0, 0.0, 1.0)") != std::string::npos;
    EXPECT_NEAR(out[0], 64, 1);
    if (!singleChannel) {
      EXPECT_NEAR(out[1], 128, 1);
      EXPECT_NEAR(out[2], 192, 1);
    }
    EXPECT_EQ(out[3], 255);
  }
  return programs;
}

TEST_F(GlProgram, EveryUniformTypeReachesTheProgram) {
  // With the default switches every program is a plain GLProgram, never a pipeline.
  for (const auto& program : drawEveryUniformType(kQuadVertexShader))
    EXPECT_EQ(dynamic_cast<GLProgramPipeline*>(program.get()), nullptr);
}

// Every location form, each called with a literal 0: a program whose only uniform is u holds it at
// location 0, and what GL reads back at that location is what the form set.
TEST_F(GlProgram, LocationFormsTakeALiteralZeroLocation) {
  using Program = FennoBeauty::GLProgram;
  struct Case {
    const char* form;
    const char* declaration;  // of u
    const char* use;          // a float made from u, so that u stays active
    std::function<void(Program&)> set;
    std::vector<float> expected;  // element 0, then element 1 of an array
  };
  // Static so the lambdas without captures below can read them.
  static const int kInts[4] = {3, -4, 5, -6};
  static const float kFloats[9] = {0.5f, -1.5f, 2.5f, -3.5f, 4.5f, -5.5f, 6.5f, -7.5f, 8.5f};
  // Vector and matrix forms expect every component of u. Array forms expect element 0 and then
  // element 1, one value each.
  const Case cases[] = {
      {"1i", "int u;", "float(u)", [](Program& p) { p.setUniformWith1i(0, 7); }, {7}},
      {"2i", "ivec2 u;", "float(u.x + u.y)", [](Program& p) { p.setUniformWith2i(0, 7, -8); }, {7, -8}},
      {"3i", "ivec3 u;", "float(u.x + u.z)", [](Program& p) { p.setUniformWith3i(0, 7, -8, 9); }, {7, -8, 9}},
      {"4i", "ivec4 u;", "float(u.x + u.w)", [](Program& p) { p.setUniformWith4i(0, 7, -8, 9, -10); },
       {7, -8, 9, -10}},
      {"1iv", "int u[2];", "float(u[0] + u[1])", [](Program& p) { p.setUniformWith1iv(0, kInts, 2); }, {3, -4}},
      {"2iv", "ivec2 u;", "float(u.y)", [](Program& p) { p.setUniformWith2iv(0, kInts, 1); }, {3, -4}},
      {"3iv", "ivec3 u;", "float(u.y)", [](Program& p) { p.setUniformWith3iv(0, kInts, 1); }, {3, -4, 5}},
      {"4iv", "ivec4 u;", "float(u.y)", [](Program& p) { p.setUniformWith4iv(0, kInts, 1); }, {3, -4, 5, -6}},
      {"1f", "float u;", "u", [](Program& p) { p.setUniformWith1f(0, 0.25f); }, {0.25f}},
      {"2f", "vec2 u;", "u.y", [](Program& p) { p.setUniformWith2f(0, 0.25f, 2); }, {0.25f, 2}},
      {"3f", "vec3 u;", "u.y", [](Program& p) { p.setUniformWith3f(0, 0.25f, 2, -3); }, {0.25f, 2, -3}},
      {"4f", "vec4 u;", "u.y", [](Program& p) { p.setUniformWith4f(0, 0.25f, 2, -3, 4); }, {0.25f, 2, -3, 4}},
      {"1fv", "float u[2];", "u[0] + u[1]", [](Program& p) { p.setUniformWith1fv(0, kFloats, 2); }, {0.5f, -1.5f}},
      {"2fv", "vec2 u;", "u.y", [](Program& p) { p.setUniformWith2fv(0, kFloats, 1); }, {0.5f, -1.5f}},
      {"3fv", "vec3 u;", "u.y", [](Program& p) { p.setUniformWith3fv(0, kFloats, 1); }, {0.5f, -1.5f, 2.5f}},
      {"4fv", "vec4 u;", "u.y", [](Program& p) { p.setUniformWith4fv(0, kFloats, 1); },
       {0.5f, -1.5f, 2.5f, -3.5f}},
      {"Matrix2fv", "mat2 u;", "u[1][0]", [](Program& p) { p.setUniformWithMatrix2fv(0, kFloats, 1); },
       {0.5f, -1.5f, 2.5f, -3.5f}},
      {"Matrix3fv", "mat3 u;", "u[1][0]", [](Program& p) { p.setUniformWithMatrix3fv(0, kFloats, 1); },
       std::vector<float>(kFloats, kFloats + 9)},
      {"Matrix4fv", "mat4 u;", "u[1][0]",
       [](Program& p) {
         float sixteen[16];
         for (int i = 0; i < 16; ++i) sixteen[i] = static_cast<float>(i) - 7.5f;
         // Values run -7.5, -6.5, ... 7.5, so each of the 16 slots holds a different value.
         p.setUniformWithMatrix4fv(0, sixteen, 1);
       },
       {-7.5f, -6.5f, -5.5f, -4.5f, -3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    Program program(&glDevice());
    const std::string fragment = std::string("uniform ") + c.declaration + "\nvoid main() { gl_FragColor = vec4(" +
                                 c.use + "); }\n";
    // Built directly rather than through the cache, so each case gets its own program.
    ASSERT_TRUE(program.initWithBytes(kQuadVertexShader, fragment.c_str()));
    const Uniform* u = program.getUniform("u");
    ASSERT_NE(u, nullptr);
    // u is the only uniform, so it sits at location 0, the literal every form is called with.
    ASSERT_EQ(u->location, 0);
    // Made current first because the set calls act on the current program.
    program.use();
    c.set(program);
    // Only declarations that spell int read back through glGetUniformiv. ivec types read through
    // glGetUniformfv, which converts to floats, and every value is compared as a float.
    const bool ints = std::string(c.declaration).find("int") != std::string::npos;
    const bool array = std::string(c.declaration).find('[') != std::string::npos;
    std::vector<float> got;
    // For an array, element 1 has its own location, looked up by the name u[1].
    for (GLint location : array ? std::vector<GLint>{0, glGetUniformLocation(program.getProgram(), "u[1]")}
                                : std::vector<GLint>{0}) {
      GLint i[16] = {};
      GLfloat f[16] = {};
      ints ? glGetUniformiv(program.getProgram(), location, i) : glGetUniformfv(program.getProgram(), location, f);
      // Example, 1iv: u[0] reads 3 and u[1] reads -4, one component each, giving {3, -4}.
      const size_t components = array ? 1 : c.expected.size();
      for (size_t k = 0; k < components; ++k) got.push_back(ints ? static_cast<float>(i[k]) : f[k]);
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // The attribute location form, as the vertex-array path calls it with a preset location: a
  // literal 0 reaches vertex attribute 0 on a program and on a pipeline alike (a name form would
  // find no attribute and leave it untouched).
  static const float kVertices[8] = {};
  // Neither is initialised: the attribute form below works on attribute 0 directly.
  Program program(&glDevice());
  GLProgramPipeline pipeline(&glDevice());
  const std::pair<const char*, std::function<void()>> attributeCases[] = {
      {"program", [&] { program.setAttribWithfv(0, 2, 8, kVertices); }},
      {"pipeline", [&] { pipeline.setAttribWithfv(0, 3, 12, kVertices); }},
  };
  // 2 for the program case and 3 for the pipeline case, matching the sizes their set calls pass,
  // so the expected strides are 8 and 12.
  GLint size = 2;
  for (const auto& [name, set] : attributeCases) {
    SCOPED_TRACE(name);
    // Attribute 0 is reset to disabled, size 4 and a null pointer, so every readback below proves
    // that set() changed it.
    glDisableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    set();
    GLint enabled = 0, gotSize = 0, gotStride = 0;
    void* pointer = nullptr;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &gotSize);
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &gotStride);
    glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(gotSize, size);
    EXPECT_EQ(gotStride, size * 4);
    EXPECT_EQ(pointer, static_cast<const void*>(kVertices));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ++size;
  }
  glDisableVertexAttribArray(0);  // no later draw reads the test's client array
}

// Every location form takes a literal 0 (and an unsigned one) as its location; a null pointer is
// no name, and a bare uniform location names no stage program of a pipeline: neither compiles, so
// a literal 0 never falls through to a name form.
template <class P>
concept TakesLocation = requires(P& p, const int* ints, const float* floats) {
  // Each uniform form, called with a literal int 0 as its location.
  p.setUniformWith1i(0, 1);
  p.setUniformWith2i(0, 1, 2);
  p.setUniformWith3i(0, 1, 2, 3);
  p.setUniformWith4i(0, 1, 2, 3, 4);
  p.setUniformWith1iv(0, ints, 1);
  p.setUniformWith2iv(0, ints, 1);
  p.setUniformWith3iv(0, ints, 1);
  p.setUniformWith4iv(0, ints, 1);
  p.setUniformWith1f(0, 1.0f);
  p.setUniformWith2f(0, 1.0f, 2.0f);
  p.setUniformWith3f(0, 1.0f, 2.0f, 3.0f);
  p.setUniformWith4f(0, 1.0f, 2.0f, 3.0f, 4.0f);
  p.setUniformWith1fv(0, floats, 1);
  p.setUniformWith2fv(0, floats, 1);
  p.setUniformWith3fv(0, floats, 1);
  p.setUniformWith4fv(0, floats, 1);
  p.setUniformWithMatrix2fv(0, floats, 1);
  p.setUniformWithMatrix3fv(0, floats, 1);
  p.setUniformWithMatrix4fv(0, floats, 1);
  // An unsigned 0 must also pick a location form.
  p.setUniformWith1i(0u, 1);
  p.setUniformWith4fv(0u, floats, 1);
};
template <class P>
concept TakesAttributeLocation = requires(P& p, const void* pointer, GLuint location) {
  p.setAttribWithfv(0, 2, 0, pointer);
  p.setAttribWithfv(0u, 2, 0, pointer);
  // A GLuint variable, as well as the literals, reaches the attribute location form.
  p.setAttribWithfv(location, 2, 0, pointer);
};
template <class P>
concept TakesNullUniformName = requires(P& p) { p.setUniformWith2i(nullptr, 1, 2); };
template <class P>
concept TakesNullAttributeName = requires(P& p) { p.setAttribWithfv(nullptr, 2, 0, nullptr); };
template <class P>
concept TakesName = requires(P& p, const std::string& name, const void* pointer) {
  p.setUniformWith2i(name, 1, 2);
  p.setUniformWith2i("u", 1, 2);
  p.setAttribWithfv(name, 2, 0, pointer);
  p.setAttribWithfv("a_position", 2, 0, pointer);
};
// GLProgram takes every location form and every name form and rejects nullptr for both.
static_assert(TakesLocation<FennoBeauty::GLProgram> && TakesAttributeLocation<FennoBeauty::GLProgram>);
static_assert(TakesName<FennoBeauty::GLProgram>);
static_assert(!TakesNullUniformName<FennoBeauty::GLProgram> && !TakesNullAttributeName<FennoBeauty::GLProgram>);
// GLProgramPipeline takes no uniform location form but does take the attribute location form. Like
// GLProgram it takes names and rejects nullptr.
static_assert(!TakesLocation<GLProgramPipeline> && TakesAttributeLocation<GLProgramPipeline>);
static_assert(TakesName<GLProgramPipeline>);
static_assert(!TakesNullUniformName<GLProgramPipeline> && !TakesNullAttributeName<GLProgramPipeline>);

// Program pipelines: the engine's separate shader object switch on and a device that reports
// OpenGL ES 3.1, which Mesa's contexts offer.
class GlPipeline : public GlProgram {
 protected:
  // Stages of a pipeline must match exactly: shaders without varyings go with this one.
  static constexpr const char* kPositionVertexShader =
      "attribute vec2 a_position;\nvoid main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
  // Samples unit 0 and multiplies by u_color: draw with a white u_color returns the texel
  // unchanged.
  static constexpr const char* kTintFragmentShader =
      "varying vec2 v_texCoord;\nuniform sampler2D ShadeTex0;\nuniform vec4 u_color;\n"
      "void main() { gl_FragColor = texture2D(ShadeTex0, v_texCoord) * u_color; }\n";

  void SetUp() override {
    GlProgram::SetUp();
    engine_->setSeparateShaderObjectsEnabled(true);
    // Set after the switch, and both must hold for the engine to choose pipelines, as
    // EngineChoosesPipelinesForRendererTypes7And8WithTheSwitchOn shows.
    glDevice().setRendererType(7);
  }
  // The stage programs behind a_position and ShadeTex0; 0 when the program has no such record.
  static GLuint vertexStageOf(const shared_ref<FennoBeauty::GLProgram>& program) {
    // For a pipeline, each reflected record carries the stage program it was found in.
    const VertexAttrib* position = program->getVertexAttrib("a_position");
    return position ? position->program : 0;
  }
  static GLuint fragmentStageOf(const shared_ref<FennoBeauty::GLProgram>& program) {
    const Uniform* sampler = program->getUniform("ShadeTex0");
    return sampler ? sampler->program : 0;
  }
  // One pass over a 4 x 4 target sampling a one-texel texture, with u_color when given; the first
  // pixel.
  std::vector<uint8_t> draw(const shared_ref<RHIRenderPipelineState>& state, std::vector<uint8_t> texel,
                            const float* color = nullptr) {
    // A one-texel texture, so every sampled pixel has that texel's colour times u_color.
    shared_ref<RHITexture2D> input =
        device().newTexture2DWithBytes(RHITextureDescriptor{kPixelFormatRGBA8888, 1, 1, 0, 1}, texel.data(), 0);
    shared_ref<RHIUniformBuffer> uniforms = device().newUniformBuffer();
    if (color) uniforms->addUnit(UniformUnit("u_color", kTypeVec4, color, 16, 1, 0, 1));
    shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(4, 4, kPixelFormatRGBA8888);
    drawPass(*engine_, target, state, uniforms, makeQuad(device()), {input});
    std::vector<uint8_t> out = readTexture(target->getTargetTexture2D());
    return {out.begin(), out.begin() + 4};
  }
};

TEST_F(GlPipeline, EngineChoosesPipelinesForRendererTypes7And8WithTheSwitchOn) {
  int built = 0;
  // Every combination of the switch and the renderer types 4 to 9. Only the switch on with type 7
  // or 8 should build a pipeline.
  for (bool on : {false, true}) {
    for (uint8_t type = 4; type <= 9; ++type) {
      SCOPED_TRACE(std::string(on ? "switch on" : "switch off") + ", renderer type " + std::to_string(type));
      engine_->setSeparateShaderObjectsEnabled(on);
      glDevice().setRendererType(type);
      const bool expected = on && (type == 7 || type == 8);
      EXPECT_EQ(engine_->isSeparateShaderObjectsExtensionAvailable(), expected);
      // A text of its own, so the cache builds a program for this case.
      const std::string fragment = std::string(kTextureFragmentShader) + "// case " + std::to_string(built++) + "\n";
      shared_ref<RHIRenderPipelineState> state = makePipeline(device(), fragment);
      ASSERT_TRUE(state);
      EXPECT_EQ(dynamic_cast<GLProgramPipeline*>(programOf(state).get()) != nullptr, expected);
    }
  }
}

TEST_F(GlPipeline, EveryUniformTypeReachesTheStagePrograms) {
  for (const auto& program : drawEveryUniformType(kPositionVertexShader))
    EXPECT_NE(dynamic_cast<GLProgramPipeline*>(program.get()), nullptr);
  // The cache logs when it takes the pipeline path.
  EXPECT_TRUE(logged("GLProgramCache::RetainWithSource use isSeparateShaderObjectsExtensionAvailable"));
}

TEST_F(GlPipeline, ReflectsBothStagesBindsSamplersAndIsMadeCurrentAsAPipeline) {
  const char* vertex =
      "attribute vec2 a_position;\nattribute vec2 a_texcoord;\nuniform mat4 u_matrix;\nuniform float u_shared;\n"
      "varying vec2 v_texCoord;\n"
      "void main() { gl_Position = u_matrix * vec4(a_position * u_shared, 0.0, 1.0); v_texCoord = a_texcoord; }\n";
  shared_ref<RHIRenderPipelineState> state = makePipeline(
      device(),
      "varying vec2 v_texCoord;\nuniform sampler2D ShadeTex0;\nuniform sampler2D ShadeTex2;\nuniform float u_shared;\n"
      "void main() { gl_FragColor = (texture2D(ShadeTex0, v_texCoord) + texture2D(ShadeTex2, v_texCoord)) * u_shared; }\n",
      vertex);
  ASSERT_TRUE(state);
  shared_ref<FennoBeauty::GLProgram> program = programOf(state);
  ASSERT_NE(dynamic_cast<GLProgramPipeline*>(program.get()), nullptr);
  // For a pipeline, getProgram returns the name of the program pipeline object.
  EXPECT_TRUE(glIsProgramPipeline(program->getProgram()));
  const GLuint vertexStage = vertexStageOf(program);
  const Uniform* matrix = program->getUniform("u_matrix");
  const Uniform* sampler = program->getUniform("ShadeTex2");
  const Uniform* shared = program->getUniform("u_shared");
  ASSERT_TRUE(matrix && sampler && shared);
  EXPECT_EQ(matrix->program, vertexStage);
  EXPECT_NE(sampler->program, vertexStage);
  EXPECT_EQ(shared->program, sampler->program);  // declared by both stages: the fragment stage's record
  GLint unit = -1;
  // The unit is read from the fragment stage program that owns the sampler: ShadeTex2 is bound to
  // unit 2.
  glGetUniformiv(sampler->program, sampler->location, &unit);
  EXPECT_EQ(unit, 2);

  shared_ref<RHICommandBuffer> commands = engine_->getCommandQueue()->commandBuffer();
  shared_ref<RHIRenderCommandEncoder> encoder = commands->renderCommandEncoder(*device().getDefaultRenderPassDescriptor());
  // A program is made current first, so the checks show that setRenderPipelineState clears it.
  glUseProgram(vertexStage);
  encoder->setRenderPipelineState(state);
  GLint current = -1, bound = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &bound);
  EXPECT_EQ(current, 0);  // a current program would hide the pipeline
  EXPECT_EQ(static_cast<GLuint>(bound), program->getProgram());
  // The device also tracks which program is current.
  EXPECT_EQ(glDevice().GetCurrentProgram(), program.get());
  // Ending the encoding unbinds the pipeline.
  encoder->endEncoding();
  glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &bound);
  EXPECT_EQ(bound, 0);
}

// Pipelines of equal stage texts share the stage program, which the cache keeps: a pipeline
// released from the cache and destroyed leaves the others, and a new one of its texts, drawing.
TEST_F(GlPipeline, SharedStageProgramsOutliveAReleasedPipeline) {
  const float blue[4] = {0, 0, 1, 1};
  const std::vector<uint8_t> texel{40, 80, 120, 255};
  shared_ref<RHIRenderPipelineState> tint = makePipeline(device(), kTintFragmentShader);
  shared_ref<RHIRenderPipelineState> texture = makePipeline(device(), kTextureFragmentShader);
  ASSERT_TRUE(tint && texture);
  const GLuint vertexStage = vertexStageOf(programOf(tint));
  const GLuint tintStage = fragmentStageOf(programOf(tint));
  ASSERT_TRUE(vertexStage && tintStage);
  EXPECT_EQ(vertexStageOf(programOf(texture)), vertexStage);
  EXPECT_NE(programOf(tint).get(), programOf(texture).get());

  // The pipeline is released from the cache and then its last reference is dropped, which deletes
  // it.
  glDevice().getProgramCache().Release(programOf(tint));
  tint = nullptr;  // the last reference: the pipeline object is deleted
  // Only the texture pipeline stays in the cache.
  EXPECT_EQ(glDevice().getProgramCache().size(), 1u);
  // The shared vertex stage and the tint stage survive because the cache keeps stage programs
  // apart from the pipelines.
  EXPECT_TRUE(glIsProgram(vertexStage));
  EXPECT_TRUE(glIsProgram(tintStage));
  EXPECT_EQ(draw(texture, texel), texel);
  shared_ref<RHIRenderPipelineState> again = makePipeline(device(), kTintFragmentShader);
  ASSERT_TRUE(again);
  EXPECT_EQ(fragmentStageOf(programOf(again)), tintStage);
  // The rebuilt tint pipeline reuses the kept stage: (40, 80, 120, 255) times blue (0, 0, 1, 1)
  // gives (0, 0, 120, 255).
  EXPECT_EQ(draw(again, texel, blue), (std::vector<uint8_t>{0, 0, 120, 255}));
}

// A pipeline that built its own stages deletes them; one given its stages leaves them to the giver.
TEST_F(GlPipeline, PipelineDeletesOnlyTheStagesItBuilt) {
  GLuint ownVertex = 0, ownFragment = 0;
  {
    GLProgramPipeline own(&glDevice());
    // initWithBytes builds both stages itself, so own is their owner.
    ASSERT_TRUE(own.initWithBytes(kQuadVertexShader, kTextureFragmentShader));
    ownVertex = own.getVertexAttrib("a_position")->program;
    ownFragment = own.getUniform("ShadeTex0")->program;
    EXPECT_TRUE(glIsProgram(ownVertex) && glIsProgram(ownFragment));
  }
  // Destroying own deleted both of its stage programs.
  EXPECT_FALSE(glIsProgram(ownVertex));
  EXPECT_FALSE(glIsProgram(ownFragment));

  GLuint pipeline = 0, vertex = 0, fragment = 0;
  {
    GLProgramPipeline borrowing(&glDevice());
    // Stages made by createShaderProgram and handed to initWithShaderProgram stay with the caller.
    vertex = borrowing.createShaderProgram(GL_VERTEX_SHADER, kQuadVertexShader);
    fragment = borrowing.createShaderProgram(GL_FRAGMENT_SHADER, kTextureFragmentShader);
    ASSERT_TRUE(vertex && fragment);
    ASSERT_TRUE(borrowing.initWithShaderProgram(vertex, fragment));
    pipeline = borrowing.getProgram();
    EXPECT_TRUE(glIsProgramPipeline(pipeline));
  }
  // The pipeline object goes, but the borrowed stages remain until the caller deletes them below.
  EXPECT_FALSE(glIsProgramPipeline(pipeline));
  EXPECT_TRUE(glIsProgram(vertex));
  EXPECT_TRUE(glIsProgram(fragment));
  glDeleteProgram(vertex);
  glDeleteProgram(fragment);
}

// Stages that do not make a valid pipeline are linked into one program instead; texts that do
// not build either way give no program.
TEST_F(GlPipeline, InvalidPipelinesFallBackToALinkedProgram) {
  // The vertex stage writes a varying that the fragment stage does not read: no valid pipeline,
  // but a linked program draws.
  shared_ref<RHIRenderPipelineState> unread = makePipeline(device(), kColorFragmentShader);
  ASSERT_TRUE(unread);
  // The fallback is a plain GLProgram, not a pipeline.
  EXPECT_EQ(dynamic_cast<GLProgramPipeline*>(programOf(unread).get()), nullptr);
  EXPECT_TRUE(logged("GLProgramPipeline::link validation failed"));
  EXPECT_TRUE(logged("no valid pipeline, linking one program"));
  const float red[4] = {1, 0, 0, 1};
  shared_ref<RHIUniformBuffer> uniforms = device().newUniformBuffer();
  uniforms->addUnit(UniformUnit("u_color", kTypeVec4, red, 16, 1, 0, 1));
  shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(4, 4, kPixelFormatRGBA8888);
  // The linked fallback still draws with u_color, so the first byte is 255.
  drawPass(*engine_, target, unread, uniforms, makeQuad(device()));
  EXPECT_EQ(readTexture(target->getTargetTexture2D())[0], 255);
  lines().clear();

  // Both the pipeline path and the plain program path try to compile and log their failures.
  EXPECT_FALSE(makePipeline(device(), "void main() { gl_FragColor = undefinedThing; }\n"));
  EXPECT_TRUE(logged("GLProgramPipeline::compileShader failed"));
  EXPECT_TRUE(logged("undefinedThing"));  // the info log reaches the log
  EXPECT_TRUE(logged("GLProgram::compileShader failed"));
  EXPECT_TRUE(logged("newRenderPipelineStateWithDescriptor init failed"));
  lines().clear();
  // Both stages build, but the fragment stage reads a varying the vertex stage does not write.
  EXPECT_FALSE(makePipeline(device(), "varying vec3 v_missing;\nvoid main() { gl_FragColor = vec4(v_missing, 1.0); }\n"));
  EXPECT_TRUE(logged("GLProgramPipeline::link validation failed"));
  EXPECT_TRUE(logged("GLProgram::link failed"));
  // The only program the cache holds is the fallback from the first part of this test.
  EXPECT_EQ(glDevice().getProgramCache().size(), 1u);  // the fallback program alone
  // The vertex stage that did build serves the next pipeline of its text.
  shared_ref<RHIRenderPipelineState> good = makePipeline(device(), kTintFragmentShader);
  ASSERT_TRUE(good);
  // A valid pair of stages again gives a pipeline, reusing the vertex stage already built.
  EXPECT_NE(dynamic_cast<GLProgramPipeline*>(programOf(good).get()), nullptr);
  const float white[4] = {1, 1, 1, 1};
  // White leaves the texel unchanged.
  EXPECT_EQ(draw(good, {10, 20, 30, 255}, white), (std::vector<uint8_t>{10, 20, 30, 255}));
}

}  // namespace
}  // namespace FennoBeauty::test
