#pragma once
// 8-bit pixel images decoded from PNG files or PNG data with libpng. Rows run top to bottom.
#include <cstdint>
#include <string>

#include "common/Object.h"
#include "common/UniqueDataPtr.h"
#include "rhi/RHITypes.h"

namespace FennoBeauty {

class Image : public Ref, public ProtocolEngine {
 public:
  Image() = default;
  ~Image() override = default;

  // ".png" and ".bmp" names are decoded as PNG; anything else is refused.
  virtual bool InitWithFile(const std::string& path);
  virtual bool InitWithData(const unsigned char* data, uint64_t size, int width, int height, bool premultiplied);
  virtual bool InitWithPNGBuffer(const unsigned char* data, int length);
  virtual bool InitWithPng(const std::string& path);

  // Largest size a decode accepts; a larger header is refused before any pixels are allocated.
  void SetMaxSize(uint32_t width, uint32_t height) {
    mMaxWidth = width;
    mMaxHeight = height;
  }

  uint64_t GetImageSize() const { return mData.Size(); }
  bool HasPremultipliedAlpha() const { return mPremultipliedAlpha; }
  const unsigned char* GetData() const { return mData.Get(); }
  uint32_t GetWidth() const { return mWidth; }
  uint32_t GetHeight() const { return mHeight; }
  uint32_t GetChannels() const { return mChannels; }
  PixelFormat GetPixelFormat() const { return mPixelFormat; }

 private:
  enum class Source { kFile, kBuffer };
  bool decode(const unsigned char* data, uint64_t size, Source source);

  UniqueDataPtr<unsigned char> mData;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mChannels = 0;
  PixelFormat mPixelFormat = kPixelFormatNone;
  bool mPremultipliedAlpha = false;
  uint32_t mMaxWidth = UINT32_MAX;
  uint32_t mMaxHeight = UINT32_MAX;
};

}  // namespace FennoBeauty
