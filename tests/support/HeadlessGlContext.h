#pragma once
// Test-only headless OpenGL ES context on Mesa (EGL_PLATFORM=surfaceless): an ES 3 context with a
// pbuffer surface of RGBA8 + 8-bit stencil, current on the thread that created it, and pixel
// read-back in top-down row order.
#include <EGL/egl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
std::string toString(const Rgba& c);

class HeadlessGlContext {
 public:
  struct Options {
    int width = 64;
    int height = 64;
    int esVersion = 3;              // 2 or 3
    EGLContext shareWith = EGL_NO_CONTEXT;
  };

  HeadlessGlContext();
  explicit HeadlessGlContext(const Options& options);
  ~HeadlessGlContext();
  HeadlessGlContext(const HeadlessGlContext&) = delete;
  HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;

  bool ok() const { return context_ != EGL_NO_CONTEXT; }
  const std::string& error() const { return error_; }
  bool makeCurrent();
  static void releaseCurrent();

  EGLDisplay display() const { return display_; }
  EGLContext context() const { return context_; }
  EGLSurface surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Reads the currently bound read framebuffer. Row 0 of the result is the top row (GL's y = h-1).
  std::vector<uint8_t> readPixelsTopDown(int x, int y, int w, int h) const;
  // One pixel in window coordinates measured from the top-left corner.
  Rgba pixelAt(int x, int yFromTop) const;

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  int width_ = 0;
  int height_ = 0;
  std::string error_;
};

}  // namespace zvtest
