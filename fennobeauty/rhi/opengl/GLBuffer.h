#pragma once
// GL buffers, vertex buffers with their vertex arrays, and the vertex data of a draw.
#include "rhi/RHIResources.h"
#include "rhi/opengl/GLHeaders.h"

namespace FennoBeauty {

class GLDevice;

class GLBuffer : public RHIBuffer {
 public:
  GLBuffer(GLDevice* device, GLenum target) : mDevice(device), mTarget(target) {}
  ~GLBuffer() override;
  bool initWithBytes(const void* bytes, int size, BufferUsage usage) override;
  bool replaceRegionWithBytes(const void* bytes, int size, BufferUsage usage) override;
  void bind();
  GLuint getGLHandle() const { return mName; }
  GLenum getTarget() const { return mTarget; }

 private:
  GLDevice* mDevice;
  GLenum mTarget;
  GLuint mName = 0;
};

class GLVertexArrayObject : public Ref {
 public:
  GLVertexArrayObject();
  ~GLVertexArrayObject() override;
  GLuint getGLHandler() const { return mName; }

 private:
  GLuint mName = 0;
};

class GLVertexBuffer : public RHIVertexBuffer {
 public:
  explicit GLVertexBuffer(GLDevice* device) : mDevice(device) {}
  ~GLVertexBuffer() override;
  bool initWithDescriptor(const RHIVertexBufferDescriptor& desc) override;
  const RHIVertexBufferDescriptor& getBufferDescriptor() override { return mDescriptor; }
  void replaceRegionWithBytes(const void* bytes, int size, BufferUsage usage, int which) override;
  void bindAttributes();
  void bindVertexBuffer();

 private:
  GLuint mVertexArray = 0;
  GLuint mVertexBuffer = 0;
  GLuint mIndexBuffer = 0;
  RHIVertexBufferDescriptor mDescriptor;
  GLDevice* mDevice;
};

class GLVertexData : public RHIVertexData {
 public:
  explicit GLVertexData(GLDevice* device) : mDevice(device) {}
  // Binds the vertex array; the attribute pointers are set on the first bind with the program
  // current at that moment.
  void Bind();
  void bindVertexFormat();

 private:
  shared_ref<GLVertexArrayObject> mVertexArray;
  GLDevice* mDevice;
};

}  // namespace FennoBeauty
