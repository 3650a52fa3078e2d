/*
 * libFennoBeauty: face beautification of camera frames on OpenGL ES.
 *
 * Calling order: beauty_face_create, beauty_face_initialize (with the host's EGL context), then any
 * number of beauty_face_set_beauty_filter_config, beauty_face_process_skin_beauty and
 * beauty_face_getoutput_texid, finally beauty_face_destroy. Every call of one handle (apart from
 * beauty_face_BTF_setLogCallBack) is made on the thread that initialised it. Each call that renders
 * makes the handle's own context current and restores the caller's current context on return.
 *
 * Frames (VideoFrame):
 *  - I420: Y at data_y (stride_y), U at data_u (stride_u), V at data_v (stride_v). The result is
 *    written back into the same three planes with the same strides, width x height pixels; padding
 *    past the visible width is left alone. When the chroma planes are interleaved (data_v is
 *    data_u + 1, or data_u is data_v + 1, with stride_u equal to stride_v) they are read and written
 *    as interleaved pairs in that order ("semi-planar"); otherwise as two separate planes.
 *  - NV12 / NV21: Y at data_y (stride_y), interleaved UV (NV12) or VU (NV21) at data_u (stride_u).
 *  - BGRA: packed pixels at data, stride_y bytes per row.
 *  - OES: the host's external texture texture_id (GL_TEXTURE_EXTERNAL_OES) in a context shared with
 *    the one given to beauty_face_initialize. swap_sign of exactly 1.0 or -1.0 swaps width and height
 *    in the caller's record before processing (OES frames only).
 *  Results of NV12, NV21, BGRA and OES frames are published as an RGBA texture, read with
 *  beauty_face_getoutput_texid; I420 results are written back and publish no texture.
 *  ARGB frames are not supported.
 *  I420, NV12 and NV21 frames need an even width and height; every plane pointer must be set and
 *  every stride must hold a row.
 */
#ifndef FENNOBEAUTY_BEAUTY_FACE_H
#define FENNOBEAUTY_BEAUTY_FACE_H

#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define FENNOBEAUTY_API __attribute__((visibility("default")))
#else
#define FENNOBEAUTY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum VideoBufferType {
  I420 = 1,
  ARGB = 2,
  BGRA = 3,
  OES = 4,
  NV21 = 5,
  NV12 = 6,
} VideoBufferType;

typedef struct BeautyFaceConfig {
  bool buf_en;                 /* skin smoothing on */
  float buf_val;               /* smoothing strength */
  float shape_val;             /* sharpening amount */
  float reso_val;              /* contrast amount (at most 0.96 is used) */
  const char* res_path;        /* resource root of the host, may be null */
  bool facebuf_en;             /* face-landmark beauty (stored only) */
  float pouch_val;
  float nasolabial_folds_val;
  float eyes_val;
  float teeth_val;
  bool white_en;               /* whitening on */
  float white_val;
  bool rosy_en;                /* rosy tone on */
  float rosy_val;
  bool lut_en;                 /* colour filter on */
  const char* lut_path;        /* PNG lookup table (512x512, 8x8 tiles of 64x64), may be null */
  float lut_val;
} BeautyFaceConfig;

typedef struct VideoFrame {
  int32_t type; /* VideoBufferType */
  int32_t width;
  int32_t height;
  int32_t rotation; /* 0, 90, 180 or 270 */
  uint8_t* data;
  uint8_t* data_y;
  uint8_t* data_u;
  uint8_t* data_v;
  int32_t stride_y;
  int32_t stride_u;
  int32_t stride_v;
  int32_t texture_id;
  uint8_t reserved[4];
  float swap_sign;
} VideoFrame;

typedef void (*BeautyLogCallback)(const char* line);

FENNOBEAUTY_API void* beauty_face_create(void);
/* 1 on success, 0 on failure (null handle or context, or no EGL context could be made). */
FENNOBEAUTY_API int beauty_face_initialize(void* handle, void* shared_egl_context);
FENNOBEAUTY_API void beauty_face_set_beauty_filter_config(void* handle, bool enable, BeautyFaceConfig* config);
/* 1 when the frame was processed; 0 when beautification is off or the frame failed. */
FENNOBEAUTY_API int beauty_face_process_skin_beauty(void* handle, VideoFrame* frame);
/* GL name of the texture published by the last processed frame; 0 when there is none. */
FENNOBEAUTY_API int beauty_face_getoutput_texid(void* handle);
FENNOBEAUTY_API int beauty_face_BTF_setLogCallBack(BeautyLogCallback callback);
FENNOBEAUTY_API void beauty_face_destroy(void* handle);

#ifdef __cplusplus
}
#endif

#endif /* FENNOBEAUTY_BEAUTY_FACE_H */
