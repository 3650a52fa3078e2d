/*
 * Uploads a camera frame's planes as textures through the engine's device, or wraps a texture
 * handle the host already owns for OES frames, and keeps the result in the one GraphicBuffer that
 * load returns. describePlanes turns a frame into per-plane sources (pointer, size, stride,
 * format) and packedRows drops row padding where needed. initWithBytes creates the textures and
 * replaceWithBytes refills them. load picks between those two by comparing the frame's Geometry
 * with the one stored after the last successful creation; an OES frame or a failed creation clears
 * that record, so the next byte frame builds new textures.
 */
#include "component/TextureLoader.h"

#include <cstring>

#include "Engine.h"
#include "Logging.h"
#include "rhi/opengl/GLHeaders.h"

namespace FennoBeauty {

namespace {

// Frames larger than this on either side are refused before any size arithmetic.
constexpr int32_t kMaxSide = 16384;

// A stride of 0 means tightly packed rows of rowBytes; describePlanes rejects negative strides
// before this matters.
uint32_t effectiveStride(int32_t stride, uint32_t rowBytes) {
  return stride > 0 ? static_cast<uint32_t>(stride) : rowBytes;
}

}  // namespace

TextureLoader::TextureLoader() { FB_LOGI("[%p] TextureLoader::TextureLoader create", static_cast<void*>(this)); }

TextureLoader::~TextureLoader() { FB_LOGI("[%p] TextureLoader destroy", static_cast<void*>(this)); }

TextureLoader::ChromaLayout TextureLoader::chromaLayoutOf(const VideoFrame& frame) {
  if (frame.type != I420 || !frame.data_u || !frame.data_v || frame.stride_u != frame.stride_v) {
    return ChromaLayout::kPlanar;
  }
  // Adjacent plane addresses alone do not make pairs: a tight frame with one chroma sample has its
  // V byte right after its U byte too. Pairs need rows of two bytes per sample; with stride 0
  // (tight rows) separate planes of more than one sample could not start one byte apart.
  const int64_t chromaWidth = (static_cast<int64_t>(frame.width) + 1) / 2;
  const int64_t chromaHeight = (static_cast<int64_t>(frame.height) + 1) / 2;
  // Example: 640 × 480 gives 320 × 240 chroma samples; stride_u 640 (two bytes per sample) with
  // data_v one past data_u reads as UV pairs, while stride_u 320 stays planar.
  const bool pairRows =
      frame.stride_u == 0 ? chromaWidth * chromaHeight > 1 : frame.stride_u >= 2 * chromaWidth;
  if (!pairRows) return ChromaLayout::kPlanar;
  if (frame.data_v == frame.data_u + 1) return ChromaLayout::kInterleavedUV;
  if (frame.data_u == frame.data_v + 1) return ChromaLayout::kInterleavedVU;
  return ChromaLayout::kPlanar;
}

TextureLoader::Geometry TextureLoader::geometryOf(const VideoFrame& frame) {
  return Geometry{frame.type,     frame.width,    frame.height,   frame.rotation,
                  frame.stride_y, frame.stride_u, frame.stride_v, chromaLayoutOf(frame)};
}

bool TextureLoader::describePlanes(const VideoFrame& frame, std::vector<PlaneSource>& planes,
                                   int32_t& sampleType) const {
  planes.clear();
  sampleType = frame.type;
  const auto width = static_cast<uint32_t>(frame.width);
  const auto height = static_cast<uint32_t>(frame.height);
  const uint32_t chromaWidth = (width + 1) / 2;
  const uint32_t chromaHeight = (height + 1) / 2;
  // Each plane needs bytes and a stride covering one row: for NV12 at width 641 the chroma plane
  // has 321 pairs, 642 row bytes, so stride_u must be 0 or at least 642.
  auto add = [&](const uint8_t* bytes, uint32_t w, uint32_t h, int32_t stride, PixelFormat format, uint32_t bpp) {
    const uint32_t rowBytes = w * bpp;
    if (!bytes || stride < 0 || effectiveStride(stride, rowBytes) < rowBytes) return false;
    planes.push_back(PlaneSource{bytes, w, h, effectiveStride(stride, rowBytes), format, bpp});
    return true;
  };
  switch (frame.type) {
    case I420: {
      if (!add(frame.data_y, width, height, frame.stride_y, kPixelFormatR8, 1)) return false;
      const ChromaLayout layout = chromaLayoutOf(frame);
      if (layout == ChromaLayout::kPlanar) {
        return add(frame.data_u, chromaWidth, chromaHeight, frame.stride_u, kPixelFormatR8, 1) &&
               add(frame.data_v, chromaWidth, chromaHeight, frame.stride_v, kPixelFormatR8, 1);
      }
      // Interleaved I420 chroma is uploaded as one two-channel plane starting at whichever pointer
      // comes first, and the sample type becomes NV12 or NV21 so sampling follows the pair order.
      sampleType = layout == ChromaLayout::kInterleavedUV ? NV12 : NV21;
      const uint8_t* first = layout == ChromaLayout::kInterleavedUV ? frame.data_u : frame.data_v;
      return add(first, chromaWidth, chromaHeight, frame.stride_u, kPixelFormatLA88, 2);
    }
    case NV12:
    case NV21:
      return add(frame.data_y, width, height, frame.stride_y, kPixelFormatL8, 1) &&
             add(frame.data_u, chromaWidth, chromaHeight, frame.stride_u, kPixelFormatLA88, 2);
    case BGRA:
      return add(frame.data, width, height, frame.stride_y, kPixelFormatRGBA8888, 4);
    default:
      return false;
  }
}

const void* TextureLoader::packedRows(const PlaneSource& plane) {
  const size_t rowBytes = static_cast<size_t>(plane.width) * plane.bytesPerPixel;
  // Rows that are already packed are uploaded straight from the caller's memory with no copy.
  if (plane.stride == rowBytes) return plane.bytes;
  // Padded rows are copied into mScratch, e.g. width 100 with stride 128 copies 100 bytes from
  // each 128-byte row; the pointer holds only until the next call, so each upload uses it at once.
  mScratch.resize(rowBytes * plane.height);
  for (uint32_t row = 0; row < plane.height; ++row) {
    std::memcpy(mScratch.data() + row * rowBytes, plane.bytes + static_cast<size_t>(row) * plane.stride, rowBytes);
  }
  return mScratch.data();
}

GraphicBuffer* TextureLoader::load(VideoFrame* frame) {
  if (!frame) return nullptr;
  // OES frames skip the byte path entirely; loadTextureOES does its own size checks.
  if (frame->type == OES) return loadTextureOES(frame) ? &mBuffer : nullptr;
  if (frame->width < 1 || frame->height < 1 || frame->width > kMaxSide || frame->height > kMaxSide) return nullptr;
  // With both sides already at least 1, this refuses exactly the 1 × 1 frame.
  if (frame->width <= 1 && frame->height <= 1) return nullptr;
  const Geometry geometry = geometryOf(*frame);
  // Equal geometry means equal plane sizes and formats, so the existing textures can be refilled
  // in place.
  if (mHasGeometry && geometry == mGeometry && !mBuffer.planes.empty()) {
    return replaceWithBytes(frame) ? &mBuffer : nullptr;
  }
  mBuffer.planes.clear();
  // The record is cleared before creation so that a failure part-way forces a fresh creation on
  // the next frame.
  mHasGeometry = false;
  if (!initWithBytes(frame)) return nullptr;
  mGeometry = geometry;
  mHasGeometry = true;
  mBuffer.width = frame->width;
  mBuffer.height = frame->height;
  mBuffer.type = frame->type;
  mBuffer.rotation = frame->rotation;
  mBuffer.textureMatrix = Mat4();
  mBuffer.cropRect = Rect(0, 0, 1, 1);
  return &mBuffer;
}

bool TextureLoader::initWithBytes(VideoFrame* frame) {
  void* self = this;
  std::vector<PlaneSource> planes;
  int32_t sampleType = 0;
  if (!describePlanes(*frame, planes, sampleType)) {
    if (frame->type == I420 || frame->type == NV12 || frame->type == NV21 || frame->type == BGRA) {
      FB_LOGE("[%p] error initWithBytes frame planes missing or strides too small (type %d)", self, frame->type);
    } else {
      FB_LOGE("[%p] error VideoFrame video type not supported by format %d ", self, frame->type);
    }
    return false;
  }
  if (!mEngine || !mEngine->getDevice()) return false;
  // Log names follow the plane index, so the pair plane of an interleaved frame is reported as
  // data_u.
  static const char* const kPlaneNames[] = {"data_y", "data_u", "data_v"};
  for (uint32_t index = 0; index < planes.size(); ++index) {
    const PlaneSource& plane = planes[index];
    const RHITextureDescriptor desc{plane.format, plane.width, plane.height, 0, 1};
    shared_ref<RHITexture2D> texture = mEngine->getDevice()->newTexture2DWithBytes(desc, packedRows(plane), 0);
    if (!texture || !texture->isValid()) {
      FB_LOGE("[%p] error initWithBytes newTexture2DWithBytes failed in %s", self, kPlaneNames[index]);
      return false;
    }
    mBuffer.planes[index] = texture;
  }
  mBuffer.sampleType = sampleType;
  return true;
}

bool TextureLoader::replaceWithBytes(VideoFrame* frame) {
  std::vector<PlaneSource> planes;
  int32_t sampleType = 0;
  if (!describePlanes(*frame, planes, sampleType)) return false;
  for (uint32_t index = 0; index < planes.size(); ++index) {
    shared_ref<RHITexture2D>& texture = mBuffer.planes[index];
    // Refilling needs one existing texture per described plane; each plane's whole available
    // region is replaced.
    if (!texture) return false;
    texture->replaceRegionWithBytes(texture->getAvailableRegion(), packedRows(planes[index]), 0);
  }
  return true;
}

bool TextureLoader::loadTextureOES(VideoFrame* frame) {
  mBuffer.planes.clear();
  // Clearing the geometry record makes the next byte frame recreate its textures instead of
  // refilling the wrapped handle.
  mHasGeometry = false;
  if (frame->texture_id <= 0 || frame->width < 1 || frame->height < 1 || frame->width > kMaxSide ||
      frame->height > kMaxSide || !mEngine || !mEngine->getDevice()) {
    FB_LOGE("[%p] create oes texture failed by texture id %d ", static_cast<void*>(this), frame->texture_id);
    return false;
  }
  // Quarter-turn rotations swap the sides: a 1280 × 720 frame at 90 becomes a 720 × 1280 buffer.
  const bool swap = frame->rotation == 90 || frame->rotation == 270;
  mBuffer.width = swap ? frame->height : frame->width;
  mBuffer.height = swap ? frame->width : frame->height;
  mBuffer.rotation = frame->rotation;
  mBuffer.type = OES;
  mBuffer.sampleType = OES;
  mBuffer.cropRect = Rect(0, 0, 1, 1);
  mBuffer.textureMatrix = Mat4();
  const SSize size{static_cast<uint32_t>(mBuffer.width), static_cast<uint32_t>(mBuffer.height), 0};
  shared_ref<RHITexture2D> texture = mEngine->getDevice()->newTexture2DWithHandle(
      static_cast<uint32_t>(frame->texture_id), GL_TEXTURE_EXTERNAL_OES, size);
  if (!texture) {
    FB_LOGE("[%p] create oes texture failed by texture id %d ", static_cast<void*>(this), frame->texture_id);
    return false;
  }
  mBuffer.planes[0] = texture;
  return true;
}

}  // namespace FennoBeauty
