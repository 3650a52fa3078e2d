/*
 * Builds the OpenGL ES device and supplies the default sampler.
 */
#include "Logging.h"
#include "rhi/RHIDevice.h"
#include "rhi/opengl/GLDevice.h"

namespace FennoBeauty {

shared_ref<RHIDevice> RHIInstance::createSystemDefaultDevice(const RHIDeviceDescriptor& descriptor,
                                                             void* sharedContext) {
  shared_ref<RHIDevice> device = CreateGLDevice(sharedContext);
  // A device whose context failed is returned as null before any engine binding or descriptor is
  // applied.
  if (!device->isContextReady()) return nullptr;
  device->setEngine(mEngine);
  device->onEngine();
  device->initWithDescriptor(descriptor);
  FB_LOGI("[%p] RHIInstance Create GLDevice and init", static_cast<void*>(this));
  return device;
}

const SamplerDescriptor& SamplerDescriptor::DEFAULT() {
  // Built once on first call: linear filtering and clamp-to-edge wrapping, the same values as the
  // field defaults.
  static const SamplerDescriptor sampler{kFilterLinear, kFilterLinear, kAddressClampToEdge, kAddressClampToEdge, 0};
  return sampler;
}

}  // namespace FennoBeauty
