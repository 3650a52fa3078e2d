// Pixel-map handles, the reader that gives their pixels, and sampling options.
#include "native_drawing/drawing_pixel_map.h"
#include "native_drawing/drawing_sampling_options.h"
#include "native_drawing/pixel_map_access.h"

#include "DrawingObjects.h"

#include <atomic>

namespace zv::platform::drawing {
namespace {
std::atomic<PixelMapReader> g_reader{nullptr};
}

void setPixelMapReader(PixelMapReader reader) { g_reader.store(reader); }

bool readPixelMap(OH_PixelmapNative* image, PixelMapPixels* pixels) {
    const PixelMapReader reader = g_reader.load();
    return reader != nullptr && reader(image, pixels) && pixels->rgba != nullptr && pixels->width > 0 &&
           pixels->height > 0 && pixels->rowBytes >= 4 * pixels->width;
}

}  // namespace zv::platform::drawing

OH_Drawing_PixelMap* OH_Drawing_PixelMapGetFromOhPixelMapNative(OH_PixelmapNative* pixelmap) {
    return pixelmap != nullptr ? new OH_Drawing_PixelMap{pixelmap} : nullptr;
}

void OH_Drawing_PixelMapDissolve(OH_Drawing_PixelMap* pixelMap) { delete pixelMap; }

OH_Drawing_SamplingOptions* OH_Drawing_SamplingOptionsCreate(OH_Drawing_FilterMode filterMode,
                                                             OH_Drawing_MipmapMode mipmapMode) {
    return new OH_Drawing_SamplingOptions{filterMode, mipmapMode};
}

void OH_Drawing_SamplingOptionsDestroy(OH_Drawing_SamplingOptions* options) { delete options; }
