/*
 * Decodes PNG bytes from a file or a memory buffer with libpng into an 8-bit pixel buffer owned by
 * the Image. InitWithFile picks the decoder by extension. InitWithPng loads the file through the
 * engine's FileUtil, or a local one when none is bound. Both InitWithPng and InitWithPNGBuffer end
 * in decode, which checks the signature, sets libpng up to read from a ReadState cursor, and hands
 * the work to runDecode. runDecode fills a DecodeResult that writes straight into mData. decode
 * then copies the result's size and format back into the Image, whether or not decoding succeeded.
 */
#include "common/Image.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "Engine.h"
#include "Logging.h"
#include "common/FileUtil.h"

namespace FennoBeauty {

namespace {

// Cursor over the in-memory PNG bytes that libpng pulls from through pngReaderCallback; offset
// only grows.
struct ReadState {
  const unsigned char* data;
  uint64_t size;
  uint64_t offset;
};

void pngReaderCallback(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  // png_error does not return: it jumps back to the setjmp in runDecode, which then reports
  // failure.
  if (state->offset + length > state->size) {
    png_error(png, "pngReaderCallback failed");
    return;
  }
  std::memcpy(out, state->data + state->offset, length);
  state->offset += length;
}

// What the decode steps produce; kept outside the frame that calls setjmp so that a libpng error
// jumping back leaves it in a defined state.
struct DecodeResult {
  // Points at the Image's mData, so pixels are written in place and decode can drop them on
  // failure.
  UniqueDataPtr<unsigned char>* pixels;
  // Copied from the Image before decoding; UINT32_MAX by default, so any header size passes.
  uint32_t maxWidth = UINT32_MAX;
  uint32_t maxHeight = UINT32_MAX;
  bool tooLarge = false;
  // One pointer per image row into the pixel buffer, top to bottom, as png_read_image expects.
  std::vector<png_bytep> rows;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;
  PixelFormat format = kPixelFormatNone;
  bool addedAlpha = false;
};

// Runs libpng over the stream; false when libpng reported an error.
bool runDecode(png_structp png, png_infop info, DecodeResult* result) {
  // setjmp returns non-zero when any later libpng call reports an error; result then keeps
  // whatever was filled in before the error.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  result->width = png_get_image_width(png, info);
  result->height = png_get_image_height(png, info);
  result->channels = png_get_channels(png, info);
  // For example, a 5000x100 header against a 4096x4096 limit sets tooLarge, since 5000 exceeds
  // 4096.
  if (result->width > result->maxWidth || result->height > result->maxHeight) {
    result->tooLarge = true;  // refused from the header: nothing is allocated for it
    return false;
  }
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);

  // These transforms bring every input to 8 bits per channel: palette to RGB, low-depth grey to 8
  // bits, tRNS transparency to an alpha channel, 16-bit samples stripped to 8.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  if (!hasAlpha) {
    // Grey without alpha becomes RGB first, so that the added alpha byte makes four bytes per
    // pixel as the RGBA format promises.
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
    result->addedAlpha = true;
    // Each pixel gets an opaque byte after its colour bytes, e.g. RGB (10,20,30) becomes
    // (10,20,30,255).
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  }
  // Makes png_read_image read all Adam7 passes, so interlaced images come out as complete rows.
  png_set_interlace_handling(png);
  // Applies the requested transforms to info, so the colour type and row size read below describe
  // the output pixels rather than the file's.
  png_read_update_info(png, info);

  // Any output type not listed, RGB with alpha included, maps to RGBA8888.
  switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: result->format = kPixelFormatL8; break;
    case PNG_COLOR_TYPE_RGB: result->format = kPixelFormatRGB888; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: result->format = kPixelFormatLA88; break;
    default: result->format = kPixelFormatRGBA8888; break;
  }
  // Without source alpha the filler made four bytes per pixel, so format and channel count are
  // forced to RGBA and 4 whatever the switch chose.
  if (!hasAlpha) {
    result->format = kPixelFormatRGBA8888;
    result->channels = 4;
  }

  // rowBytes is the transformed row width, e.g. 640 RGBA pixels give 2560; the product is taken in
  // 64 bits, and a failed allocation throws bad_alloc, which decode catches.
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  result->pixels->Resize(static_cast<uint64_t>(rowBytes) * result->height);
  result->rows.resize(result->height);
  // Row y starts at rowBytes * y, so rows are packed with no padding between them.
  for (uint32_t y = 0; y < result->height; ++y) result->rows[y] = result->pixels->Get(rowBytes * y);
  png_read_image(png, result->rows.data());
  // Reads the chunks after the image data; errors there still go through the setjmp.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

// The comparison is case-sensitive and covers only the last four characters: "a.PNG" and names
// shorter than four characters are refused.
bool Image::InitWithFile(const std::string& path) {
  const size_t n = path.size();
  if (n >= 4 && (path.compare(n - 4, 4, ".png") == 0 || path.compare(n - 4, 4, ".bmp") == 0)) {
    return InitWithPng(path);
  }
  FB_LOGE("[%p] not support image format: %s ", static_cast<void*>(this), path.c_str());
  mData.Reset();
  return false;
}

// Copies size bytes into new storage of that size (the copy is skipped when data is null or size
// is zero) and records dimensions and the alpha flag as given.
bool Image::InitWithData(const unsigned char* data, uint64_t size, int width, int height, bool premultiplied) {
  mData.Resize(size);
  if (size && data) std::memcpy(mData.Get(), data, size);
  mWidth = static_cast<uint32_t>(width);
  mHeight = static_cast<uint32_t>(height);
  mPremultipliedAlpha = premultiplied;
  mChannels = 1;
  mPixelFormat = kPixelFormatRGBA8888;
  return true;
}

bool Image::InitWithPNGBuffer(const unsigned char* data, int length) {
  if (length != 0) FB_LOGI("[%p] dataLen size %d", static_cast<void*>(this), length);
  // Failing here returns before decode, so a previously decoded image stays intact.
  if (!data || length <= 0) {
    FB_LOGE("[%p] InitWithPNGBuffer bufferSize 0 error ", static_cast<void*>(this));
    return false;
  }
  return decode(data, static_cast<uint64_t>(length), Source::kBuffer);
}

bool Image::InitWithPng(const std::string& path) {
  UniqueDataPtr<unsigned char> file;
  if (mEngine && mEngine->getFileUtil()) {
    file = mEngine->getFileUtil()->GetDataFromFile(path);
  } else {
    FileUtil local;
    file = local.GetDataFromFile(path);
  }
  // A missing or empty file fails here without touching mData.
  if (file.Empty()) {
    FB_LOGE("[%p] InitWithPng %s size 0 error ", static_cast<void*>(this), path.c_str());
    return false;
  }
  return decode(file.Get(), file.Size(), Source::kFile);
}

bool Image::decode(const unsigned char* data, uint64_t size, Source source) {
  const bool fromFile = source == Source::kFile;
  void* self = this;
  // Eight bytes is the PNG signature length; short input or a wrong signature fails before any
  // libpng structure is made or the Image is changed.
  if (size < 8) {
    if (fromFile) FB_LOGE("[%p] InitWithPng %d small than 8 ", self, static_cast<int>(size));
    return false;
  }
  if (png_sig_cmp(data, 0, 8) != 0) {
    if (fromFile) FB_LOGE("[%p] InitWithPng png_sig_cmp header error ", self);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    FB_LOGE(fromFile ? "[%p] InitWithPng png_create_read_struct error " : "[%p] png_create_read_struct error", self);
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    FB_LOGE(fromFile ? "[%p] InitWithPng png_create_info_struct error " : "[%p] png_create_info_struct error", self);
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // libpng's structures are freed on every way out, a failed allocation of the pixels included.
  struct ReadGuard {
    png_structp png;
    png_infop info;
    ~ReadGuard() { png_destroy_read_struct(&png, &info, nullptr); }
  } guard{png, info};
  // Reading starts at offset 0, so libpng reads the signature bytes itself.
  ReadState state{data, size, 0};
  png_set_read_fn(png, &state, pngReaderCallback);
  DecodeResult result;
  result.pixels = &mData;
  result.maxWidth = mMaxWidth;
  result.maxHeight = mMaxHeight;
  bool ok = false;
  // A bad_alloc from the pixel buffer or the rows vector becomes a plain failure.
  try {
    ok = runDecode(png, info, &result);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Copied even on failure, so a refused oversized image still reports its header width and
  // height.
  mWidth = result.width;
  mHeight = result.height;
  mChannels = result.channels;
  mPixelFormat = result.format;
  // Every failure drops the pixel buffer, including one partly filled before a libpng error.
  if (!ok) {
    if (result.tooLarge) {
      FB_LOGE("[%p] image size %ux%u over the limit %ux%u", self, result.width, result.height, mMaxWidth, mMaxHeight);
    } else {
      FB_LOGE(fromFile ? "[%p] InitWithPng png_jmpbuf error " : "[%p] setjmpr error", self);
    }
    mData.Reset();
    return false;
  }
  if (result.addedAlpha) FB_LOGI("[%p] add png alpha channel", self);
  // A successful decode that produced no pixel bytes still fails; mData is left as it is.
  if (mData.Empty()) {
    if (!fromFile) FB_LOGE("[%p] mData is 0 error ", self);
    return false;
  }
  return true;
}

}  // namespace FennoBeauty
