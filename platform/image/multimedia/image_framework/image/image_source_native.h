// Image sources: encoded image data from which pixel maps are decoded.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "multimedia/image_framework/image/image_common.h"
#include "multimedia/image_framework/image/pixelmap_native.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OH_ImageSourceNative OH_ImageSourceNative;
typedef struct OH_DecodingOptions OH_DecodingOptions;

// Creates a source over a copy of the data. PNG and JPEG are accepted; other data gives
// IMAGE_BAD_SOURCE.
Image_ErrorCode OH_ImageSourceNative_CreateFromData(uint8_t* data, size_t dataSize, OH_ImageSourceNative** res);

// Default decoding options (full size, RGBA 8888).
Image_ErrorCode OH_DecodingOptions_Create(OH_DecodingOptions** options);
Image_ErrorCode OH_DecodingOptions_Release(OH_DecodingOptions* options);

// Decodes the source into a new pixel map that the caller releases with OH_PixelmapNative_Release.
Image_ErrorCode OH_ImageSourceNative_CreatePixelmap(OH_ImageSourceNative* source, OH_DecodingOptions* options,
                                                    OH_PixelmapNative** pixelmap);

Image_ErrorCode OH_ImageSourceNative_Release(OH_ImageSourceNative* source);

#ifdef __cplusplus
}
#endif
