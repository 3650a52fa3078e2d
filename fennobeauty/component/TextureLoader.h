#pragma once
// Turns each camera frame into plane textures (or wraps the host's external OES texture) and
// describes them in a GraphicBuffer. Textures are sized to the visible picture; rows are read with
// the caller's strides. A frame of the same type, size, rotation, strides and chroma layout as the
// previous one refills the existing textures in place; anything else recreates them.
#include <vector>

#include "common/Object.h"
#include "component/GraphicBuffer.h"
#include "fennobeauty/beauty_face.h"

namespace FennoBeauty {

class TextureLoader : public Object, public ProtocolEngine {
 public:
  TextureLoader();
  ~TextureLoader() override;

  // The frame's buffer, valid until the next load; null when the frame cannot be uploaded (bad
  // type, size, missing plane or stride too small for a row, texture creation failure).
  GraphicBuffer* load(VideoFrame* frame);
  bool initWithBytes(VideoFrame* frame);
  bool replaceWithBytes(VideoFrame* frame);
  bool loadTextureOES(VideoFrame* frame);
  GraphicBuffer* getGraphicBuffer() { return &mBuffer; }

  // How the chroma of an I420 frame lies in memory.
  enum class ChromaLayout { kPlanar, kInterleavedUV, kInterleavedVU };
  static ChromaLayout chromaLayoutOf(const VideoFrame& frame);

 private:
  // One plane as read from the caller's memory.
  struct PlaneSource {
    const uint8_t* bytes;
    uint32_t width;
    uint32_t height;
    uint32_t stride;
    PixelFormat format;
    uint32_t bytesPerPixel;
  };
  // Fills `planes` for the frame; false when a plane pointer is missing or a stride is too small.
  bool describePlanes(const VideoFrame& frame, std::vector<PlaneSource>& planes, int32_t& sampleType) const;
  // Tightly packed rows of the plane (the caller's own memory when it is already packed).
  const void* packedRows(const PlaneSource& plane);

  struct Geometry {
    int32_t type = 0, width = 0, height = 0, rotation = 0, strideY = 0, strideU = 0, strideV = 0;
    ChromaLayout layout = ChromaLayout::kPlanar;
    bool operator==(const Geometry&) const = default;
  };
  static Geometry geometryOf(const VideoFrame& frame);

  GraphicBuffer mBuffer;
  Geometry mGeometry;
  bool mHasGeometry = false;
  std::vector<uint8_t> mScratch;
};

}  // namespace FennoBeauty
