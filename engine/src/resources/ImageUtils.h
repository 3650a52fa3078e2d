// Image helpers: decoding to upright 8-bit RGBA, writing PNG/JPEG/BMP, resize, rotation, crop,
// flip and alpha blending of two image files.
//
// Pixel buffers returned by the loaders are malloc'ed RGBA rows (R, G, B, A; top row first; no
// gap between rows) owned by the caller, who releases them with OrvaneFreeImage or freeImage.
// Rotation angles (0, 90, 180, 270) turn the picture counter-clockwise.
#pragma once

#include <cstdint>

#include "resources/OvImgFormat.h"

namespace orvane {

// Result codes of the Orvane* functions.
constexpr int kImageOk = 0;
constexpr int kImageFailed = -2;     // load, encode or resize failed
constexpr int kImageNoMemory = -3;
constexpr int kImageNullPath = -4;

// Most memory, in bytes, one decode may take: the RGBA output, counted double for 16-bit PNG
// samples, plus the coefficient buffers of progressive JPEGs. Files that need more are refused
// from their header, before any pixels are allocated. Process-wide, may be changed from any thread.
constexpr uint64_t kDefaultImageDecodeBudget = 8192ull * 8192ull * 4ull;
void setImageDecodeBudget(uint64_t bytes);
uint64_t imageDecodeBudget();

// On success `format` becomes {4, width, height, width × 4}.
unsigned char* OrvaneLoadImage(const char* path, OvImgFormat& format);
// Decode with the EXIF orientation applied; `channels` receives the source's own channel count.
unsigned char* loadImageFromFile(const char* path, int& width, int& height, int& channels);
unsigned char* loadImageFromMemory(const unsigned char* data, int length, int& width, int& height, int& channels);
// Release a loader's buffer (the pointer variable is left as it is).
void OrvaneFreeImage(unsigned char*& pixels);
void freeImage(unsigned char*& pixels);

// The format's type chooses the channel count (3, 1, else 4); 0 on success, -2 on failure.
int OrvaneWriteImage(const char* path, OvImgFormat format, const void* data, OrvaneImageType type, bool flip);
// Writes PNG, JPEG (quality 80) or 24-bit BMP; `flip` writes the last row first; stride 0 means
// width × channels. Non-zero on success, 0 on failure.
int writeImage(const char* path, int width, int height, int channels, const void* data, int stride,
               OrvaneImageType type, bool flip);

// Resizes into the buffer `dst` already points to. 0 on success, -2 on failure.
int OrvaneResizeImage(const unsigned char* src, OvImgFormat srcFormat, unsigned char*& dst, OvImgFormat dstFormat,
                      int channels);
// Stride 0 means width × channels. 1 on success, 0 on failure.
int resizeImage(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char*& dst,
                int dstWidth, int dstHeight, int dstStride, int channels);

// Composes the second image over the first (weighted by the second's alpha) and writes the result
// whole to `out` as PNG. 0 on success, -2 when an image cannot be loaded (a single loaded image is
// written to `out` unchanged) or the result cannot be written (`out` then keeps what it held),
// -3 when memory runs out, -4 for a null path.
int OrvaneImageAlphaBlend(const char* first, const char* second, const char* out, bool keepAspect);
int alphablendImage(const char* first, const char* second, const char* out, bool keepAspect);

// EXIF orientation (1 to 8, 0 when absent or unreadable).
int getExifOrientationFromFile(const char* path);
int getExifOrientationFromMemory(const unsigned char* data, int length);
// Rotation angle for an EXIF orientation; `mirror` tells whether the rotated picture must then be
// flipped top to bottom (the mirrored orientations 2, 4, 5 and 7).
int fromOrvaneOrientation(int orientation, bool& mirror);
// Turns a 4-byte-per-pixel image counter-clockwise by `angle`, replacing the buffer and
// exchanging width and height for 90 and 270. Angle 0, null pixels or a failed allocation
// change nothing.
void rotateWithExifOrientation(unsigned char*& pixels, int& width, int& height, unsigned angle);
// libyuv's rotation mode (clockwise) for a counter-clockwise angle.
int toYuvRotationMode(unsigned angle);

// Copies h rows of w pixels from column x of row y into `dst`, packed. 0 on success, -2 when the
// rectangle does not lie within the source or an argument is invalid.
int cropImage(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char* dst, int x, int y,
              int w, int h);
// Copies a 4-byte-per-pixel image upside down; 0 on success.
int flipImage(const unsigned char* src, int width, int height, int stride, unsigned char* dst, int dstStride);

}  // namespace orvane
