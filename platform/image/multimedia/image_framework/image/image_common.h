// Result codes shared by the image source and pixel map interfaces.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    IMAGE_SUCCESS = 0,
    IMAGE_BAD_PARAMETER = 401,
    IMAGE_UNSUPPORTED_MIME_TYPE = 7600101,
    IMAGE_TOO_LARGE = 7600103,
    IMAGE_ALLOC_FAILED = 7600301,
    IMAGE_UNKNOWN_ERROR = 7600901,
    IMAGE_BAD_SOURCE = 7700101,
    IMAGE_DECODE_FAILED = 7700301,
} Image_ErrorCode;

#ifdef __cplusplus
}
#endif
