// The pipeline's components on the headless context: chain ordering and targets, conversion
// coordinates, the packed output layout, the frame loader and the controller's configuration.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "GlTestSupport.h"
#include "GpuBeautyFace.h"
#include "component/PreprocessComponent.h"
#include "component/RGB2I420Component.h"
#include "component/RenderChainComponent.h"
#include "component/SkinBuffingComponent.h"
#include "component/SkinLutComponents.h"
#include "component/TextureLoader.h"

namespace FennoBeauty::test {
namespace {

// A copy step that records the order in which steps draw.
class RecordingStep : public SpriteComponent {
  // Logs its id and then draws as a plain copy, so the chain's output shows both that each step
  // ran and in what order.
  FB_DECLARE_CLASS(RecordingStep, SpriteComponent)

 public:
  RecordingStep(int id, std::vector<int>* log) : mId(id), mLog(log) {}
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& mvp) override {
    mLog->push_back(mId);
    SpriteComponent::draw(target, mvp);
  }

 private:
  int mId;
  std::vector<int>* mLog;
};

class ChainTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    chain_ = engine_->make_ref<RenderChainComponent>();
    // 8 × 4 texels × 4 bytes, every byte 200; copies through the chain keep 200 in the output's
    // first byte.
    std::vector<uint8_t> pixels(8 * 4 * 4, 200);
    input_ = device().newTexture2DWithBytes(RHITextureDescriptor{kPixelFormatRGBA8888, 8, 4, 0, 1}, pixels.data(), 0);
    engine_->setWindowSize(8, 4);
  }
  void TearDown() override {
    chain_ = nullptr;
    input_ = nullptr;
    EngineFixture::TearDown();
  }
  shared_ref<RecordingStep> addStep(int id, int order) {
    shared_ref<RecordingStep> step = engine_->make_ref<RecordingStep>(id, &log_);
    step->setOrder(order);
    chain_->addRenderStep(step);
    return step;
  }
  void drawChain() {
    log_.clear();
    // The input is set on the first step in list order, so drawChain needs at least one step; a
    // null target leaves the chain to pick its own.
    chain_->getRenderSteps().front()->setTexture(input_, 0);
    chain_->draw(nullptr, Mat4());
  }

  shared_ref<RenderChainComponent> chain_;
  shared_ref<RHITexture2D> input_;
  std::vector<int> log_;
};

TEST_F(ChainTest, StepsRunByOrderAndEqualOrdersInTheOrderAdded) {
  addStep(1, 5);
  addStep(2, 1);
  addStep(3, 4);
  addStep(4, 4);
  chain_->resize(SSize{8, 4, 0});
  drawChain();
  // Orders 5, 1, 4, 4 draw as ids 2, 3, 4, 1: lowest order first, and ids 3 and 4 keep the order
  // they were added in.
  EXPECT_EQ(log_, (std::vector<int>{2, 3, 4, 1}));
  chain_->removeRenderStep<RecordingStep>();  // the first registered in list order: id 2
  addStep(2, 4);                              // re-added: after the others of its order
  drawChain();
  EXPECT_EQ(log_, (std::vector<int>{3, 4, 2, 1}));
}

TEST_F(ChainTest, PingPongTargetsAndOutputTarget) {
  struct Case {
    int steps;
    size_t pingPong;
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {5, 2}};
  for (const Case& c : cases) {
    chain_ = engine_->make_ref<RenderChainComponent>();
    for (int i = 0; i < c.steps; ++i) addStep(i, i);
    chain_->resize(SSize{8, 4, 0});
    drawChain();
    EXPECT_EQ(chain_->getRenderTargetCount(), c.pingPong) << c.steps;
    // Even a single step publishes its result.
    ASSERT_TRUE(chain_->getOutTexture2D()) << c.steps;
    EXPECT_GT(chain_->getOutputTextureID(), 0);
    const std::vector<uint8_t> out = readTexture(chain_->getOutTexture2D());
    EXPECT_EQ(out[0], 200) << c.steps;
  }
}

TEST_F(ChainTest, ResizeToSameSizeKeepsTargetsAndNewSizeReleasesThem) {
  addStep(1, 1);
  addStep(2, 2);
  chain_->resize(SSize{8, 4, 0});
  drawChain();
  RHITexture2D* output = chain_->getOutTexture2D().get();
  // Only SSize's third field differs here, and the output texture is kept.
  chain_->resize(SSize{8, 4, 7});
  EXPECT_EQ(chain_->getOutTexture2D().get(), output);
  // A new width and height release the targets, and the output id reads -1 until the next draw
  // recreates them at 4 wide.
  chain_->resize(SSize{4, 2, 0});
  EXPECT_FALSE(chain_->getOutTexture2D());
  EXPECT_EQ(chain_->getOutputTextureID(), -1);
  drawChain();
  EXPECT_EQ(chain_->getOutTexture2D()->getDescriptor().width, 4u);
}

TEST_F(ChainTest, RegisteredPackingStepShapesTheOutputEvenWhenDisabled) {
  addStep(1, 1);
  addStep(2, 2);
  shared_ref<RGB2I420Component> pack = engine_->make_ref<RGB2I420Component>();
  pack->setOrder(10);
  pack->setEnable(false);
  chain_->addRenderStep(pack);
  chain_->resize(SSize{8, 4, 0});
  drawChain();
  // The packed size of 8 × 4 is 8 / 4 = 2 texels wide and 4 × 3 / 2 = 6 rows, and it applies even
  // though the step is disabled.
  EXPECT_EQ(chain_->getOutTexture2D()->getDescriptor().width, 2u);
  EXPECT_EQ(chain_->getOutTexture2D()->getDescriptor().height, 6u);
  chain_->removeRenderStep<RGB2I420Component>();
  drawChain();
  // With the packing step removed, the output goes back to the chain's own 8 × 4 size.
  EXPECT_EQ(chain_->getOutTexture2D()->getDescriptor().width, 8u);
}

TEST(PreprocessCoordinates, FullCropForEveryRotation) {
  const Rect crop(0, 0, 1, 1);
  struct Case {
    int rotation;
    // Four (u, v) corner pairs; each rotation moves the same four corners one place around.
    float expected[8];
  } cases[] = {{0, {0, 0, 1, 0, 0, 1, 1, 1}},
               {90, {0, 1, 0, 0, 1, 1, 1, 0}},
               {180, {1, 1, 0, 1, 1, 0, 0, 0}},
               {270, {1, 0, 1, 1, 0, 0, 0, 1}}};
  for (const Case& c : cases) {
    float out[8] = {};
    ASSERT_TRUE(PreprocessComponent::cropTextureCoordinates(crop, c.rotation, out));
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[i], c.expected[i]) << c.rotation << " " << i;
  }
  float untouched[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // An angle that is not a multiple of 90 is refused, and the output array is left as it was.
  EXPECT_FALSE(PreprocessComponent::cropTextureCoordinates(crop, 45, untouched));
  EXPECT_EQ(untouched[0], 9);
}

// 640 x 480 packs into 160 x 720 texels: planar U at byte 307200, V at 384000; semi-planar chroma
// rows of 320 U bytes followed by 320 V bytes.
TEST_F(EngineFixture, PackedLayoutOf640x480) {
  const uint32_t w = 640, h = 480;
  std::vector<uint8_t> red(w * h * 4);
  for (size_t i = 0; i < red.size(); i += 4) {
    red[i] = 255;
    red[i + 3] = 255;
  }
  shared_ref<RHITexture2D> input =
      device().newTexture2DWithBytes(RHITextureDescriptor{kPixelFormatRGBA8888, w, h, 0, 1}, red.data(), 0);
  const SSize packed = RGB2I420Component::packedTargetSize(w, h);
  EXPECT_EQ(packed.width, 160u);
  EXPECT_EQ(packed.height, 720u);
  shared_ref<RGB2I420Component> pack = engine_->make_ref<RGB2I420Component>();
  pack->setTexture(input, 0);
  const int yRed = 82, uRed = 90, vRed = 240;  // 0.257 + 16/255, -0.148 + 0.5, 0.439 + 0.5
  for (int semi : {0, 1}) {
    // The last argument selects the semi-planar layout; the loop checks both layouts on the same
    // input.
    pack->SetOutput(nullptr, 0, 0, semi);
    shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(160, 720, kPixelFormatRGBA8888);
    pack->draw(target, Mat4());
    const std::vector<uint8_t> bytes = readTexture(target->getTargetTexture2D());
    // 160 × 720 texels × 4 bytes = 460800 = 640 × 480 × 3 / 2, the whole I420 frame: Y at 0, then
    // 76800 bytes of chroma per plane.
    ASSERT_EQ(bytes.size(), w * h * 3 / 2);
    EXPECT_NEAR(bytes[0], yRed, 1);
    EXPECT_NEAR(bytes[w * h - 1], yRed, 1);
    if (!semi) {
      EXPECT_NEAR(bytes[307200], uRed, 1);
      EXPECT_NEAR(bytes[384000 - 1], uRed, 1);
      EXPECT_NEAR(bytes[384000], vRed, 1);
      EXPECT_NEAR(bytes[460800 - 1], vRed, 1);
    } else {
      EXPECT_NEAR(bytes[307200], uRed, 1);
      EXPECT_NEAR(bytes[307200 + 319], uRed, 1);
      EXPECT_NEAR(bytes[307200 + 320], vRed, 1);
      // 307200 + 640 is the first U byte of the second chroma row.
      EXPECT_NEAR(bytes[307200 + 640], uRed, 1);
    }
  }
}

TEST_F(EngineFixture, LoaderRefillsSameGeometryAndRecreatesOtherwise) {
  shared_ref<TextureLoader> loader = engine_->make_ref<TextureLoader>();
  std::vector<uint8_t> y(16 * 8, 50), u(8 * 4, 60), v(8 * 4, 70);
  VideoFrame frame{};
  frame.type = I420;
  frame.width = 16;
  frame.height = 8;
  frame.data_y = y.data();
  frame.data_u = u.data();
  frame.data_v = v.data();
  frame.stride_y = 16;
  frame.stride_u = 8;
  frame.stride_v = 8;
  // A 16 × 8 I420 frame with 8 × 4 chroma planes, giving three plane textures.
  GraphicBuffer* buffer = loader->load(&frame);
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(buffer->planes.size(), 3u);
  // Holding the previous texture keeps its address from being reused by a recreated one.
  shared_ref<RHITexture2D> first = buffer->planes[0];
  ASSERT_EQ(loader->load(&frame), buffer);
  EXPECT_EQ(buffer->planes[0].get(), first.get()) << "same geometry refills";
  frame.rotation = 90;
  ASSERT_NE(loader->load(&frame), nullptr);
  // Any change of rotation counts as a change of geometry and recreates the textures.
  EXPECT_NE(buffer->planes[0].get(), first.get()) << "rotation recreates";
  first = buffer->planes[0];
  std::vector<uint8_t> wide(24 * 8, 50);
  frame.data_y = wide.data();
  frame.stride_y = 24;
  ASSERT_NE(loader->load(&frame), nullptr);
  EXPECT_NE(buffer->planes[0].get(), first.get()) << "stride recreates";
  // A wider stride recreates the texture, but its width is still the frame's 16, not the stride's
  // 24.
  EXPECT_EQ(buffer->planes[0]->getDescriptor().width, 16u) << "textures hold the visible width";

  frame.width = 1;
  frame.height = 1;
  // A 1 × 1 frame is refused, while 1 × 2 is accepted.
  EXPECT_EQ(loader->load(&frame), nullptr);
  frame.height = 2;
  EXPECT_NE(loader->load(&frame), nullptr);
  frame.type = ARGB;
  frame.data = y.data();
  // An ARGB frame is refused here.
  EXPECT_EQ(loader->load(&frame), nullptr);

  VideoFrame oes{};
  oes.type = OES;
  oes.width = 1280;
  oes.height = 720;
  oes.rotation = 90;
  oes.texture_id = 12345;
  ASSERT_NE(loader->load(&oes), nullptr);
  // With rotation 90, the OES frame's 1280 × 720 is reported as 720 × 1280, and the crop covers
  // the whole frame.
  EXPECT_EQ(buffer->width, 720);
  EXPECT_EQ(buffer->height, 1280);
  EXPECT_TRUE(buffer->cropRect.equals(Rect(0, 0, 1, 1)));
}

// config_.lut_path points into lut_, so lut_ must stay unchanged while the configuration is in
// use.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.ok());
    ASSERT_EQ(face_.Initialize(host_.context()), 1);
    lut_ = std::string(FB_LUT_FIXTURE_DIR) + "/lut_identity.png";
    other_ = std::string(FB_LUT_FIXTURE_DIR) + "/lut_inversion.png";
    config_ = BeautyFaceConfig{};
    config_.res_path = "/res";
    config_.lut_path = lut_.c_str();
  }
  // Processing a frame applies any pending configuration, which is why isReloadPending reads false
  // after it.
  void frame() {
    std::vector<uint8_t> y(16 * 8, 90), u(8 * 4, 128), v(8 * 4, 128);
    VideoFrame f{};
    f.type = I420;
    f.width = 16;
    f.height = 8;
    f.data_y = y.data();
    f.data_u = u.data();
    f.data_v = v.data();
    f.stride_y = 16;
    f.stride_u = 8;
    f.stride_v = 8;
    ASSERT_EQ(face_.ProcessSkinBeauty(&f), 1);
  }
  template <class T>
  T* step() {
    return face_.getChain()->findRenderStep<T>().get();
  }
  template <class T>
  int positionOf() {
    const auto& steps = face_.getChain()->getRenderSteps();
    for (size_t i = 0; i < steps.size(); ++i)
      if (Object::isDerivedFrom(steps[i].get(), T::getClassIdStatic())) return static_cast<int>(i);
    return -1;
  }

  zvtest::HeadlessGlContext host_;
  GpuBeautyFace face_;
  BeautyFaceConfig config_;
  std::string lut_, other_;
};

TEST_F(ControllerTest, ChangeDetectionAndNullPaths) {
  face_.SetBeautyFilterConfig(true, config_);
  frame();
  EXPECT_FALSE(face_.isReloadPending());
  face_.SetBeautyFilterConfig(true, config_);
  // An identical configuration applied a second time schedules no reload.
  EXPECT_FALSE(face_.isReloadPending()) << "identical configuration";
  BeautyFaceConfig nullPath = config_;
  nullPath.lut_path = nullptr;
  face_.SetBeautyFilterConfig(true, nullPath);
  EXPECT_TRUE(face_.isReloadPending());
  frame();
  face_.SetBeautyFilterConfig(true, nullPath);
  EXPECT_TRUE(face_.isReloadPending()) << "a null path never compares equal";
  frame();
  face_.SetBeautyFilterConfig(false, nullPath);
  face_.SetBeautyFilterConfig(true, config_);
  // Disabling with a null path and then enabling with the original configuration counts as a
  // change.
  EXPECT_TRUE(face_.isReloadPending());
  BeautyFaceConfig nan = config_;
  nan.buf_val = std::nanf("");
  frame();
  face_.SetBeautyFilterConfig(true, nan);
  EXPECT_TRUE(face_.isReloadPending());
  frame();
  face_.SetBeautyFilterConfig(true, nan);
  EXPECT_TRUE(face_.isReloadPending()) << "NaN never equals itself";
}

TEST_F(ControllerTest, StepsFollowTheConfiguration) {
  config_.buf_en = true;
  config_.buf_val = 0.5f;
  config_.reso_val = 2.0f;
  config_.lut_en = true;
  config_.lut_val = 0.5f;
  config_.white_en = true;
  config_.white_val = 0.5f;
  face_.SetBeautyFilterConfig(true, config_);
  frame();
  ASSERT_NE(step<SkinBuffingComponent>(), nullptr);
  EXPECT_FLOAT_EQ(step<SkinBuffingComponent>()->getBlurShapeReso()[2], 0.96f);
  // On first build, whitening comes before the filter; removing it and adding it back places it
  // after the filter.
  EXPECT_LT(positionOf<SkinWhiteningComponent>(), positionOf<SkinFilterComponent>());
  ASSERT_NE(step<RGB2I420Component>(), nullptr);

  config_.white_en = false;
  face_.SetBeautyFilterConfig(true, config_);
  frame();
  EXPECT_EQ(step<SkinWhiteningComponent>(), nullptr);
  config_.white_en = true;
  face_.SetBeautyFilterConfig(true, config_);
  frame();
  EXPECT_GT(positionOf<SkinWhiteningComponent>(), positionOf<SkinFilterComponent>()) << "re-added after the filter";

  SkinFilterComponent* filter = step<SkinFilterComponent>();
  config_.lut_val = 0.7f;
  face_.SetBeautyFilterConfig(true, config_);
  frame();
  // Changing only lut_val keeps the same filter step; a new LUT path replaces it with one that
  // loads the new file.
  EXPECT_EQ(step<SkinFilterComponent>(), filter) << "same path keeps the step";
  config_.lut_path = other_.c_str();
  face_.SetBeautyFilterConfig(true, config_);
  frame();
  ASSERT_NE(step<SkinFilterComponent>(), nullptr);
  EXPECT_EQ(step<SkinFilterComponent>()->getLutPath(), other_);

  face_.SetBeautyFilterConfig(false, config_);
  std::vector<uint8_t> y(16 * 8, 90);
  VideoFrame f{};
  f.type = I420;
  f.width = 16;
  f.height = 8;
  f.data_y = y.data();
  // A disabled controller returns 0, even for a frame that carries only a Y plane.
  EXPECT_EQ(face_.ProcessSkinBeauty(&f), 0);
  EXPECT_NE(step<SkinBuffingComponent>(), nullptr) << "a disabled controller leaves the chain as it is";
}

TEST(FaceWorker, StartsOnceRunsTasksAndStopsOnDestroy) {
  GpuBeautyFace face;
  face.RunFaceProcessThread();
  // A second call starts no second thread.
  face.RunFaceProcessThread();
  EXPECT_TRUE(face.isFaceThreadStarted());
  std::mutex mutex;
  std::condition_variable done;
  int ran = 0;
  for (int i = 0; i < 3; ++i) {
    face.FaceProcessing([&] {
      std::lock_guard<std::mutex> lock(mutex);
      ++ran;
      done.notify_all();
    });
  }
  std::unique_lock<std::mutex> lock(mutex);
  // The predicate covers notifications sent before the wait begins; the ten-second limit turns a
  // stuck worker into a failure rather than a hang.
  ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return ran == 3; }));
  lock.unlock();
  // Destroy stops the worker thread, so it no longer reads as started.
  face.Destroy();
  EXPECT_FALSE(face.isFaceThreadStarted());
}

}  // namespace
}  // namespace FennoBeauty::test
