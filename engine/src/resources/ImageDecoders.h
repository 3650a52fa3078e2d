// Decoders of the image formats the whiteboard exchanges, each producing 8-bit RGBA (malloc'ed,
// rows packed, top row first) without the EXIF orientation. PNG goes through libpng, JPEG through
// libjpeg-turbo, and BMP through stb_image behind a header check of our own.
//
// Every decoder works out the memory it will need from the header alone and refuses the file
// before allocating any pixels when that exceeds `budgetBytes`, and refuses files that end before
// their first scanline (or, for BMP, that are shorter than the pixel data they declare).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::decoders {

enum class ImageKind { kUnknown, kPng, kJpeg, kBmp };

// The format by its signature: PNG's eight bytes, JPEG's FF D8 FF, BMP's "BM".
ImageKind sniff(const unsigned char* data, size_t length);

// Memory the decoder needs for a header, in bytes: the RGBA output, counted double for 16-bit
// PNG samples, plus the coefficient buffers of a progressive JPEG. 0 when the header cannot be
// read or declares an unusable size.
uint64_t decodeCost(const unsigned char* data, size_t length);

// `channels` receives the source's own channel count (1 grey, 2 grey and alpha, 3 colour,
// 4 colour and alpha). Null on any failure.
unsigned char* decodePng(const unsigned char* data, size_t length, uint64_t budgetBytes, int& width, int& height,
                         int& channels);
unsigned char* decodeJpeg(const unsigned char* data, size_t length, uint64_t budgetBytes, int& width, int& height,
                          int& channels);
unsigned char* decodeBmp(const unsigned char* data, size_t length, uint64_t budgetBytes, int& width, int& height,
                         int& channels);

}  // namespace orvane::decoders
