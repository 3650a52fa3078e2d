#pragma once
// The engine of one library handle: owns the rendering device (and through it the EGL context),
// the command queue, the file utility and the scene; answers the feature switches the OpenGL ES
// layer reads; binds objects to itself with make_ref.
#include <utility>

#include "common/FileUtil.h"
#include "Scene.h"
#include "rhi/RHIDevice.h"

namespace FennoBeauty {


// Vertex of the default full-screen quad: position and texture coordinate.
struct V3F_T2F {
  float x, y, z;
  float u, v;
};
struct V3F_T2F_Quad {
  V3F_T2F tl, bl, tr, br;
};

class Engine : public Ref {
 public:
  Engine();
  ~Engine() override;

  // Creates the device (with its own EGL context sharing objects with `sharedContext`) and the
  // command queue. The calling thread's current EGL context is the same before and after.
  bool init(bool unused, void* sharedContext);
  void destroy() {}

  void setShaderConversionEnabled(bool enabled) { mShaderConversion = enabled; }
  void setVertexArrayObjectEnabled(bool enabled) { mVertexArrayObject = enabled; }
  void setSeparateShaderObjectsEnabled(bool enabled) { mSeparateShaderObjects = enabled; }
  bool isGLES3() const;
  bool isShaderConversionAvailable() const { return mShaderConversion && isGLES3(); }
  bool isVertexArrayObjectAvailable() const { return mVertexArrayObject && isGLES3(); }
  bool isSeparateShaderObjectsExtensionAvailable() const;

  void setWindow(void*) {}
  void setWindowSize(uint32_t width, uint32_t height);
  uint32_t getWindowWidth() const { return mWindowWidth; }
  uint32_t getWindowHeight() const { return mWindowHeight; }

  shared_ref<RHIDevice>& getDevice() { return mDevice; }
  shared_ref<RHICommandQueue>& getCommandQueue() { return mCommandQueue; }
  shared_ref<FileUtil>& getFileUtil() { return mFileUtil; }
  shared_ref<RHIVertexBuffer>& getDefaultVertexBuffer() { return mDefaultVertexBuffer; }
  shared_ref<Scene>& getScene() { return mScene; }
  const V3F_T2F_Quad* getVertexData() const { return &mVertexData; }
  // The engine's own EGL context, or null before a successful init.
  RHIContext* getContext() const;

  void setScene(const shared_ref<Scene>& scene) { mScene = scene; }
  // Renders the scene in the engine's context; the caller's current context is restored after.
  void render();

  template <class T, class... Args>
  shared_ref<T> make_ref(Args&&... args) {
    shared_ref<T> object(new T(std::forward<Args>(args)...));
    object->setEngine(this);
    object->onEngine();
    return object;
  }

 private:
  shared_ref<RHIInstance> mInstance;
  shared_ref<RHIDevice> mDevice;
  shared_ref<RHICommandQueue> mCommandQueue;
  shared_ref<RHIVertexBuffer> mDefaultVertexBuffer;
  shared_ref<FileUtil> mFileUtil;
  bool mShaderConversion = true;
  bool mVertexArrayObject = false;
  bool mSeparateShaderObjects = false;
  uint32_t mWindowWidth = 0;
  uint32_t mWindowHeight = 0;
  V3F_T2F_Quad mVertexData;
  shared_ref<Scene> mScene;
};

}  // namespace FennoBeauty
