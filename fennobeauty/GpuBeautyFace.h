#pragma once
// The pipeline controller behind a beauty handle: owns the engine (and with it the library's EGL
// context), the scene node whose render component is the filter chain, the frame loader and the
// output packing step. Per frame it brings the chain's steps in line with the configuration,
// uploads the frame, renders, and publishes the output texture or writes the I420 planes back.
// Every call runs on the thread that initialised the handle.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine.h"
#include "fennobeauty/beauty_face.h"

namespace FennoBeauty {

class RenderChainComponent;
class RGB2I420Component;
class TextureLoader;

// Where one processed frame's time goes (milliseconds); filled only when asked for. Measuring adds
// no wait: the frame runs exactly as it does unmeasured, so the GPU work of the chain shows up in
// whichever part first waits for it. Each part has its wall time and the CPU time the calling
// thread spent in it (the driver's own threads not counted).
struct FrameTimings {
  double uploadMs = 0;    // configuration, layout and plane upload
  double chainMs = 0;     // issuing the chain's draws (the GPU may still be working on them)
  double readbackMs = 0;  // read-back, including the wait for the chain, and plane copy (I420), or
                          // publishing the texture
  double finishMs = 0;    // the final wait for the GPU
  double uploadCpuMs = 0;
  double chainCpuMs = 0;
  double readbackCpuMs = 0;
  double finishCpuMs = 0;
};

class GpuBeautyFace {
 public:
  static constexpr const char* kVersion = "1.0.0+71.0";

  GpuBeautyFace();
  ~GpuBeautyFace();
  GpuBeautyFace(const GpuBeautyFace&) = delete;
  GpuBeautyFace& operator=(const GpuBeautyFace&) = delete;

  // 1 when the library's context (shared with `sharedContext`) and the empty chain exist, else 0.
  int Initialize(void* sharedContext);
  void SetBeautyFilterConfig(bool enable, const BeautyFaceConfig& config);
  // 1 when the frame was processed; 0 when disabled, not initialised or the frame failed.
  int ProcessSkinBeauty(VideoFrame* frame);
  // Texture published by the last processed frame; 0 when there is none.
  int getOutputTexId();
  void Destroy();

  // True when both are null or both are set and equal by content.
  static bool isPathSame(const char* a, const char* b);

  // For tests: the chain, the engine and whether the last configuration asked for a rebuild.
  RenderChainComponent* getChain() const { return mRenderChain.get(); }
  Engine* getEngine() const { return mEngine.get(); }
  bool isReloadPending() const { return mReload; }
  // Measures the next frames into `timings` (null stops).
  void setFrameTimings(FrameTimings* timings) { mTimings = timings; }

  // Face-landmark work queue (nothing in the current feature set queues work).
  void RunFaceProcessThread();
  void FaceProcessing(std::function<void()> task);
  void FaceProcessWrap() {}
  void updateAdvaceBeauty() {}
  bool isFaceThreadStarted() const { return mFaceThread.joinable(); }

 private:
  struct FaceRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    VideoFrame* frame = nullptr;
    std::string resourceDir;
  };

  int processBuffer(VideoFrame& frame);
  int loadColorConversionWithBuffer(VideoFrame* frame);
  void layout(uint32_t width, uint32_t height, int32_t type, bool semiPlanar);
  void updateSkinBuffing();
  void updateSkinWhitening();
  void updateSkinRosy();
  void updateSkinFilter();
  void RGB2I420buffing(int32_t type, bool semiPlanar);
  void setOutputSize(uint32_t width, uint32_t height);
  void render();
  // Reads the packed result and writes it into the caller's planes with the caller's strides.
  bool writeI420(VideoFrame& frame, uint32_t width, uint32_t height, bool semiPlanar);
  // Reads planar I420 output straight into the caller's planes when their strides allow; false
  // when they do not (the caller then reads the whole target and copies).
  bool readPlanesInPlace(RHITexture2D& output, VideoFrame& frame, uint32_t width, uint32_t height);
  void releaseObjects();

  shared_ref<Engine> mEngine;
  shared_ref<TextureLoader> mTextureLoader;
  shared_ref<Node> mChainNode;
  shared_ref<RenderChainComponent> mRenderChain;
  shared_ref<RGB2I420Component> mRGB2I420;
  uint32_t mOutputWidth = 0;
  uint32_t mOutputHeight = 0;
  std::string mLutPath;
  std::string mResPath;
  bool mReload = true;
  bool mEnabled = true;
  bool mInitialised = false;
  int32_t mOutputTexId = 0;
  BeautyFaceConfig mConfig{};
  FaceRequest mFaceRequest;
  std::vector<uint8_t> mPacked;
  FrameTimings* mTimings = nullptr;

  std::deque<std::function<void()>> mFaceTasks;
  std::mutex mFaceMutex;
  std::condition_variable mFaceCondition;
  std::once_flag mFaceOnce;
  std::thread mFaceThread;
  std::atomic<bool> mFaceStop{false};
};

}  // namespace FennoBeauty
