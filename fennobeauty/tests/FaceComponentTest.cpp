// The face-landmark components: meshes from landmark points, the teeth pull-in, strengths, the
// coordinating component's hand-shake and its drawing over the frame.
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>

#include "GlTestSupport.h"
#include "component/face/AdvanceBeautyComponent.h"

namespace FennoBeauty::test {
namespace {

// One face whose landmark k lies at (k % 32 + 8, k / 32 + 8) texels: inside a 64 x 64 frame.
std::vector<float> facePoints(size_t floats = 894) {
  std::vector<float> points(floats);
  for (size_t k = 0; k < floats / 2; ++k) {
    points[2 * k] = static_cast<float>(k % 32 + 8);
    points[2 * k + 1] = static_cast<float>(k / 32 + 8);
  }
  return points;
}

class FaceTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    std::vector<uint8_t> grey(64 * 64 * 4, 100);
    frame_ = device().newTexture2DWithBytes(RHITextureDescriptor{kPixelFormatRGBA8888, 64, 64, 0, 1}, grey.data(), 0);
    target_ = device().newRenderTargetWithDescriptor(64, 64, kPixelFormatRGBA8888);
    engine_->setWindowSize(64, 64);
  }
  void TearDown() override {
    frame_ = nullptr;
    target_ = nullptr;
    EngineFixture::TearDown();
  }
  std::mutex mutex_;
  std::condition_variable condition_;
  bool ready_ = false;
  std::string resPath_ = "/nonexistent";
  shared_ref<RHITexture2D> frame_;
  shared_ref<RHIRenderTarget> target_;
};

TEST_F(FaceTest, EyesMeshPerFaceAndCoordinates) {
  shared_ref<BrightEyesComponent> eyes = engine_->make_ref<BrightEyesComponent>(mutex_, condition_, ready_);
  eyes->setTexture(frame_, 0);
  std::vector<float> one = facePoints();
  one[161 * 2] = 0;  // first landmark of the left eye at the corner (0, 0)
  one[161 * 2 + 1] = 0;
  one[163 * 2] = 64;  // the next at (W, H)
  one[163 * 2 + 1] = 64;
  eyes->setFacePoints({one});
  eyes->draw(target_, Mat4());
  EXPECT_EQ(eyes->lastVertices().size(), 24u);
  EXPECT_EQ(eyes->lastIndices().size(), 24u);
  EXPECT_FLOAT_EQ(eyes->lastVertices()[0], -1.0f);
  EXPECT_FLOAT_EQ(eyes->lastVertices()[1], 1.0f);
  EXPECT_FLOAT_EQ(eyes->lastTexCoords()[0], 0.0f);
  EXPECT_FLOAT_EQ(eyes->lastVertices()[2], 1.0f);
  EXPECT_FLOAT_EQ(eyes->lastVertices()[3], -1.0f);
  EXPECT_FLOAT_EQ(eyes->lastTexCoords()[2], 1.0f);
  EXPECT_FLOAT_EQ(eyes->lastTexCoords()[3], 1.0f);

  eyes->setFacePoints({facePoints(), facePoints()});
  eyes->draw(target_, Mat4());
  ASSERT_EQ(eyes->lastIndices().size(), 48u);
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(eyes->lastIndices()[24 + i], eyes->lastIndices()[i] + 12);
}

TEST_F(FaceTest, FacesWithTooFewPointsAreSkipped) {
  shared_ref<PuffinessComponent> puff = engine_->make_ref<PuffinessComponent>(mutex_, condition_, ready_);
  puff->setTexture(frame_, 0);
  EXPECT_EQ(puff->requiredPointFloats(), 894u);  // landmark 446 is its highest
  puff->setFacePoints({facePoints(893), facePoints()});
  puff->draw(target_, Mat4());
  EXPECT_EQ(puff->lastIndices().size(), 39u) << "only the complete face";
  puff->setFacePoints({facePoints(100)});
  puff->draw(target_, Mat4());
  EXPECT_EQ(puff->lastIndices().size(), 39u) << "nothing drawn: the last mesh stays";
}

TEST_F(FaceTest, TeethLandmarksArePulledTowardsTheirPartners) {
  shared_ref<TeethWhitenComponent> teeth =
      engine_->make_ref<TeethWhitenComponent>(mutex_, condition_, ready_, resPath_);
  EXPECT_FALSE(teeth->isFactorOn());
  teeth->setTexture(frame_, 0);
  std::vector<float> points = facePoints();
  teeth->setFacePoints({points});
  teeth->draw(target_, Mat4());
  // teeth_landmark order: 95 (no partner) first, 13 (partner 14) at position 13 of the list.
  const std::vector<float>& tex = teeth->lastTexCoords();
  EXPECT_FLOAT_EQ(tex[0], points[95 * 2] / 64.0f);
  EXPECT_FLOAT_EQ(tex[1], points[95 * 2 + 1] / 64.0f);
  EXPECT_NEAR(tex[13 * 2], (0.935f * points[13 * 2] + 0.065f * points[14 * 2]) / 64.0f, 1e-6);
  EXPECT_NEAR(tex[13 * 2 + 1], (0.935f * points[13 * 2 + 1] + 0.065f * points[14 * 2 + 1]) / 64.0f, 1e-6);
}

float uniformValue(SpriteComponent& component, const char* name) {
  const auto units = component.getUniformBuffer()->getUniformUnits();
  auto it = units.find(name);
  if (it == units.end()) return -1.0f;
  float value = 0;
  std::memcpy(&value, it->second.bytes(), sizeof value);
  return value;
}

TEST_F(FaceTest, StrengthsAndTheirUniforms) {
  std::string res = resPath_;
  shared_ref<AdvanceBeautyComponent> advance =
      engine_->make_ref<AdvanceBeautyComponent>(mutex_, condition_, ready_, res);
  const float six[6] = {0.1f, 0.5f, 0.3f, 0.4f, 0.9f, 0.9f};
  advance->setFactor(six, 6);
  EXPECT_EQ(advance->getFactors(), (std::vector<float>{0.1f, 0.5f, 0.3f, 0.4f}));
  EXPECT_FLOAT_EQ(uniformValue(*advance->nasolabial(), "factor"), 0.65f);
  EXPECT_FLOAT_EQ(uniformValue(*advance->eyes(), "factor"), 0.1f);
  EXPECT_FLOAT_EQ(uniformValue(*advance->teeth(), "factor"), 0.4f);
}

// Without the producer's flag the draw gives up after its time limit and leaves the frame as it is;
// with the flag it draws the features over the frame and clears the flag.
TEST_F(FaceTest, HandshakeWaitsWithALimitAndFeaturesDrawOverTheFrame) {
  std::string res = resPath_;
  shared_ref<AdvanceBeautyComponent> advance =
      engine_->make_ref<AdvanceBeautyComponent>(mutex_, condition_, ready_, res);
  advance->setTexture(frame_, 0);
  std::vector<float> points = facePoints();
  // Left eye: a triangle fan around (20, 20) .. (40, 40), wound so it faces the viewer.
  const int eye[6] = {161, 163, 144, 160, 157, 154};
  const float xy[6][2] = {{16, 30}, {24, 40}, {32, 44}, {24, 20}, {40, 20}, {48, 30}};
  for (int i = 0; i < 6; ++i) {
    points[eye[i] * 2] = xy[i][0];
    points[eye[i] * 2 + 1] = xy[i][1];
  }
  advance->setFacePoints({points});
  const float strengths[4] = {1.0f, 0, 0, 0};
  advance->setFactor(strengths, 4);
  advance->setWaitTimeout(std::chrono::milliseconds(1));
  advance->draw(target_, Mat4());
  EXPECT_FALSE(advance->lastDrawUsedFaces());
  std::vector<uint8_t> out = readTexture(target_->getTargetTexture2D());
  EXPECT_EQ(out[(32 * 64 + 32) * 4], 100) << "the frame is copied through";

  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_ = true;
  }
  condition_.notify_all();
  advance->setWaitTimeout(std::chrono::seconds(10));
  advance->draw(target_, Mat4());
  EXPECT_TRUE(advance->lastDrawUsedFaces());
  EXPECT_FALSE(ready_);
  out = readTexture(target_->getTargetTexture2D());
  // readTexture gives row 0 first, and row 0 is landmark y 0.
  EXPECT_GT(out[(32 * 64 + 30) * 4], 100) << "inside the eye mesh";
  EXPECT_EQ(out[(60 * 64 + 60) * 4], 100) << "outside every mesh";
}

}  // namespace
}  // namespace FennoBeauty::test
