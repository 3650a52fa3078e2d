// How images are sampled when drawn scaled.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    FILTER_MODE_NEAREST = 0,
    FILTER_MODE_LINEAR = 1,
} OH_Drawing_FilterMode;

typedef enum {
    MIPMAP_MODE_NONE = 0,
    MIPMAP_MODE_NEAREST = 1,
    MIPMAP_MODE_LINEAR = 2,
} OH_Drawing_MipmapMode;

// The mipmap mode is kept (and recorded) but images are always sampled from their full size.
OH_Drawing_SamplingOptions* OH_Drawing_SamplingOptionsCreate(OH_Drawing_FilterMode filterMode,
                                                             OH_Drawing_MipmapMode mipmapMode);
void OH_Drawing_SamplingOptionsDestroy(OH_Drawing_SamplingOptions* options);

#ifdef __cplusplus
}
#endif
