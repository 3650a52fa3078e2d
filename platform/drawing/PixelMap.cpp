// Pixel-map handles and sampling options.
#include "native_drawing/drawing_pixel_map.h"
#include "native_drawing/drawing_sampling_options.h"

#include "DrawingObjects.h"

OH_Drawing_PixelMap* OH_Drawing_PixelMapGetFromOhPixelMapNative(OH_PixelmapNative* pixelmap) {
    // The handle only wraps the native pixel map; a null pointer gives no handle.
    return pixelmap != nullptr ? new OH_Drawing_PixelMap{pixelmap} : nullptr;
}

// Only the wrapper is freed; the native pixel map it points to is left alone.
void OH_Drawing_PixelMapDissolve(OH_Drawing_PixelMap* pixelMap) { delete pixelMap; }

OH_Drawing_SamplingOptions* OH_Drawing_SamplingOptionsCreate(OH_Drawing_FilterMode filterMode,
                                                             OH_Drawing_MipmapMode mipmapMode) {
    return new OH_Drawing_SamplingOptions{filterMode, mipmapMode};
}

void OH_Drawing_SamplingOptionsDestroy(OH_Drawing_SamplingOptions* options) { delete options; }
