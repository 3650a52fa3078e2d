#pragma once
// Helpers for the picture tests: a resource cache without a directory holding generated pictures,
// a stand-in cached image of any format, and a sink that keeps the engine's log lines.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/LogMessage.h"
#include "resources/ImageUtils.h"
#include "resources/OrvaneCacheMgr.h"

namespace picturetest {

struct Rgba8 {
  uint8_t r, g, b, a;
};
using PixelFn = std::function<Rgba8(int x, int y)>;

// Pictures are decoded from PNG files written for the purpose; the cache keeps them in memory.
class PictureCache {
 public:
  PictureCache() { cache.setLocalTempPath(""); }

  std::shared_ptr<orvane::IOrvaneImage> add(const std::string& key, orvane::OrvaneImageKeyKind kind, int w, int h,
                                            const PixelFn& pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba8 c = pixel(x, y);
        uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
      }
    const std::string path = ::testing::TempDir() + "picture_" + std::to_string(::getpid()) + "_" +
                             std::to_string(counter_++) + ".png";
    EXPECT_NE(orvane::writeImage(path.c_str(), w, h, 4, rgba.data(), 0, orvane::kOrvaneImagePng, false), 0);
    auto image = cache.addImageFromFile(key, path, kind);
    std::remove(path.c_str());
    EXPECT_NE(image, nullptr) << key;
    return image;
  }
  std::shared_ptr<orvane::IOrvaneImage> addSolid(const std::string& key, orvane::OrvaneImageKeyKind kind, int w,
                                                 int h, Rgba8 c) {
    return add(key, kind, w, h, [c](int, int) { return c; });
  }

  orvane::OrvaneCacheMgr cache;

 private:
  int counter_ = 0;
};

// A cached image of any declared format; counts the locks. Its pixel buffer is exactly as large
// as the format says.
class FakeImage : public orvane::IOrvaneImage {
 public:
  explicit FakeImage(orvane::OvImgFormat fmt)
      : format_(fmt), bytes_(static_cast<size_t>(fmt.stride) * static_cast<size_t>(fmt.height), 0x7f),
        pixels_(bytes_.data()) {}
  orvane::OvImgFormat& format() override { return format_; }
  std::string& localUrl() override { return url_; }
  unsigned char** lockData(void*) override {
    ++locks;
    return &pixels_;
  }
  void unlockData(void*) override { ++unlocks; }
  int saveImageToCache() override { return 0; }

  int locks = 0;
  int unlocks = 0;

 private:
  orvane::OvImgFormat format_;
  std::string url_;
  std::vector<unsigned char> bytes_;
  unsigned char* pixels_;
};

// Keeps every line of at least the given severity while it lives.
class CapturedLog : public LogSink {
 public:
  explicit CapturedLog(LoggingSeverity severity) { LogMessage::AddLogToStream(this, severity); }
  ~CapturedLog() override { LogMessage::RemoveLogToStream(this); }
  void WriteText(const std::string& text) override { add(text); }
  void WriteLine(const std::string& text, LoggingSeverity, const char*) override { add(text); }
  bool contains(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& l : lines_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  void add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(text);
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace picturetest
