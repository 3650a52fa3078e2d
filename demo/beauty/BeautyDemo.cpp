// fennobeauty_demo <output-dir>
// Draws a face-like test picture and saves it as a PNG, reads that PNG back, converts it to I420
// with libyuv, beautifies it through the exported functions of libFennoBeauty (smoothing,
// whitening, a colour filter of its own and rosy tone) in a headless EGL context that plays the
// host, and writes the picture before and after as PNGs. The library's log lines go to
// fennobeauty_demo.log beside them; the console shows the paths it wrote and the verdict.
#include <EGL/egl.h>
#include <libyuv/convert.h>
#include <libyuv/convert_from.h>
#include <libyuv/convert_argb.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fennobeauty/beauty_face.h"

namespace {

// Size of the generated picture only; run() works with the width and height read back from the
// PNG.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Rows come from a tightly packed buffer of w*channels bytes each; a libpng error jumps back to
// setjmp and leaves ok false, and the file is closed on every path once it opened.
bool writePng(const std::string& path, const std::vector<uint8_t>& pixels, int w, int h, bool rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = rgba ? 4 : 3;
    for (int y = 0; y < h; ++y) png_write_row(png, pixels.data() + static_cast<size_t>(y) * w * channels);
    png_write_end(png, nullptr);
    ok = true;
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  std::fclose(file);
  return ok;
}

// Reads an 8-bit RGB or RGBA PNG into RGBA rows.
bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
  // format is set after begin_read, so libpng converts whatever the file holds to RGBA;
  // PNG_IMAGE_SIZE then sizes the buffer, and a stride of 0 means tightly packed rows.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return true;
}

// A face-like picture: a warm background gradient, a noisy skin ellipse, eyes, brows and a mouth.
std::vector<uint8_t> testPicture() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  // A fixed seed makes the noisy skin, and so the PNG, identical on every run.
  std::mt19937 random(2026);
  std::normal_distribution<float> noise(0.0f, 9.0f);
  auto inEllipse = [](float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
  };
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Background: red from 60 at the top toward 140 at the bottom, green from 70 at the left
      // toward 110 at the right, blue fixed at 110.
      float r = 60 + 80.0f * y / kHeight, g = 70 + 40.0f * x / kWidth, b = 110;
      if (inEllipse(x, y, 320, 250, 150, 190)) {
        // The skin darkens toward its sides: 1.0 at x = 320, 0.75 at the rim x = 170 or 470.
        const float shade = 1.0f - 0.25f * std::fabs(x - 320.0f) / 150.0f;
        r = 214 * shade + noise(random);
        g = 160 * shade + noise(random);
        b = 138 * shade + noise(random);
        // Eyes, brows and mouth overwrite the skin values in that order, and only inside the skin
        // ellipse.
        if (inEllipse(x, y, 260, 210, 26, 13) || inEllipse(x, y, 380, 210, 26, 13)) r = g = b = 45;
        if (inEllipse(x, y, 260, 182, 32, 5) || inEllipse(x, y, 380, 182, 32, 5)) { r = 90; g = 60; b = 40; }
        if (inEllipse(x, y, 320, 340, 55, 14)) { r = 170; g = 70; b = 80; }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
      // Clamping is needed because noise can push skin values below 0 or above 255.
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 255.0f));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 255.0f));
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.0f, 255.0f));
      p[3] = 255;
    }
  }
  return rgba;
}

// A 512x512 colour-filter table (8x8 tiles of 64x64): a gentle S-curve with a touch of warmth.
std::vector<uint8_t> filterTable() {
  std::vector<uint8_t> rgb(512 * 512 * 3);
  // Keeps 0, 0.5 and 1 fixed and pushes other values away from the middle: v = 0.25 becomes 0.25 +
  // 0.35·0.25·0.75·(−0.25)·2, about 0.217.
  auto curve = [](double v) { return v + 0.35 * v * (1 - v) * (v - 0.5) * 2; };
  for (int b = 0; b < 64; ++b)
    for (int g = 0; g < 64; ++g)
      for (int r = 0; r < 64; ++r) {
        // Blue picks the tile and red and green the position in it: b = 10 lands in tile column 2,
        // row 1, so its square starts at (128, 64).
        const int x = (b % 8) * 64 + r, y = (b / 8) * 64 + g;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * 512 + x) * 3];
        // Red is lifted 3% and capped at 1, blue lowered 3%, green only follows the curve.
        p[0] = static_cast<uint8_t>(std::lround(std::min(1.0, curve(r / 63.0) * 1.03) * 255));
        p[1] = static_cast<uint8_t>(std::lround(curve(g / 63.0) * 255));
        p[2] = static_cast<uint8_t>(std::lround(curve(b / 63.0) * 0.97 * 255));
      }
  return rgb;
}

// The host's side: a headless ES 3 context on the default display.
struct HostContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  // A false return may leave the display, context or surface made; the destructor releases
  // whatever was.
  bool create() {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    return context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE &&
           eglMakeCurrent(display, surface, surface, context);
  }
  ~HostContext() {
    if (display == EGL_NO_DISPLAY) return;
    // Unbinds first so the surface and context are not current while they are destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }
};

// The library's log lines, into the demo's log file.
std::FILE* g_log = nullptr;
// Set as the library's log callback only while g_log is open; main clears it before closing the
// file.
void logLine(const char* line) {
  if (g_log) std::fprintf(g_log, "%s\n", line);
}

void wrote(const std::string& path) {
  std::printf("fennobeauty_demo: wrote %s\n", std::filesystem::absolute(path).string().c_str());
}

// Runs the picture through the library; 0 when it was beautified and written.
int run(const std::string& dir) {
  const std::string picturePath = dir + "/beauty_test_picture.png";
  const std::string tablePath = dir + "/beauty_filter_table.png";
  const std::string beforePath = dir + "/beauty_before.png";
  const std::string afterPath = dir + "/beauty_after.png";

  // The picture goes to disk and is read back, so the library gets what the PNG holds; the table
  // is written as RGB because its path is later given as lut_path.
  if (!writePng(picturePath, testPicture(), kWidth, kHeight, true) ||
      !writePng(tablePath, filterTable(), 512, 512, false)) {
    std::fprintf(stderr, "fennobeauty_demo: cannot write into %s\n", dir.c_str());
    return 1;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!readPng(picturePath, rgba, w, h)) {
    std::fprintf(stderr, "fennobeauty_demo: cannot read %s\n", picturePath.c_str());
    return 1;
  }

  // RGBA bytes are libyuv's "ABGR".
  const int cw = (w + 1) / 2, ch = (h + 1) / 2;
  std::vector<uint8_t> y(static_cast<size_t>(w) * h), u(static_cast<size_t>(cw) * ch), v(u.size());
  libyuv::ABGRToI420(rgba.data(), w * 4, y.data(), w, u.data(), cw, v.data(), cw, w, h);
  std::vector<uint8_t> before(rgba.size());
  // before is the I420 frame converted back, not the original RGBA, so comparing it with after
  // shows only the library's change, not conversion loss.
  libyuv::I420ToABGR(y.data(), w, u.data(), cw, v.data(), cw, before.data(), w * 4, w, h);

  HostContext host;
  if (!host.create()) {
    std::fprintf(stderr, "fennobeauty_demo: no EGL context (set EGL_PLATFORM=surfaceless)\n");
    return 1;
  }
  void* beauty = beauty_face_create();
  // initialize reports success as 1 and is given the host's context, which must be current by now.
  if (!beauty || beauty_face_initialize(beauty, host.context) != 1) {
    std::fprintf(stderr, "fennobeauty_demo: beauty_face_initialize failed\n");
    beauty_face_destroy(beauty);
    return 1;
  }
  BeautyFaceConfig config{};
  config.buf_en = true;
  config.buf_val = 0.9f;
  config.shape_val = 0.3f;
  config.reso_val = 0.1f;
  // res_path and lut_path point into strings that live until run() returns, past every library
  // call.
  config.res_path = dir.c_str();
  config.white_en = true;
  config.white_val = 0.6f;
  config.lut_en = true;
  config.lut_path = tablePath.c_str();
  config.lut_val = 0.5f;
  config.rosy_en = true;
  config.rosy_val = 0.5f;
  beauty_face_set_beauty_filter_config(beauty, true, &config);

  VideoFrame frame{};
  frame.type = I420;
  frame.width = w;
  frame.height = h;
  frame.data_y = y.data();
  frame.data_u = u.data();
  frame.data_v = v.data();
  frame.stride_y = w;
  frame.stride_u = cw;
  frame.stride_v = cw;
  // after is read back from the same planes the frame points at, so the result is expected in
  // place.
  const int processed = beauty_face_process_skin_beauty(beauty, &frame);
  // Destroyed before the result is checked, so both paths release it.
  beauty_face_destroy(beauty);
  if (processed != 1) {
    std::fprintf(stderr, "fennobeauty_demo: beauty_face_process_skin_beauty failed\n");
    return 1;
  }
  std::vector<uint8_t> after(rgba.size());
  libyuv::I420ToABGR(y.data(), w, u.data(), cw, v.data(), cw, after.data(), w * 4, w, h);
  if (!writePng(beforePath, before, w, h, true) || !writePng(afterPath, after, w, h, true)) {
    std::fprintf(stderr, "fennobeauty_demo: cannot write the results into %s\n", dir.c_str());
    return 1;
  }
  for (const std::string& path : {picturePath, tablePath, beforePath, afterPath}) wrote(path);
  // An identical frame counts as failure even though all four files were written.
  if (after == before) {
    std::fprintf(stderr, "fennobeauty_demo: the frame came back unchanged\n");
    return 1;
  }
  std::printf("fennobeauty_demo: beautified the %d x %d I420 frame (smoothing, whitening, colour table, rosy tone)\n",
              w, h);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output-dir>\n", argv[0]);
    return 2;
  }
  // Set before any EGL call; 0 keeps a value the user already exported.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  const std::string dir = argv[1];
  const std::string logPath = dir + "/fennobeauty_demo.log";
  g_log = std::fopen(logPath.c_str(), "w");
  // The callback is installed only when the log file opened, so logLine always has a file.
  if (g_log) beauty_face_BTF_setLogCallBack(logLine);
  const int result = run(dir);
  if (g_log) {
    beauty_face_BTF_setLogCallBack(nullptr);
    std::fclose(g_log);
    g_log = nullptr;
    wrote(logPath);
  }
  return result;
}
