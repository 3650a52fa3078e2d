/*
 * Supplies the landmark tables of the four face features and sets up each one's shader. Every
 * constructor passes setTables its landmark lists (left side then right, or one list for the
 * teeth) plus a flat triangle table of three landmark indices per triangle, every one of which
 * also appears in those lists. onEngine builds the pipeline from the feature's fragment shader and
 * stops early when no pipeline state results. The teeth feature also binds a texture and replaces
 * both coordinate builders so some mouth landmarks are pulled towards a partner first.
 */
#include "component/face/FaceFeatureComponents.h"

#include <unordered_map>

#include "Engine.h"
#include "Logging.h"
#include "common/Image.h"
#include "component/Shaders.h"

namespace FennoBeauty {

namespace {

// Six landmarks per eye; a landmark's number is its position in a face's point list, which holds
// an x and a y for each.
const int32_t left_eye_landmark[] = {161, 163, 144, 160, 157, 154};
const int32_t right_eye_landmark[] = {390, 388, 373, 387, 384, 381};
// Twenty-four indices, so eight triangles: the first four cover the left eye, the last four the
// right.
const int32_t eyesIndexArr[] = {161, 163, 144, 161, 144, 160, 160, 144, 157, 157, 144, 154,
                                390, 388, 373, 373, 388, 387, 373, 387, 384, 373, 384, 381};

const int32_t left_nasolabial_landmark[] = {217, 142, 209, 129, 165, 205, 216, 212, 214, 187};
const int32_t right_nasolabial_landmark[] = {355, 279, 371, 358, 266, 327, 391, 425, 322, 410, 427, 432, 434};
// Fifty-seven indices, nineteen triangles: eight on the left fold (the first 24 entries), eleven
// on the right.
const int32_t nasolabialIndexArr[] = {217, 142, 209, 129, 209, 142, 129, 142, 165, 165, 142, 205, 165, 205, 216,
                                      216, 205, 212, 212, 205, 214, 214, 205, 187, 355, 279, 371, 371, 279, 358,
                                      371, 358, 266, 358, 327, 266, 266, 327, 391, 266, 391, 425, 425, 391, 322,
                                      425, 322, 410, 425, 410, 427, 427, 410, 432, 427, 432, 434};

const int32_t left_puff_landmark[] = {25, 143, 117, 101, 24, 22, 47, 245};
const int32_t right_puff_landmark[] = {340, 446, 339, 254, 330, 252, 349, 357, 341};
// Thirty-nine indices, thirteen triangles: six on the left side, seven on the right.
const int32_t puffIndexArr[] = {25,  143, 117, 25,  117, 101, 25,  101, 24,  24,  101, 22,  22,
                                101, 47,  22,  47,  245, 340, 446, 339, 340, 339, 254, 340, 254,
                                330, 330, 254, 252, 330, 252, 349, 349, 252, 357, 357, 252, 341};

const int32_t teeth_landmark[] = {95, 88, 178, 87, 14, 317, 402, 318, 324, 191, 80, 81, 82, 13, 312, 311, 310, 415};
const int32_t teethIndexArr[] = {95,  80,  191, 95,  88,  80,  88,  81,  80,  88,  178, 81,  178, 82,  81,  178,
                                 87,  82,  87,  13,  82,  87,  14,  13,  14,  317, 13,  317, 312, 13,  317, 402,
                                 312, 402, 311, 312, 402, 318, 311, 318, 310, 311, 318, 324, 310, 324, 415, 310};
// Landmark to partner for pointOf. The six teeth landmarks with no entry (95, 88, 178, 402, 318,
// 324) keep their own point. Three pairs point both ways (87/82, 14/13, 317/312); both ends are
// read from the unchanged point list, so each moves 6.5 % of the gap and the gap shrinks by 13 %.
const std::pair<int32_t, int32_t> kTeethPartners[] = {{87, 82},   {14, 13},   {317, 312}, {191, 95},
                                                      {80, 88},   {81, 178},  {82, 87},   {13, 14},
                                                      {312, 317}, {311, 402}, {310, 318}, {415, 324}};

// Element count of a fixed array as int32_t, known at compile time; count(eyesIndexArr) is 24.
template <size_t N>
constexpr int32_t count(const int32_t (&)[N]) {
  return static_cast<int32_t>(N);
}

}  // namespace

BrightEyesComponent::BrightEyesComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready)
    : FaceFeatureComponent(mutex, condition, ready) {
  setTables({{left_eye_landmark, count(left_eye_landmark)}, {right_eye_landmark, count(right_eye_landmark)}},
            eyesIndexArr, count(eyesIndexArr));
}

void BrightEyesComponent::onEngine() {
  buildPipeline(Shaders::f_eyes_brightFrag, "BrightEyesComponent");
  if (!mRenderPipelineState) return;
  // Constant offsets, 1/1280 and 1/720, set once here rather than taken from the frame size.
  const float offset[2] = {0.00078125f, 0.0013888889f};
  setUniform("texOffset", kTypeVec2, offset, sizeof offset, 2, 1, 1);
  FB_LOGI("[%p] BrightEyesComponent onEngine() finish!", static_cast<void*>(this));
}

void BrightEyesComponent::setFactor(bool on, float strength) {
  FB_LOGI("[%p] BrightEyesComponent::setFactor %f ", static_cast<void*>(this), strength);
  // Only adds a log line; storing the factor is left to the base class.
  AdBeautyBaseComponent::setFactor(on, strength);
}

NasolabialComponent::NasolabialComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready)
    : FaceFeatureComponent(mutex, condition, ready) {
  setTables({{left_nasolabial_landmark, count(left_nasolabial_landmark)},
             {right_nasolabial_landmark, count(right_nasolabial_landmark)}},
            nasolabialIndexArr, count(nasolabialIndexArr));
}

void NasolabialComponent::onEngine() {
  // Shares its fragment shader with PuffinessComponent; the two differ in their tables and in the
  // 1.3 factor scale.
  buildPipeline(Shaders::f_DetailBufferFilter_frag, "NasolabialComponent");
  if (mRenderPipelineState) FB_LOGI("[%p] NasolabialComponent onEngine() finish!", static_cast<void*>(this));
}

PuffinessComponent::PuffinessComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready)
    : FaceFeatureComponent(mutex, condition, ready) {
  setTables({{left_puff_landmark, count(left_puff_landmark)}, {right_puff_landmark, count(right_puff_landmark)}},
            puffIndexArr, count(puffIndexArr));
}

void PuffinessComponent::onEngine() {
  buildPipeline(Shaders::f_DetailBufferFilter_frag, "PuffinessComponent");
  if (mRenderPipelineState) FB_LOGI("[%p] PuffinessComponent onEngine() finish!", static_cast<void*>(this));
}

TeethWhitenComponent::TeethWhitenComponent(std::mutex& mutex, std::condition_variable& condition, bool& ready,
                                           std::string& resPath)
    : FaceFeatureComponent(mutex, condition, ready), mResPath(resPath) {
  setTables({{teeth_landmark, count(teeth_landmark)}}, teethIndexArr, count(teethIndexArr));
}

void TeethWhitenComponent::onEngine() {
  buildPipeline(Shaders::f_teeth_whitenFrag, "TeethWhitenComponent");
  if (!mRenderPipelineState || !mEngine || !mEngine->getDevice()) return;
  const std::string path = mResPath + "/FennoBeautyRes/teeth.png";
  shared_ref<Image> image(new Image);
  image->setEngine(mEngine);
  shared_ref<RHITexture2D> texture;
  // A failed file load and a null texture from the device both end in the branch below.
  if (image->InitWithFile(path)) texture = mEngine->getDevice()->newTexture2DWithImage(image.get());
  if (!texture) {
    FB_LOGE("[%p] TeethWhitenComponent onEngine() failed with InitWithFile failed %s ", static_cast<void*>(this),
            path.c_str());
    // Clears mFactorOn so the feature counts as off when its texture can't be had.
    mFactorOn = false;
    return;
  }
  // The teeth image goes to texture slot 1.
  setTexture(texture, 1);
  FB_LOGI("[%p] TeethWhitenComponent onEngine() finish!", static_cast<void*>(this));
}

void TeethWhitenComponent::pointOf(int32_t landmark, int32_t face, float& x, float& y) const {
  // Built once, on the first call, and shared by every instance.
  static const std::unordered_map<int32_t, int32_t> partners(std::begin(kTeethPartners), std::end(kTeethPartners));
  // face must index mFacePoints, and that face's list must hold at least 2 * (landmark + 1)
  // floats.
  const std::vector<float>& points = mFacePoints[static_cast<size_t>(face)];
  const size_t k = static_cast<size_t>(landmark) * 2;
  x = points[k];
  y = points[k + 1];
  auto it = partners.find(landmark);
  if (it == partners.end()) return;
  const size_t p = static_cast<size_t>(it->second) * 2;
  // Moves the point 6.5 % towards its partner: x = 100 with a partner at 200 gives 93.5 + 13 =
  // 106.5.
  x = 0.935f * x + 0.065f * points[p];
  y = 0.935f * y + 0.065f * points[p + 1];
}

void TeethWhitenComponent::getVertexCoord(const int32_t* landmarks, int32_t n, std::vector<float>& out,
                                          int32_t face) {
  const auto w = static_cast<float>(mTexWidth), h = static_cast<float>(mTexHeight);
  for (int32_t i = 0; i < n; ++i) {
    float x = 0, y = 0;
    pointOf(landmarks[i], face, x, y);
    // Pixel position to clip space with y flipped: for a width of 720, x = 360 gives 0; y = 0
    // gives 1, the top.
    out.push_back(2.0f * x / w - 1.0f);
    out.push_back(1.0f - 2.0f * y / h);
  }
}

void TeethWhitenComponent::getTextureCoord(const int32_t* landmarks, int32_t n, std::vector<float>& out,
                                           int32_t face) {
  const auto w = static_cast<float>(mTexWidth), h = static_cast<float>(mTexHeight);
  for (int32_t i = 0; i < n; ++i) {
    float x = 0, y = 0;
    pointOf(landmarks[i], face, x, y);
    // Texture coordinates keep the pixel y direction, unlike the vertex coordinates: y = 0 gives t
    // = 0.
    out.push_back(x / w);
    out.push_back(y / h);
  }
}

}  // namespace FennoBeauty
