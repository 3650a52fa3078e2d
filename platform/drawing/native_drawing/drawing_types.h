// Object handles and value types of the native 2D drawing interface. Every handle is opaque; the
// objects behind them live in the stand-in's library (Cairo underneath).
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OH_Drawing_Bitmap OH_Drawing_Bitmap;
typedef struct OH_Drawing_Canvas OH_Drawing_Canvas;
typedef struct OH_Drawing_Pen OH_Drawing_Pen;
typedef struct OH_Drawing_Brush OH_Drawing_Brush;
typedef struct OH_Drawing_Path OH_Drawing_Path;
typedef struct OH_Drawing_PathEffect OH_Drawing_PathEffect;
typedef struct OH_Drawing_Rect OH_Drawing_Rect;
typedef struct OH_Drawing_Font OH_Drawing_Font;
typedef struct OH_Drawing_TextBlob OH_Drawing_TextBlob;
typedef struct OH_Drawing_SamplingOptions OH_Drawing_SamplingOptions;
typedef struct OH_Drawing_PixelMap OH_Drawing_PixelMap;

// Pixel layout of a bitmap. Only RGBA 8888 (bytes R, G, B, A in memory) is drawn into here.
typedef enum {
    COLOR_FORMAT_UNKNOWN = 0,
    COLOR_FORMAT_ALPHA_8 = 1,
    COLOR_FORMAT_RGB_565 = 2,
    COLOR_FORMAT_ARGB_4444 = 3,
    COLOR_FORMAT_RGBA_8888 = 4,
    COLOR_FORMAT_BGRA_8888 = 5,
} OH_Drawing_ColorFormat;

typedef enum {
    ALPHA_FORMAT_UNKNOWN = 0,
    ALPHA_FORMAT_OPAQUE = 1,
    ALPHA_FORMAT_PREMUL = 2,
    ALPHA_FORMAT_UNPREMUL = 3,
} OH_Drawing_AlphaFormat;

typedef struct {
    int32_t width;
    int32_t height;
    OH_Drawing_ColorFormat colorType;
    OH_Drawing_AlphaFormat alphaType;
} OH_Drawing_Image_Info;

typedef enum {
    TEXT_ENCODING_UTF8 = 0,
    TEXT_ENCODING_UTF16 = 1,
    TEXT_ENCODING_UTF32 = 2,
    TEXT_ENCODING_GLYPH_ID = 3,
} OH_Drawing_TextEncoding;

#ifdef __cplusplus
}
#endif
