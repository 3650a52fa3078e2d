/*
 * Loads a colour lookup table into texture unit 1 of a shared table-drawing sprite, from a PNG
 * buffer built into the library or from a file path given by the host. Each onEngine decodes with
 * a size cap and hands the result to loadTable, which checks the shape, uploads the texture and
 * builds the pipeline. Only full success sets mTableLoaded, which gates folding into neighbouring
 * passes. The strength goes to the "uniAlpha" uniform and also decides isEnabled.
 */
#include "component/SkinLutComponents.h"

#include <cmath>

#include "Engine.h"
#include "Logging.h"
#include "common/Image.h"
#include "component/LutTables.h"
#include "component/Shaders.h"

namespace FennoBeauty {

namespace {
constexpr uint32_t kTableSize = 512;
}  // namespace

// A strength of 0.005 or -0.005 counts as off; the base class can still disable the step on its
// own.
bool ColorTableComponent::isEnabled() const { return std::fabs(mStrength) > 0.01f && Component::isEnabled(); }

const FoldableColor* ColorTableComponent::foldableColor() const {
  static const FoldableColor table{"uniform float uniAlpha;\n",
                                   "colorTable(texture2D(ShadeTex0, v_texCoord), ShadeTex1, uniAlpha)"};
  // Null until loadTable succeeds, so a step without a table offers nothing to fold.
  return mTableLoaded ? &table : nullptr;
}

bool ColorTableComponent::foldsIntoPreviousPass() const {
  return mTableLoaded && isQuadMode() && !isFlipX() && !isFlipY();
}

void ColorTableComponent::setStrength(float strength) {
  mStrength = strength;
  setUniform(UniformUnit("uniAlpha", strength, 0, 0));
}

void ColorTableComponent::loadTable(Image* image, bool decoded, const char* name, const std::string& path) {
  void* self = this;
  // A table of another shape would be read at the wrong places: refuse it like an undecodable one.
  if (decoded && (image->GetWidth() != kTableSize || image->GetHeight() != kTableSize)) decoded = false;
  if (!decoded) {
    if (path.empty()) {
      FB_LOGE("[%p] %s::onEngine failed in InitWithPNGBuffer", self, name);
    } else {
      FB_LOGE("[%p] %s::onEngine failed in InitWithPNGBuffer, lut path %s", self, name, path.c_str());
    }
    // Disabling here keeps a step with no usable table out of the chain instead of drawing with an
    // empty unit 1.
    setEnable(false);
    return;
  }
  shared_ref<RHITexture2D> table = mEngine->getDevice()->newTexture2DWithImage(image);
  if (!table) {
    FB_LOGE("[%p] %s::onEngine failed in newTexture2DWithImage", self, name);
    setEnable(false);
    return;
  }
  setTexture(table, 1);
  RHIRenderPipelineDescriptor desc;
  desc.vertex = Shaders::f_TexturePositionMVP_vert;
  desc.fragment = Shaders::f_BeautyColorTableFilter_frag;
  shared_ref<RHIRenderPipelineState> state = mEngine->getDevice()->newRenderPipelineStateWithDescriptor(desc);
  // A pipeline failure logs but does not disable the step; mTableLoaded stays false, so
  // foldableColor returns null and foldsIntoPreviousPass is false.
  if (!state) {
    FB_LOGE("[%p] %s onEngine() failed with null PipelineState!", self, name);
    return;
  }
  setRenderPipelineState(state);
  mTableLoaded = true;
  FB_LOGI("[%p] %s onEngine() finish!", self, name);
}

void SkinWhiteningComponent::onEngine() {
  if (!mEngine || !mEngine->getDevice()) return;
  shared_ref<Image> image(new Image);
  image->setEngine(mEngine);
  image->SetMaxSize(kTableSize, kTableSize);
  const bool decoded = image->InitWithPNGBuffer(GetWhiteB(), static_cast<int>(GetWhiteSZ()));
  loadTable(image.get(), decoded, "SkinWhiteningComponent", "");
}

void SkinRosyComponent::onEngine() {
  if (!mEngine || !mEngine->getDevice()) return;
  shared_ref<Image> image(new Image);
  image->setEngine(mEngine);
  image->SetMaxSize(kTableSize, kTableSize);
  const bool decoded = image->InitWithPNGBuffer(GetRosyB(), static_cast<int>(GetRosySZ()));
  loadTable(image.get(), decoded, "SkinRosyComponent", "");
}

void SkinFilterComponent::onEngine() {
  if (!mEngine || !mEngine->getDevice()) return;
  shared_ref<Image> image(new Image);
  image->setEngine(mEngine);
  image->SetMaxSize(kTableSize, kTableSize);
  const bool decoded = image->InitWithFile(mLutPath);
  // An empty path is logged as "(empty)", so a failure here always uses the message that names the
  // path.
  loadTable(image.get(), decoded, "SkinFilterComponent", mLutPath.empty() ? std::string("(empty)") : mLutPath);
}

}  // namespace FennoBeauty
