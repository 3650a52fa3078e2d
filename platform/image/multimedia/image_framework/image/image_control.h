// Test control of the image stand-in: failure injection per call and counts of live objects.
#pragma once

#include <cstddef>

#include "multimedia/image_framework/image/image_common.h"

namespace zv::platform {

enum class ImageCall {
    CreateSourceFromData,  // OH_ImageSourceNative_CreateFromData
    CreateDecodingOptions, // OH_DecodingOptions_Create
    CreatePixelmap,        // OH_ImageSourceNative_CreatePixelmap
};

// The `nth` call (1 = the next one) of `call` counted from now returns `code` and creates nothing.
// Several failures may be planned for one call.
void failImageCall(ImageCall call, int nth, Image_ErrorCode code);

// Drops planned failures and restarts the call counts.
void resetImageFailures();

size_t liveImageSourceCount();
size_t livePixelmapCount();

}  // namespace zv::platform
