// Thin wrappers over stb_image, stb_image_write and stb_image_resize. The stb implementations
// are compiled privately into StbCodec.cpp, so no other file of the engine sees stb's globals.
#pragma once

namespace orvane::stbcodec {

// Decodes a BMP to 8-bit RGBA (malloc'ed, rows packed). The caller checks the header first.
unsigned char* decodeBmpRgba(const unsigned char* data, int length, int& width, int& height, int& channels);
void release(unsigned char* pixels);

// Encoders; each returns non-zero on success. Rows are read top row first. The file is written
// whole or not at all: a failed write (a full disk) leaves the path as it was.
int writePng(const char* path, int width, int height, int channels, const void* data, int stride);
int writeJpg(const char* path, int width, int height, int channels, const void* data, int quality);
int writeBmp(const char* path, int width, int height, int channels, const void* data);

// 8-bit resize; 1 on success, 0 on failure.
int resize(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char* dst, int dstWidth,
           int dstHeight, int dstStride, int channels);

}  // namespace orvane::stbcodec
