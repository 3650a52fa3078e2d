// The exported C functions of libFennoBeauty. No exception leaves them: each body is guarded and a
// failure is reported as the function's failure value.
#include <new>

#include "GpuBeautyFace.h"
#include "Logging.h"
#include "fennobeauty/beauty_face.h"

using FennoBeauty::GpuBeautyFace;

// Compilation stops if the layout of either struct moves, since the host reads and writes them by
// these byte offsets.
static_assert(sizeof(BeautyFaceConfig) == 80 && offsetof(BeautyFaceConfig, res_path) == 16 &&
                  offsetof(BeautyFaceConfig, white_en) == 44 && offsetof(BeautyFaceConfig, lut_path) == 64 &&
                  offsetof(BeautyFaceConfig, lut_val) == 72,
              "BeautyFaceConfig layout is shared with the host");
static_assert(sizeof(VideoFrame) == 72 && offsetof(VideoFrame, data) == 16 && offsetof(VideoFrame, stride_y) == 48 &&
                  offsetof(VideoFrame, texture_id) == 60 && offsetof(VideoFrame, swap_sign) == 68,
              "VideoFrame layout is shared with the host");

extern "C" {

// nothrow new gives null when memory runs out, and an exception from the constructor also ends in
// null.
void* beauty_face_create(void) {
  try {
    auto* face = new (std::nothrow) GpuBeautyFace;
    FB_LOGI("Create FennoBeauty Beauty sdk version %s ", GpuBeautyFace::kVersion);
    return face;
  } catch (...) {
    return nullptr;
  }
}

// Returns 1 only when the engine and its context were set up, and 0 for a null handle or any
// failure.
int beauty_face_initialize(void* handle, void* shared_egl_context) {
  if (!handle) return 0;
  try {
    return static_cast<GpuBeautyFace*>(handle)->Initialize(shared_egl_context);
  } catch (...) {
    return 0;
  }
}

// The config is copied, paths included, so the caller may free it after the call.
void beauty_face_set_beauty_filter_config(void* handle, bool enable, BeautyFaceConfig* config) {
  if (!handle || !config) return;
  try {
    static_cast<GpuBeautyFace*>(handle)->SetBeautyFilterConfig(enable, *config);
  } catch (...) {
  }
}

// Returns 1 when the frame was processed, and 0 when the filter is disabled, not initialised or
// failing.
int beauty_face_process_skin_beauty(void* handle, VideoFrame* frame) {
  if (!handle || !frame) return 0;
  try {
    return static_cast<GpuBeautyFace*>(handle)->ProcessSkinBeauty(frame);
  } catch (...) {
    return 0;
  }
}

// 0 when the last frame left no output texture, which is always the case for I420 frames.
int beauty_face_getoutput_texid(void* handle) {
  if (!handle) return 0;
  try {
    return static_cast<GpuBeautyFace*>(handle)->getOutputTexId();
  } catch (...) {
    return 0;
  }
}

int beauty_face_BTF_setLogCallBack(BeautyLogCallback callback) {
  try {
    // Logging is initialised before the callback is set, and -1 reports an exception.
    FennoBeauty::Logging::Init();
    return FennoBeauty::Logging::SetLogCallback(callback);
  } catch (...) {
    return -1;
  }
}

void beauty_face_destroy(void* handle) {
  if (!handle) return;
  try {
    // The destructor releases the GL objects and joins the face worker thread, after which the
    // handle must not be used.
    delete static_cast<GpuBeautyFace*>(handle);
  } catch (...) {
  }
}

}  // extern "C"
