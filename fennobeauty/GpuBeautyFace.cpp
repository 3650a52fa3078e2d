/*
 * Runs one video frame at a time through a GPU chain of beauty steps on the engine's own EGL
 * context. Initialize builds the engine, a scene and a node holding the render chain.
 * SetBeautyFilterConfig stores the settings and marks a reload when they change. ProcessSkinBeauty
 * makes the engine context current and calls processBuffer, which checks the frame, rebuilds steps
 * on reload, adds or drops the I420 conversion step, uploads through the TextureLoader into the
 * preprocess step and renders. It then writes I420 results into the caller's planes or exposes the
 * output texture id. A worker thread runs queued face tasks until Destroy stops and joins it.
 */
#include "GpuBeautyFace.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "Logging.h"
#include "Scene.h"
#include "common/FrameStopwatch.h"
#include "component/PreprocessComponent.h"
#include "component/RGB2I420Component.h"
#include "component/RenderChainComponent.h"
#include "component/SkinBuffingComponent.h"
#include "component/SkinLutComponents.h"
#include "component/TextureLoader.h"
#include "platform/CurrentContextGuard.h"

namespace FennoBeauty {

namespace {

bool isSupportedType(int32_t type) {
  return type == I420 || type == BGRA || type == OES || type == NV21 || type == NV12;
}

}  // namespace

GpuBeautyFace::GpuBeautyFace() {
  mConfig.buf_val = 0.9f;
  mConfig.shape_val = 0.8f;
  mConfig.white_val = 0.9f;
  mConfig.rosy_val = 0.0f;
}

// Destroy releases the GL objects and joins the worker, and mRGB2I420 is cleared once more
// afterwards.
GpuBeautyFace::~GpuBeautyFace() {
  Destroy();
  mRGB2I420 = nullptr;
}

int GpuBeautyFace::Initialize(void* sharedContext) {
  void* self = this;
  FB_LOGI("[%p] GpuBeautyFace Initialize msg ", self);
  // Stays false until every step below has succeeded, so after any failure ProcessSkinBeauty
  // refuses frames.
  mInitialised = false;
  // Objects from an earlier Initialize are released first, so each call starts from nothing.
  releaseObjects();
  mEngine = shared_ref<Engine>(new Engine);
  if (!sharedContext) {
    FB_LOGE("[%p] Engine create failed with empty context", self);
    return 0;
  }
  // init can report success without a ready context, hence the second check.
  if (!mEngine->init(true, sharedContext) || !mEngine->getContext()) {
    FB_LOGE("[%p] Engine init failed", self);
    return 0;
  }
  CurrentContextGuard current(mEngine->getContext());
  if (!current.ok()) {
    FB_LOGE("[%p] Engine init failed", self);
    return 0;
  }
  // The scene graph is built while the engine context is current.
  shared_ref<Scene> scene(new Scene(0));
  scene->setEngine(mEngine.get());
  mEngine->setScene(scene);
  mRenderChain = mEngine->make_ref<RenderChainComponent>();
  mChainNode = shared_ref<Node>(new Node(0));
  mChainNode->setEngine(mEngine.get());
  scene->addChild(mChainNode);
  mChainNode->setRenderComponent(mRenderChain);
  // A zero output size makes the first frame resize the chain, and mReload makes that frame build
  // the steps.
  mOutputWidth = 0;
  mOutputHeight = 0;
  mOutputTexId = 0;
  mReload = true;
  mInitialised = true;
  FB_LOGI("[%p] BeautifyingFilter Initialize", self);
  return 1;
}

bool GpuBeautyFace::isPathSame(const char* a, const char* b) {
  // Two nulls are equal; one null and one string are not.
  if (!a || !b) return !a && !b;
  return std::strcmp(a, b) == 0;
}

void GpuBeautyFace::SetBeautyFilterConfig(bool enable, const BeautyFaceConfig& config) {
  void* self = this;
  const BeautyFaceConfig& s = mConfig;
  const bool same = config.white_en == s.white_en && config.white_val == s.white_val &&
                    config.rosy_en == s.rosy_en && config.rosy_val == s.rosy_val && config.buf_en == s.buf_en &&
                    config.buf_val == s.buf_val && config.shape_val == s.shape_val &&
                    config.reso_val == s.reso_val && config.lut_en == s.lut_en && config.lut_val == s.lut_val &&
                    config.facebuf_en == s.facebuf_en && config.eyes_val == s.eyes_val &&
                    config.nasolabial_folds_val == s.nasolabial_folds_val && config.pouch_val == s.pouch_val &&
                    config.teeth_val == s.teeth_val && isPathSame(config.res_path, mResPath.c_str()) &&
                    isPathSame(config.lut_path, mLutPath.c_str()) && enable == mEnabled;
  // Any difference, including the enable flag or a path, makes the next frame rebuild the steps in
  // layout.
  if (!same) {
    mReload = true;
    FB_LOGI("[%p] ReloadParam", self);
  }
  // Stored even when nothing changed.
  mEnabled = enable;
  mConfig = config;
  mLutPath = config.lut_path ? config.lut_path : "";
  mResPath = config.res_path ? config.res_path : "";
  // The caller's strings are kept as copies above; the stored record never points into its memory.
  mConfig.lut_path = nullptr;
  mConfig.res_path = nullptr;
  FB_LOGI("[%p] BeautifyingFilter enable %d, buf_en %d, white_en %d, rosy_en %d buf_val %f, white_val %f, rosy_val %f "
          "shape_val %f, reso_val %f, lut_en %d, lut_val %f, facebuf_en %d, eyes_val %f, nasolabial_folds_val %f, "
          "pouch_val %f, teeth_val %f",
          self, mEnabled, s.buf_en, s.white_en, s.rosy_en, s.buf_val, s.white_val, s.rosy_val, s.shape_val,
          s.reso_val, s.lut_en, s.lut_val, s.facebuf_en, s.eyes_val, s.nasolabial_folds_val, s.pouch_val,
          s.teeth_val);
  FB_LOGI("[%p] res path %s, lut_path %s ", self, mResPath.c_str(), mLutPath.c_str());
}

int GpuBeautyFace::ProcessSkinBeauty(VideoFrame* frame) {
  // A disabled filter returns 0 and leaves the frame untouched.
  if (!frame || !mEnabled) return 0;
  if (!mInitialised || !mEngine || !mRenderChain) {
    FB_LOGE("[%p] ProcessSkinBeauty without a successful Initialize", static_cast<void*>(this));
    return 0;
  }
  // Only an external texture's size may be swapped: for byte frames the swap would make the upload
  // read rows that do not exist.
  if (frame->type == OES && (frame->swap_sign == 1.0f || frame->swap_sign == -1.0f)) {
    // The swap is written into the caller's frame: a 720x1280 OES frame with swap_sign -1 is
    // processed as 1280x720.
    std::swap(frame->width, frame->height);
  }
  CurrentContextGuard current(mEngine->getContext());
  if (!current.ok()) {
    FB_LOGE("[%p] ProcessSkinBeauty context not available", static_cast<void*>(this));
    mOutputTexId = 0;
    return 0;
  }
  // On failure the output id is set to 0, so getOutputTexId reports nothing to show.
  if (processBuffer(*frame) == -1) {
    mOutputTexId = 0;
    return 0;
  }
  return 1;
}

int GpuBeautyFace::processBuffer(VideoFrame& frame) {
  void* self = this;
  if (!isSupportedType(frame.type)) {
    FB_LOGE("[%p] error VideoFrame video type not supported by format %d ", self, frame.type);
    return -1;
  }
  // Sizes below 1 are refused before any size is cast to unsigned.
  if (frame.width < 1 || frame.height < 1) {
    FB_LOGE("[%p] graphicBuffer failed with null", self);
    return -1;
  }
  // Unmeasured frames read no clock.
  std::optional<FrameStopwatch> stopwatch;
  if (mTimings) stopwatch.emplace();
  auto lap = [&](double FrameTimings::*wall, double FrameTimings::*cpu) {
    if (mTimings && stopwatch) stopwatch->lap(mTimings->*wall, mTimings->*cpu);
  };
  const auto width = static_cast<uint32_t>(frame.width);
  const auto height = static_cast<uint32_t>(frame.height);
  // True for an I420 frame whose chroma is not planar, so the conversion step and the readback use
  // the two-plane form.
  const bool semiPlanar =
      frame.type == I420 && TextureLoader::chromaLayoutOf(frame) != TextureLoader::ChromaLayout::kPlanar;
  layout(width, height, frame.type, semiPlanar);
  // The resource directory is the res path plus "/FennoBeautyRes/".
  mFaceRequest = FaceRequest{width, height, &frame, mResPath + "/FennoBeautyRes/"};
  if (loadColorConversionWithBuffer(&frame) == -1) return -1;
  lap(&FrameTimings::uploadMs, &FrameTimings::uploadCpuMs);
  render();
  lap(&FrameTimings::chainMs, &FrameTimings::chainCpuMs);
  int result = 0;
  // I420 results are read back into the frame's own planes and no texture id is given; other types
  // hand out the chain's output texture instead.
  if (frame.type == I420) {
    mOutputTexId = 0;
    if (!writeI420(frame, width, height, semiPlanar)) result = -1;
  } else {
    const int id = mRenderChain->getOutputTextureID();
    // A non-positive id is reported as 0 and fails the frame.
    mOutputTexId = id > 0 ? id : 0;
    if (id <= 0) result = -1;
  }
  lap(&FrameTimings::readbackMs, &FrameTimings::readbackCpuMs);
  // Waits for the frame's GPU work before returning, so the planes or the texture are complete
  // when the host reads them.
  if (shared_ref<RHICommandBuffer> commands = mEngine->getCommandQueue()->commandBuffer()) {
    commands->waitUntilCompleted();
  }
  lap(&FrameTimings::finishMs, &FrameTimings::finishCpuMs);
  return result;
}

bool GpuBeautyFace::writeI420(VideoFrame& frame, uint32_t width, uint32_t height, bool semiPlanar) {
  shared_ref<RHITexture2D> output = mRenderChain->getOutTexture2D();
  // The chain output must be the packed size RGB2I420Component gives for this frame; a mismatch
  // fails the frame.
  if (!output) return false;
  const SSize packed = RGB2I420Component::packedTargetSize(width, height);
  const RHITextureDescriptor& desc = output->getDescriptor();
  if (desc.width != packed.width || desc.height != packed.height) {
    FB_LOGE("[%p] output target %ux%u is not the packed size %ux%u", static_cast<void*>(this), desc.width,
            desc.height, packed.width, packed.height);
    return false;
  }
  const uint32_t pw = RGB2I420Component::paddedWidth(width);
  const uint32_t ph = RGB2I420Component::paddedHeight(height);
  // Tight planar frames are read straight into the caller's planes; everything else goes through
  // mPacked.
  if (!semiPlanar && readPlanesInPlace(*output, frame, width, height)) return true;
  // Holds a pw by ph luma plane plus half as much again for chroma: pw 640 and ph 480 give 460800
  // bytes.
  mPacked.resize(static_cast<size_t>(pw) * ph * 3 / 2);
  output->getBytes(mPacked.data(), Region{0, 0, 0, packed.width, packed.height, 0}, kPixelFormatRGBA8888);
  const auto w = static_cast<int>(width), h = static_cast<int>(height);
  // Chroma sizes round up, so a 641 by 481 frame has 321 by 241 chroma samples.
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  const uint8_t* y = mPacked.data();
  // In the packed buffer, chroma follows the padded luma plane.
  const uint8_t* chroma = y + static_cast<size_t>(pw) * ph;
  libyuv::CopyPlane(y, static_cast<int>(pw), frame.data_y, frame.stride_y, w, h);
  if (!semiPlanar) {
    // Planar output: a U plane of pw/2 bytes per row and ph/2 rows, followed by the V plane.
    const int half = static_cast<int>(pw / 2);
    libyuv::CopyPlane(chroma, half, frame.data_u, frame.stride_u, cw, ch);
    libyuv::CopyPlane(chroma + static_cast<size_t>(half) * (ph / 2), half, frame.data_v, frame.stride_v, cw, ch);
    return true;
  }
  // Semi-planar output: each pw-byte chroma row holds a U half followed by a V half.
  const int rowBytes = static_cast<int>(pw);
  const uint8_t* u = chroma;
  const uint8_t* v = chroma + pw / 2;
  // UV order is written into data_u; otherwise VU order goes into data_v.
  if (TextureLoader::chromaLayoutOf(frame) == TextureLoader::ChromaLayout::kInterleavedUV) {
    libyuv::MergeUVPlane(u, rowBytes, v, rowBytes, frame.data_u, frame.stride_u, cw, ch);
  } else {
    libyuv::MergeUVPlane(v, rowBytes, u, rowBytes, frame.data_v, frame.stride_v, cw, ch);
  }
  return true;
}

bool GpuBeautyFace::readPlanesInPlace(RHITexture2D& output, VideoFrame& frame, uint32_t width, uint32_t height) {
  // The packed target holds the luma rows four bytes a texel, then each U target row holds two
  // chroma rows side by side, then V likewise. With tight planes of a width the packing needs no
  // padding for, those rows are the caller's rows byte for byte and are read straight into its
  // planes; an odd number of chroma rows would make the last target row overrun a plane.
  const uint32_t pw = RGB2I420Component::paddedWidth(width);
  const uint32_t ph = RGB2I420Component::paddedHeight(height);
  const uint32_t chromaRows = (height + 1) / 2;
  if (pw != width || frame.stride_y != static_cast<int32_t>(pw) || frame.stride_u != static_cast<int32_t>(pw / 2) ||
      frame.stride_v != frame.stride_u || chromaRows % 2 != 0) {
    return false;
  }
  // Example: width 640 and height 480 with a padded width of 640 give 240 chroma rows and 160
  // texels (640 bytes) per target row. U then takes 120 target rows starting at row ph, and V
  // takes 120 rows starting at ph + ph/4 = 600. Height 482 gives 241 chroma rows, which is odd, so
  // the packed path is used instead.
  const uint32_t texels = pw / 4;
  output.getBytes(frame.data_y, Region{0, 0, 0, texels, height, 0}, kPixelFormatRGBA8888);
  output.getBytes(frame.data_u, Region{0, ph, 0, texels, chromaRows / 2, 0}, kPixelFormatRGBA8888);
  output.getBytes(frame.data_v, Region{0, ph + ph / 4, 0, texels, chromaRows / 2, 0}, kPixelFormatRGBA8888);
  return true;
}

void GpuBeautyFace::layout(uint32_t width, uint32_t height, int32_t type, bool semiPlanar) {
  if (mReload) {
    // Cleared first: a step that fails to set up is tried again on the next change of the
    // configuration, not on every frame.
    mReload = false;
    updateSkinBuffing();
    updateSkinWhitening();
    updateSkinRosy();
    updateSkinFilter();
    FB_LOGI("[%p] GpuBeautyFace update skinBuff and skin white component", static_cast<void*>(this));
  }
  // Runs on every frame, since the frame type and chroma layout can change without a configuration
  // change.
  RGB2I420buffing(type, semiPlanar);
  setOutputSize(width, height);
}

void GpuBeautyFace::updateSkinBuffing() {
  void* self = this;
  shared_ref<SkinBuffingComponent> step = mRenderChain->findRenderStep<SkinBuffingComponent>();
  // When the filter or this step is off, the step is removed, even if none is present.
  if (!mEnabled || !mConfig.buf_en) {
    mRenderChain->removeRenderStep<SkinBuffingComponent>();
    FB_LOGI("[%p] GpuBeautyBase remove SkinBuffing component", self);
    return;
  }
  if (!step) {
    step = mEngine->make_ref<SkinBuffingComponent>();
    // Order values used in this file: preprocess 1, buffing 3, whitening and LUT filter 4, rosy 5,
    // I420 conversion 10.
    step->setOrder(3);
    mRenderChain->addRenderStep(step);
  }
  // std::fmin returns the number for a NaN contrast.
  const float values[3] = {mConfig.buf_val, mConfig.shape_val, std::fmin(mConfig.reso_val, 0.96f)};
  step->setBlurShapeReso(values, 3);
  FB_LOGI("[%p] updateSkinBuffing %d %f skin_resolution  %f %f", self, mConfig.buf_en, values[0], values[1],
          values[2]);
}

void GpuBeautyFace::updateSkinWhitening() {
  void* self = this;
  shared_ref<SkinWhiteningComponent> step = mRenderChain->findRenderStep<SkinWhiteningComponent>();
  if (!mEnabled || !mConfig.white_en) {
    mRenderChain->removeRenderStep<SkinWhiteningComponent>();
    FB_LOGI("[%p] GpuBeautyBase remove updateSkinWhitening component", self);
    return;
  }
  if (!step) {
    // The res path is passed only when the step is created; an existing step is kept and only its
    // strength is updated.
    step = mEngine->make_ref<SkinWhiteningComponent>(mResPath);
    step->setOrder(4);
    mRenderChain->addRenderStep(step);
  }
  step->setSkinWhitening(mConfig.white_val);
  FB_LOGI("[%p] updateSkinWhitening %d %f", self, mConfig.white_en, mConfig.white_val);
}

void GpuBeautyFace::updateSkinRosy() {
  void* self = this;
  shared_ref<SkinRosyComponent> step = mRenderChain->findRenderStep<SkinRosyComponent>();
  if (!mEnabled || !mConfig.rosy_en) {
    mRenderChain->removeRenderStep<SkinRosyComponent>();
    FB_LOGI("[%p] GpuBeautyBase remove SkinRosyComponent component", self);
    return;
  }
  if (!step) {
    step = mEngine->make_ref<SkinRosyComponent>(mResPath);
    step->setOrder(5);
    mRenderChain->addRenderStep(step);
  }
  step->setSkinRosy(mConfig.rosy_val);
  FB_LOGI("[%p] updateSkinRosy %d %f", self, mConfig.rosy_en, mConfig.rosy_val);
}

void GpuBeautyFace::updateSkinFilter() {
  void* self = this;
  shared_ref<SkinFilterComponent> step = mRenderChain->findRenderStep<SkinFilterComponent>();
  if (!mEnabled || !mConfig.lut_en) {
    mRenderChain->removeRenderStep<SkinFilterComponent>();
    FB_LOGI("[%p] GpuBeautyBase remove updateSkinFilter component", self);
    return;
  }
  // Another table, or a table that failed to load and gets one more try with this configuration.
  if (step && (step->getLutPath() != mLutPath || !step->tableLoaded())) {
    mRenderChain->removeRenderStep<SkinFilterComponent>();
    step = nullptr;
  }
  if (!step) {
    // A new step is built for the current LUT path, either because none existed or because the old
    // one was removed above.
    step = mEngine->make_ref<SkinFilterComponent>(mLutPath);
    step->setOrder(4);
    mRenderChain->addRenderStep(step);
  }
  step->setfactor(mConfig.lut_val);
  FB_LOGI("[%p] SkinFilterComponent %d %f %s", self, mConfig.lut_en, mConfig.lut_val, mLutPath.c_str());
}

void GpuBeautyFace::RGB2I420buffing(int32_t type, bool semiPlanar) {
  void* self = this;
  // The conversion step exists only for enabled I420 frames; otherwise it is removed and its
  // pointer dropped.
  if (type == I420 && mEnabled) {
    mRGB2I420 = mRenderChain->findRenderStep<RGB2I420Component>();
    if (!mRGB2I420) {
      mRGB2I420 = mEngine->make_ref<RGB2I420Component>();
      mRGB2I420->setOrder(10);
      mRenderChain->addRenderStep(mRGB2I420);
      FB_LOGI("[%p] GpuBeautyFace update RGB2I420buffing is_semi_plannar: %d", self, semiPlanar);
    }
    // The semi-planar flag is set on every frame, so a change of chroma layout takes effect at
    // once.
    mRGB2I420->SetOutput(nullptr, 0, 0, semiPlanar ? 1 : 0);
  } else if (mRGB2I420) {
    mRenderChain->removeRenderStep<RGB2I420Component>();
    mRGB2I420 = nullptr;
    FB_LOGI("[%p] GpuBeautyBase remove RGB2I420buffing component", self);
  }
}

void GpuBeautyFace::setOutputSize(uint32_t width, uint32_t height) {
  // The chain is resized only when the size changes, while the window size is updated on every
  // frame.
  if (width != mOutputWidth || height != mOutputHeight) {
    mRenderChain->resize(SSize{width, height, 0});
    FB_LOGI("[%p] setOutputSize %d, %d ", static_cast<void*>(this), width, height);
  }
  mOutputWidth = width;
  mOutputHeight = height;
  mEngine->setWindowSize(width, height);
}

int GpuBeautyFace::loadColorConversionWithBuffer(VideoFrame* frame) {
  shared_ref<PreprocessComponent> preprocess = mRenderChain->findRenderStep<PreprocessComponent>();
  // Created on the first frame together with a fresh TextureLoader; later frames find it in the
  // chain.
  if (!preprocess) {
    preprocess = mEngine->make_ref<PreprocessComponent>();
    preprocess->setOrder(1);
    mTextureLoader = mEngine->make_ref<TextureLoader>();
    mRenderChain->addRenderStep(preprocess);
  }
  // A loader is made here if the chain still has the step but the loader is missing.
  if (!mTextureLoader) mTextureLoader = mEngine->make_ref<TextureLoader>();
  GraphicBuffer* buffer = mTextureLoader->load(frame);
  if (!buffer) {
    FB_LOGE("[%p] graphicBuffer failed with null", static_cast<void*>(this));
    return -1;
  }
  preprocess->setGraphicBuffer(buffer);
  // Each plane texture is bound under its plane index.
  for (auto& [index, texture] : buffer->planes) preprocess->setTexture(texture, static_cast<uint8_t>(index));
  return 0;
}

void GpuBeautyFace::render() {
  if (mEngine) mEngine->render();
}

int GpuBeautyFace::getOutputTexId() {
  // A zero id is logged but still returned.
  if (mOutputTexId <= 0) {
    FB_LOGE("[%p]error: GpuBeautyBase::getOutputTexId return 0  ", static_cast<void*>(this));
  }
  return mOutputTexId;
}

void GpuBeautyFace::releaseObjects() {
  // With the engine context current, the GL-owning objects and the scene's children are released.
  // The second round below clears the same members when no context is available. It then drops the
  // engine, whose destructor makes its own context current.
  if (mEngine && mEngine->getContext()) {
    CurrentContextGuard current(mEngine->getContext());
    mRenderChain = nullptr;
    mChainNode = nullptr;
    mTextureLoader = nullptr;
    mRGB2I420 = nullptr;
    if (mEngine->getScene()) mEngine->getScene()->removeAllChildren();
  }
  mRenderChain = nullptr;
  mChainNode = nullptr;
  mTextureLoader = nullptr;
  mRGB2I420 = nullptr;
  mEngine = nullptr;
  mOutputTexId = 0;
}

void GpuBeautyFace::Destroy() {
  FB_LOGI("[%p] beauty face dctor", static_cast<void*>(this));
  mInitialised = false;
  releaseObjects();
  if (mFaceThread.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mFaceMutex);
      // Setting the flag under the mutex keeps the worker from missing the wakeup between its
      // check and its wait.
      mFaceStop.store(true, std::memory_order_release);
    }
    mFaceCondition.notify_all();
    mFaceThread.join();
  }
}

void GpuBeautyFace::RunFaceProcessThread() {
  // call_once makes repeated calls start only one worker.
  std::call_once(mFaceOnce, [this] {
    mFaceThread = std::thread([this] {
      for (;;) {
        std::function<void()> task;
        {
          std::unique_lock<std::mutex> lock(mFaceMutex);
          mFaceCondition.wait(lock, [this] { return mFaceStop.load(std::memory_order_acquire) || !mFaceTasks.empty(); });
          // Once stopped, the worker returns without running the tasks still queued.
          if (mFaceStop.load(std::memory_order_acquire)) return;
          task = std::move(mFaceTasks.front());
          mFaceTasks.pop_front();
        }
        // The task runs outside the lock, so FaceProcessing can queue more tasks meanwhile.
        if (task) task();
      }
    });
  });
}

void GpuBeautyFace::FaceProcessing(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mFaceMutex);
    // Queued tasks run only once RunFaceProcessThread has started the worker; the notify comes
    // after the lock is released.
    mFaceTasks.push_back(std::move(task));
  }
  mFaceCondition.notify_one();
}

}  // namespace FennoBeauty
