// Decoded pixel maps.
#pragma once

#include "multimedia/image_framework/image/image_common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OH_PixelmapNative OH_PixelmapNative;

// Frees the pixel map; a null pointer is refused with IMAGE_BAD_PARAMETER.
Image_ErrorCode OH_PixelmapNative_Release(OH_PixelmapNative* pixelmap);

#ifdef __cplusplus
}
#endif
