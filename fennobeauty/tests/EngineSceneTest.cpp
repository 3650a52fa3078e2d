/*
 * Tests the engine against the fixture's headless host GL context: its defaults after init, the
 * vertex-array switch, rendering a scene of nodes with inputs and children, two engines sharing
 * one thread, and teardown. Each test builds an Engine on the host context, attaches
 * TestFillComponent steps to Nodes under a Scene, calls render, and reads pixels through
 * firstPixel. makeStep and firstPixel do their GL work under a CurrentContextGuard on the engine's
 * context. expectHostContextWorks then checks that the host context is current again and still
 * draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlTestSupport.h"

namespace FennoBeauty::test {
namespace {

// A render step for the tests: fills its own target with `colour`, or with the texture on unit 0
// times `colour` when it has an input. Records draw order and the context it drew in.
class TestFillComponent : public SpriteComponent {
  FB_DECLARE_CLASS(TestFillComponent, SpriteComponent)

 public:
  // order may be null, and then draw records nothing. The vector is not owned, so it must outlive
  // every draw.
  TestFillComponent(std::array<float, 4> colour, std::vector<std::string>* order, std::string name)
      : colour_(colour), order_(order), name_(std::move(name)) {}

  // Reads mEngine and the window size, so the engine needs its size before this runs. makeEngine
  // sets 8 x 4 before any step is made. One fragment shader serves both the plain and the textured
  // case: u_useTexture picks between them in mix.
  void onEngine() override {
    RHIRenderPipelineDescriptor desc;
    desc.vertex = kQuadVertexShader;
    desc.fragment =
        "varying vec2 v_texCoord;\nuniform sampler2D ShadeTex0;\nuniform vec4 u_color;\nuniform float u_useTexture;\n"
        "void main() { gl_FragColor = mix(u_color, texture2D(ShadeTex0, v_texCoord) * u_color, u_useTexture); }\n";
    setRenderPipelineDescriptor(desc);
    quad_ = makeQuad(*mEngine->getDevice());
    // Sized to the window at this moment: with makeEngine's 8 x 4 this is an 8 x 4 RGBA target,
    // and later window changes do not resize it.
    output_ = mEngine->getDevice()->newRenderTargetWithDescriptor(mEngine->getWindowWidth(),
                                                                  mEngine->getWindowHeight(), kPixelFormatRGBA8888);
  }

  void draw(shared_ref<RHIRenderTarget> target, const Mat4&) override {
    if (order_) order_->push_back(name_);
    // Kept so TwoEnginesOnOneThreadEachRenderInTheirOwnContext can compare it with each engine's
    // own context.
    drewIn_ = eglGetCurrentContext();
    // Input nodes hand in the target to fill; otherwise the step draws into its own output.
    shared_ref<RHIRenderTarget> into = target ? target : output_;
    shared_ref<RHIUniformBuffer> uniforms = mEngine->getDevice()->newUniformBuffer();
    uniforms->addUnit(UniformUnit("u_color", kTypeVec4, colour_.data(), 16, 1, 0, 1));
    // 1 only when unit 0 holds a texture, as on the chain node with its input, which gives texture
    // * colour; 0 gives the plain colour. Example: the input's (255, 128, 0) times chain's (0.5,
    // 1, 1) comes out near (128, 128, 0).
    const float useTexture = getTexture(0) ? 1.0f : 0.0f;
    uniforms->addUnit(UniformUnit("u_useTexture", useTexture, 1, 1));
    std::vector<shared_ref<RHITexture2D>> textures;
    if (getTexture(0)) textures.push_back(getTexture(0));
    // textures is empty for steps without an input, so no unit is bound and u_useTexture is 0.
    drawPass(*mEngine, into, mRenderPipelineState, uniforms, quad_, textures);
  }

  // Returned by reference so tests can read back the target the step filled.
  shared_ref<RHIRenderTarget>& output() { return output_; }
  EGLContext drewIn() const { return drewIn_; }

 private:
  std::array<float, 4> colour_;
  std::vector<std::string>* order_;
  std::string name_;
  shared_ref<RHIVertexData> quad_;
  shared_ref<RHIRenderTarget> output_;
  EGLContext drewIn_ = EGL_NO_CONTEXT;
};

// Construction runs under the engine's context because the component's setup creates GL objects
// (pipeline, quad, target) that belong there.
shared_ref<TestFillComponent> makeStep(Engine& engine, std::array<float, 4> colour, std::vector<std::string>* order,
                                       const std::string& name) {
  CurrentContextGuard current(engine.getContext());
  return engine.make_ref<TestFillComponent>(colour, order, name);
}

// Reads back the whole target and keeps only the first four bytes, the RGBA of the first pixel.
std::array<uint8_t, 4> firstPixel(Engine& engine, const shared_ref<RHIRenderTarget>& target) {
  CurrentContextGuard current(engine.getContext());
  std::vector<uint8_t> rgba = readTexture(target->getTargetTexture2D());
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

class EngineScene : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.ok()) << host_.error(); }

  shared_ref<Engine> makeEngine() {
    shared_ref<Engine> engine(new Engine);
    EXPECT_TRUE(engine->init(false, host_.context()));
    // A small 8 x 4 window keeps every step's output target tiny.
    engine->setWindowSize(8, 4);
    return engine;
  }

  // The host draws into its own surface and reads it back: proof its context still works.
  void expectHostContextWorks() {
    EXPECT_EQ(eglGetCurrentContext(), host_.context());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, host_.width(), host_.height());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Green at (1, 1) after a green clear proves the host's default framebuffer still takes draws.
    EXPECT_EQ(host_.pixelAt(1, 1), (zvtest::Rgba{0, 255, 0, 255}));
  }

  zvtest::HeadlessGlContext host_;
};

TEST_F(EngineScene, InitKeepsTheHostContextAndDefaults) {
  shared_ref<Engine> engine(new Engine);
  // No context exists before init.
  EXPECT_EQ(engine->getContext(), nullptr);
  ASSERT_TRUE(engine->init(false, host_.context()));
  expectHostContextWorks();
  EXPECT_NE(engine->getContext(), nullptr);
  EXPECT_EQ(engine->getDevice()->getRendererType(), 6);
  EXPECT_EQ(engine->getDevice()->getVersionShader(), 300);
  EXPECT_TRUE(engine->isGLES3());
  engine->setWindowSize(640, 480);
  // A zero width is ignored: the size stays 640 x 480, as the next two checks show.
  engine->setWindowSize(0, 480);
  EXPECT_EQ(engine->getWindowWidth(), 640u);
  EXPECT_EQ(engine->getWindowHeight(), 480u);
  const V3F_T2F_Quad* quad = engine->getVertexData();
  EXPECT_EQ(quad->tl.x, -1);
  EXPECT_EQ(quad->br.u, 1);
}

TEST_F(EngineScene, VertexArraySwitchCreatesTheDefaultVertexBuffer) {
  shared_ref<Engine> engine(new Engine);
  engine->setVertexArrayObjectEnabled(true);
  ASSERT_TRUE(engine->init(false, host_.context()));
  EXPECT_TRUE(engine->getDefaultVertexBuffer());
  // 20 bytes per vertex, which matches three position floats plus two texture floats in the
  // V3F_T2F quad.
  EXPECT_EQ(engine->getDefaultVertexBuffer()->getBufferDescriptor().format.getStride(), 20u);
}

TEST_F(EngineScene, RendersANodeTreeWithInputsAndChildren) {
  shared_ref<Engine> engine = makeEngine();
  std::vector<std::string> order;
  shared_ref<Scene> scene = engine->make_ref<Scene>(0);
  shared_ref<Node> chain = engine->make_ref<Node>(0);
  shared_ref<Node> input = engine->make_ref<Node>(1);
  shared_ref<Node> child = engine->make_ref<Node>(2);
  child->setName("child");
  shared_ref<TestFillComponent> inputStep = makeStep(*engine, {1, 0.5f, 0, 1}, &order, "input");
  shared_ref<TestFillComponent> chainStep = makeStep(*engine, {0.5f, 1, 1, 1}, &order, "chain");
  shared_ref<TestFillComponent> childStep = makeStep(*engine, {0, 0, 1, 1}, &order, "child");
  input->setRenderComponent(inputStep);
  chain->setRenderComponent(chainStep);
  // The input's result is bound to unit 0 of chain, so the input must render before chain, and
  // chain's step then samples it.
  chain->addInput(input, 0);
  child->setRenderComponent(childStep);
  scene->addChild(chain);
  chain->addChild(child);
  engine->setScene(scene);

  engine->render();
  expectHostContextWorks();
  // Inputs first, then the node itself, then its children.
  EXPECT_EQ(order, (std::vector<std::string>{"input", "chain", "child"}));
  // The chain step multiplied the input's colour (255, 128, 0) by its own (0.5, 1, 1).
  std::array<uint8_t, 4> chainPixel = firstPixel(*engine, chainStep->output());
  EXPECT_NEAR(chainPixel[0], 128, 1);
  EXPECT_NEAR(chainPixel[1], 128, 1);
  EXPECT_EQ(chainPixel[2], 0);
  EXPECT_EQ(firstPixel(*engine, childStep->output()), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  // setRenderComponent makes the node the step's owner.
  EXPECT_EQ(inputStep->getOwner(), input.get());

  EXPECT_EQ(chain->getChildByName("missing").get(), nullptr);
  EXPECT_EQ(chain->getChildByName("child").get(), child.get());
  // Removal matches the object, not its id: a new Node(2) leaves the existing child in place.
  chain->removeChild(shared_ref<Node>(new Node(2)));  // equal id, other object: not a child
  EXPECT_EQ(chain->getChildren().size(), 1u);
  chain->removeChildByName("child");
  EXPECT_TRUE(chain->getChildren().empty());
}

TEST_F(EngineScene, TwoEnginesOnOneThreadEachRenderInTheirOwnContext) {
  shared_ref<Engine> first = makeEngine();
  shared_ref<Engine> second = makeEngine();
  ASSERT_NE(first->getContext()->getContext(), second->getContext()->getContext());
  shared_ref<TestFillComponent> a = makeStep(*first, {1, 0, 0, 1}, nullptr, "a");
  shared_ref<TestFillComponent> b = makeStep(*second, {0, 0, 1, 1}, nullptr, "b");
  for (auto [engine, step] : {std::pair{first, a}, std::pair{second, b}}) {
    shared_ref<Scene> scene(new Scene(0));
    shared_ref<Node> node(new Node(0));
    node->setRenderComponent(step);
    scene->addChild(node);
    engine->setScene(scene);
  }
  // Two interleaved frames with host draws between them mean each render must switch to its own
  // context and hand the host's back.
  for (int frame = 0; frame < 2; ++frame) {
    first->render();
    expectHostContextWorks();  // the host draws between frames
    second->render();
    expectHostContextWorks();
  }
  EXPECT_EQ(a->drewIn(), first->getContext()->getContext());
  EXPECT_EQ(b->drewIn(), second->getContext()->getContext());
  EXPECT_EQ(firstPixel(*first, a->output()), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(firstPixel(*second, b->output()), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(EngineScene, DestroyLeavesTheHostContextAndDisplayAlone) {
  // Taken before any engine exists, so the check below uses the host's display handle.
  EGLDisplay display = host_.display();
  {
    shared_ref<Engine> engine = makeEngine();
    shared_ref<TestFillComponent> step = makeStep(*engine, {1, 1, 1, 1}, nullptr, "s");
    shared_ref<Scene> scene(new Scene(0));
    shared_ref<Node> node(new Node(0));
    node->setRenderComponent(step);
    scene->addChild(node);
    engine->setScene(scene);
    engine->render();
  }
  // The engine and its scene were released at the end of the block above.
  expectHostContextWorks();
  EXPECT_NE(eglQueryString(display, EGL_VERSION), nullptr) << "the default display was terminated";
  // A new engine still initialises on the same display.
  shared_ref<Engine> again = makeEngine();
  EXPECT_NE(again->getContext(), nullptr);
  // Dropping the last reference destroys the second engine while the host context is current.
  again = nullptr;
  expectHostContextWorks();
}

TEST_F(EngineScene, DestroyWithoutACurrentContextLeavesNoneCurrent) {
  // The engine is then made and destroyed with nothing current, and afterwards nothing is current
  // either.
  zvtest::HeadlessGlContext::releaseCurrent();
  {
    shared_ref<Engine> engine = makeEngine();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  }
  EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
  // The host context has to be made current again before it can draw.
  ASSERT_TRUE(host_.makeCurrent());
  expectHostContextWorks();
}

}  // namespace
}  // namespace FennoBeauty::test
