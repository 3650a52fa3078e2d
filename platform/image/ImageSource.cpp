/*
 * Implements the image source, decoding option and pixel map calls over in-memory data decoded
 * with stb_image, plus their test controls. A source keeps its own copy of the encoded bytes,
 * CreatePixelmap decodes that copy into RGBA, and ZvPixelmapNative_GetPixels exposes the result.
 * The three creation calls first consult a shared plan, guarded by a mutex, that counts their
 * calls and can return a planned error instead. Atomic counters track live sources and pixel maps
 * so tests can check that every create was released.
 */
#include "multimedia/image_framework/image/image_control.h"
#include "multimedia/image_framework/image/image_source_native.h"
#include "multimedia/image_framework/image/pixelmap_pixels.h"

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct OH_ImageSourceNative {
    std::vector<uint8_t> data;
};

// Holds nothing and is never read: decoding gives full-size RGBA whatever options are passed.
struct OH_DecodingOptions {
    int unused = 0;
};

struct OH_PixelmapNative {
    uint32_t width = 0;
    uint32_t height = 0;
    // Always width * height * 4 bytes, four per pixel, rows top-down.
    std::vector<uint8_t> rgba;
};

namespace {

// Decoded sizes above this many pixels are refused, as a device would run out of memory.
constexpr uint64_t kMaxPixels = 1ull << 26;

// One slot per ImageCall value. The enum is cast to an index, so adding a call kind needs this
// count raised.
constexpr size_t kCallKinds = 3;

// calls counts each kind's calls since the last reset. failures maps a call number to the code
// that call returns, and a planned failure is used once and then erased.
struct FailurePlan {
    std::mutex mutex;
    std::array<int, kCallKinds> calls{};
    std::array<std::map<int, Image_ErrorCode>, kCallKinds> failures;

    // Counts the call and returns the planned code, IMAGE_SUCCESS when none.
    Image_ErrorCode next(zv::platform::ImageCall call) {
        const auto index = static_cast<size_t>(call);
        std::lock_guard<std::mutex> lock(mutex);
        // Calls rejected for bad parameters return before they reach this point, so they are not
        // counted.
        const int number = ++calls[index];
        auto it = failures[index].find(number);
        if (it == failures[index].end()) {
            return IMAGE_SUCCESS;
        }
        const Image_ErrorCode code = it->second;
        failures[index].erase(it);
        return code;
    }
};

FailurePlan& plan() {
    static FailurePlan instance;
    return instance;
}

std::atomic<size_t> g_liveSources{0};
std::atomic<size_t> g_livePixelmaps{0};

bool isPng(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

// Checks only that the first three bytes match fixed values; the rest of the data is checked when
// decoding.
bool isJpeg(const uint8_t* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

Image_ErrorCode decode(const std::vector<uint8_t>& data, OH_PixelmapNative& out) {
    const auto size = static_cast<int>(data.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the header to get the size, so an oversized image is refused before any pixel
    // memory is allocated.
    if (!stbi_info_from_memory(data.data(), size, &width, &height, &channels)) {
        return IMAGE_DECODE_FAILED;
    }
    // The product is taken in 64 bits. For example, 8192 x 8192 is exactly 2^26 and passes, while
    // 8193 x 8192 gives IMAGE_TOO_LARGE.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels) {
        return IMAGE_TOO_LARGE;
    }
    // Asking for 4 channels makes stb_image expand the pixels to RGBA, with alpha 255 where the
    // image has none. channels still reports the image's own count.
    stbi_uc* pixels = stbi_load_from_memory(data.data(), size, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return IMAGE_DECODE_FAILED;
    }
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    // The pixels are copied into the vector and then freed with stb_image's own free.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return IMAGE_SUCCESS;
}

}  // namespace

extern "C" {

Image_ErrorCode OH_ImageSourceNative_CreateFromData(uint8_t* data, size_t dataSize, OH_ImageSourceNative** res) {
    if (data == nullptr || dataSize == 0 || res == nullptr) {
        return IMAGE_BAD_PARAMETER;
    }
    // The planned failure is checked before the format check, so a call with valid parameters is
    // counted even when its data is neither PNG nor JPEG.
    const Image_ErrorCode planned = plan().next(zv::platform::ImageCall::CreateSourceFromData);
    if (planned != IMAGE_SUCCESS) {
        return planned;
    }
    if (!isPng(data, dataSize) && !isJpeg(data, dataSize)) {
        return IMAGE_BAD_SOURCE;
    }
    *res = new OH_ImageSourceNative{std::vector<uint8_t>(data, data + dataSize)};
    ++g_liveSources;
    return IMAGE_SUCCESS;
}

// A null source is refused without changing the live count.
Image_ErrorCode OH_ImageSourceNative_Release(OH_ImageSourceNative* source) {
    if (source == nullptr) {
        return IMAGE_BAD_PARAMETER;
    }
    delete source;
    --g_liveSources;
    return IMAGE_SUCCESS;
}

Image_ErrorCode OH_DecodingOptions_Create(OH_DecodingOptions** options) {
    if (options == nullptr) {
        return IMAGE_BAD_PARAMETER;
    }
    const Image_ErrorCode planned = plan().next(zv::platform::ImageCall::CreateDecodingOptions);
    if (planned != IMAGE_SUCCESS) {
        return planned;
    }
    *options = new OH_DecodingOptions();
    return IMAGE_SUCCESS;
}

Image_ErrorCode OH_DecodingOptions_Release(OH_DecodingOptions* options) {
    if (options == nullptr) {
        return IMAGE_BAD_PARAMETER;
    }
    delete options;
    return IMAGE_SUCCESS;
}

Image_ErrorCode OH_ImageSourceNative_CreatePixelmap(OH_ImageSourceNative* source, OH_DecodingOptions* options,
                                                    OH_PixelmapNative** pixelmap) {
    if (source == nullptr || options == nullptr || pixelmap == nullptr) {
        return IMAGE_BAD_PARAMETER;
    }
    const Image_ErrorCode planned = plan().next(zv::platform::ImageCall::CreatePixelmap);
    if (planned != IMAGE_SUCCESS) {
        return planned;
    }
    // The map is deleted if decoding fails. *pixelmap is written and the live count raised only on
    // success.
    auto* map = new OH_PixelmapNative();
    const Image_ErrorCode result = decode(source->data, *map);
    if (result != IMAGE_SUCCESS) {
        delete map;
        return result;
    }
    *pixelmap = map;
    ++g_livePixelmaps;
    return IMAGE_SUCCESS;
}

Image_ErrorCode OH_PixelmapNative_Release(OH_PixelmapNative* pixelmap) {
    if (pixelmap == nullptr) {
        return IMAGE_BAD_PARAMETER;
    }
    delete pixelmap;
    --g_livePixelmaps;
    return IMAGE_SUCCESS;
}

int ZvPixelmapNative_GetPixels(const OH_PixelmapNative* pixelmap, ZvPixelmapPixels* out) {
    if (pixelmap == nullptr || out == nullptr) {
        return 0;
    }
    out->width = pixelmap->width;
    out->height = pixelmap->height;
    // Rows are packed with no padding, so the stride is exactly four bytes per pixel.
    out->rowStride = pixelmap->width * 4;
    // Points into the pixel map's vector and is valid until the map is released.
    out->pixels = pixelmap->rgba.data();
    return 1;
}

}  // extern "C"

namespace zv::platform {

void failImageCall(ImageCall call, int nth, Image_ErrorCode code) {
    auto& p = plan();
    const auto index = static_cast<size_t>(call);
    std::lock_guard<std::mutex> lock(p.mutex);
    // nth counts from the current call count: with 1 call made and nth 2, call number 3 fails.
    // Planning the same call number twice keeps the later code.
    p.failures[index][p.calls[index] + nth] = code;
}

void resetImageFailures() {
    auto& p = plan();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Counts restart at zero, so an nth given after a reset counts from the first call.
    p.calls.fill(0);
    for (auto& failures : p.failures) {
        failures.clear();
    }
}

size_t liveImageSourceCount() { return g_liveSources.load(); }

size_t livePixelmapCount() { return g_livePixelmaps.load(); }

}  // namespace zv::platform
