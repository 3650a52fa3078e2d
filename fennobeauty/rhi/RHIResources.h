/*
 * Textures, render targets, buffers and pipeline states are pure interfaces made by RHIDevice,
 * while RHIVertexFormat and RHIVertexData are concrete holders: a format lists attributes and a
 * stride, and vertex data gathers buffers and a format for a draw.
 */
#pragma once
// GPU resources of the rendering interface: textures, render targets, buffers, vertex data and
// pipeline states. The OpenGL ES classes in rhi/opengl/ implement them.
#include <vector>

#include "common/Ref.h"
#include "rhi/RHITypes.h"

namespace FennoBeauty {

// Forward declaration only; initWithImage and RHIDevice::newTexture2DWithImage take it by pointer.
class Image;

class RHITexture2D : public Ref {
 public:
  virtual bool initWithDescriptor(const RHITextureDescriptor& desc) = 0;
  virtual bool initWithImage(Image* image) = 0;
  virtual bool initWithHandle(uint32_t handle, uint32_t target, SSize size) = 0;
  virtual void replaceWithHandler(uint32_t handle) = 0;
  virtual bool isValid() = 0;
  virtual bool initWithBytes(const RHITextureDescriptor& desc, const void* bytes, int rowStride) = 0;
  virtual void replaceRegionWithBytes(const Region& region, const void* bytes, int rowStride) = 0;
  virtual void release() = 0;
  virtual void bindSampler(const SamplerDescriptor& sampler, bool bindFirst) = 0;
  virtual void setAvailableRegion(const Region& region) = 0;
  virtual Region getAvailableRegion() = 0;
  virtual void setDescriptor(const RHITextureDescriptor& desc) = 0;
  virtual const RHITextureDescriptor& getDescriptor() = 0;
  virtual void getBytes(void* out, Region region, PixelFormat format) = 0;
  // Both outputs are written through references rather than returned.
  virtual void getTexID(int& id, void*& extra) = 0;
  virtual void saveTexture2PNG(const char* path) = 0;
  virtual shared_ref<RHITexture2D> getCopyTex() = 0;
  virtual void Copy2Tex(shared_ref<RHITexture2D> texture) = 0;
};

class RHIRenderTarget : public Ref {
 public:
  virtual void setTargetTexture2D(const shared_ref<RHITexture2D>& texture) = 0;
  virtual shared_ref<RHITexture2D> getTargetTexture2D() = 0;
  virtual void resize(uint32_t width, uint32_t height) = 0;
};

class RHIBuffer : public Ref {
 public:
  virtual bool initWithBytes(const void* bytes, int size, BufferUsage usage) = 0;
  virtual bool replaceRegionWithBytes(const void* bytes, int size, BufferUsage usage) = 0;
};

class RHIVertexFormat : public Ref {
 public:
  RHIVertexFormat() = default;
  explicit RHIVertexFormat(const std::vector<RHIVertexAttribute>& attributes) : mAttributes(attributes) {}
  // The copy constructor copies the Ref base too, but assignment below copies only attributes and
  // stride and leaves the target's Ref part as it was.
  RHIVertexFormat(const RHIVertexFormat& other) : Ref(other), mAttributes(other.mAttributes), mStride(other.mStride) {}
  RHIVertexFormat& operator=(const RHIVertexFormat& other) {
    mAttributes = other.mAttributes;
    mStride = other.mStride;
    return *this;
  }

  std::vector<RHIVertexAttribute>& getAttributes() { return mAttributes; }
  const std::vector<RHIVertexAttribute>& getAttributes() const { return mAttributes; }
  // Does not touch mStride: the stride is stored, not computed from the attributes, so callers set
  // both.
  void setAttributes(const std::vector<RHIVertexAttribute>& attributes) { mAttributes = attributes; }
  uint32_t getStride() const { return mStride; }
  void setStride(uint32_t stride) { mStride = stride; }

 private:
  std::vector<RHIVertexAttribute> mAttributes;
  uint32_t mStride = 0;
};

struct RHIVertexBufferDescriptor {
  RHIVertexFormat format;
  uint8_t code = 8;
  // Plain pointers with byte counts; the descriptor has no destructor and does not free the bytes.
  const void* vertexBytes = nullptr;
  uint32_t vertexByteCount = 0;
  // Vertex and index data each have their own usage, both defaulting to static draw.
  BufferUsage vertexUsage = kStaticDraw;
  const void* indexBytes = nullptr;
  uint32_t indexByteCount = 0;
  BufferUsage indexUsage = kStaticDraw;
};

class RHIVertexBuffer : public Ref {
 public:
  virtual bool initWithDescriptor(const RHIVertexBufferDescriptor& desc) = 0;
  virtual const RHIVertexBufferDescriptor& getBufferDescriptor() = 0;
  virtual void replaceRegionWithBytes(const void* bytes, int size, BufferUsage usage, int which) = 0;
};

// The geometry of one draw: up to four vertex sources, an index source and the attribute format.
class RHIVertexData : public Ref {
 public:
  // Bounds the slot argument of setVertexBuffer and getVertexSource.
  static constexpr uint32_t kMaxSources = 4;
  struct VertexSource {
    shared_ref<RHIBuffer> buffer;
    uint32_t stride = 0;
    uint32_t second = 0;
  };
  struct IndexSource {
    shared_ref<RHIBuffer> buffer;
    IndexType type = kIndexUShort;
    uint32_t count = 0;
  };

  // slot indexes mSources directly with no check, so it must be below kMaxSources; setting a slot
  // again replaces its previous source.
  void setVertexBuffer(uint32_t slot, const shared_ref<RHIBuffer>& buffer, uint32_t stride, uint32_t second = 0) {
    mSources[slot] = VertexSource{buffer, stride, second};
  }
  VertexSource& getVertexSource(uint32_t slot) { return mSources[slot]; }
  void setVertexFormat(const shared_ref<RHIVertexFormat>& format) { mFormat = format; }
  // Returns a copy of the reference, so the caller shares the format rather than getting its own.
  shared_ref<RHIVertexFormat> getFormat() const { return mFormat; }
  // Until this is called, count is 0 and type is unsigned short.
  void setIndexBuffer(const shared_ref<RHIBuffer>& buffer, IndexType type, uint32_t count) {
    mIndex = IndexSource{buffer, type, count};
  }
  IndexSource& getIndexSource() { return mIndex; }

 private:
  VertexSource mSources[kMaxSources];
  IndexSource mIndex;
  shared_ref<RHIVertexFormat> mFormat;
};

class RHIRenderPipelineState : public Ref {
 public:
  virtual bool initWithDescriptor(const RHIRenderPipelineDescriptor& desc) = 0;
};

class RHIDepthStencilState : public Ref {};

}  // namespace FennoBeauty
