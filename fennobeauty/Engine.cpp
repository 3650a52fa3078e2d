/*
 * Builds and owns the rendering objects of one handle. init creates the instance, the device with
 * its own EGL context sharing with the caller's, the command queue and, when vertex array objects
 * are available, a vertex buffer for the default quad. render draws the scene in the engine's
 * context. The destructor releases the objects with that context current; both render and the
 * destructor put the caller's context back afterwards.
 */
#include "Engine.h"

#include "Logging.h"
#include "Scene.h"
#include "platform/CurrentContextGuard.h"

namespace FennoBeauty {

Engine::Engine()
    : mFileUtil(new FileUtil),
      mVertexData{{-1, 1, 0, 0, 1}, {-1, -1, 0, 0, 0}, {1, 1, 0, 1, 1}, {1, -1, 0, 1, 0}} {}

Engine::~Engine() {
  // GL objects die with the engine's context current; the caller's context is put back afterwards.
  CurrentContextGuard restore;
  if (RHIContext* context = getContext()) context->makeCurrent();
  // The scene goes first and the device before the instance, so objects made from the device are
  // gone before it.
  mScene = nullptr;
  mFileUtil = nullptr;
  mDefaultVertexBuffer = nullptr;
  mCommandQueue = nullptr;
  mDevice = nullptr;
  mInstance = nullptr;
}

bool Engine::init(bool, void* sharedContext) {
  CurrentContextGuard restore;
  mInstance = shared_ref<RHIInstance>(new RHIInstance);
  mInstance->setEngine(this);
  mDevice = mInstance->createSystemDefaultDevice(RHIDeviceDescriptor{5}, sharedContext);
  if (!mDevice) return false;
  mDevice->gatherGPUInfo();
  mCommandQueue = mDevice->newCommandQueue();
  // mVertexArrayObject is false by default, so no default buffer is made unless
  // setVertexArrayObjectEnabled(true) is called before init.
  if (isVertexArrayObjectAvailable()) {
    RHIVertexAttribute position;
    position.location = 0;
    position.offset = 0;
    position.size = 3;
    RHIVertexAttribute texcoord;
    texcoord.location = 1;
    // Texture coordinates start after the three position floats, 12 bytes in; the stride is 20
    // bytes per vertex.
    texcoord.offset = 12;
    texcoord.size = 2;
    RHIVertexBufferDescriptor desc;
    desc.format.setAttributes({position, texcoord});
    desc.format.setStride(sizeof(V3F_T2F));
    desc.vertexBytes = &mVertexData;
    desc.vertexByteCount = sizeof mVertexData;
    mDefaultVertexBuffer = mDevice->newVextexBufferWithDescriptor(desc);
  }
  return true;
}

bool Engine::isGLES3() const {
  // Before init, or after a failed one, there is no device and the answer is false.
  if (!mDevice) return false;
  const uint8_t type = mDevice->getRendererType();
  return type >= 6 && type <= 8;
}

bool Engine::isSeparateShaderObjectsExtensionAvailable() const {
  if (!mSeparateShaderObjects || !mDevice) return false;
  const uint8_t type = mDevice->getRendererType();
  return type == 7 || type == 8;
}

void Engine::setWindowSize(uint32_t width, uint32_t height) {
  // A zero width or height leaves the previous size in place.
  if (width * height == 0) return;
  mWindowWidth = width;
  mWindowHeight = height;
}

RHIContext* Engine::getContext() const {
  return mDevice && mDevice->isContextReady() ? mDevice->getContext() : nullptr;
}

void Engine::render() {
  if (!mScene) return;
  CurrentContextGuard current(getContext());
  // A context that cannot be made current skips the frame with a log entry.
  if (!current.ok()) {
    FB_LOGE("[%p] Engine::render context not available", static_cast<void*>(this));
    return;
  }
  mScene->render();
}

}  // namespace FennoBeauty
