/*
 * Interface a device uses to set up, bind, present and tear down its platform context.
 */
#pragma once
#include <cstdint>

#include "common/Ref.h"

namespace FennoBeauty {

// The platform context the device renders in.
class RHIContext : public Ref {
 public:
  // The EGL implementation returns 0 on success and -1 on failure.
  virtual int init(void* sharedContext) = 0;
  virtual void destroy() = 0;
  virtual bool makeCurrent() = 0;
  virtual int present() = 0;
  virtual void presentationTime(long time) = 0;
  virtual void createSurface(void* window) = 0;
  virtual void destroySurface() = 0;
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  virtual void* getContext() = 0;
  // These two have defaults, so implementations override them only when needed.
  virtual bool verifyView() { return true; }
  virtual void checkCurrentContext() {}
};

}  // namespace FennoBeauty
