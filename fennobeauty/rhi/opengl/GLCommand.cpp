/*
 * Carries the RHI command model onto immediate GL calls: a queue hands out command buffers, a
 * buffer hands out render encoders, and each encoder call changes GL state at once. The usual
 * order is setRenderPipelineState, which makes the program current and stores the state, then
 * vertex data or buffers, textures and uniforms, then draws, and finally endEncoding to reset the
 * bindings. Uniform upload depends on the stored pipeline state; without it, setUniformBuffer and
 * setUniform log and do nothing. The pass descriptor's framebuffer is bound when a color target is
 * attached and stays bound until unBind.
 */
#include "rhi/opengl/GLCommand.h"

#include "Logging.h"
#include "rhi/opengl/GLBuffer.h"
#include "rhi/opengl/GLDevice.h"
#include "rhi/opengl/GLTexture2D.h"
#include "rhi/opengl/GLTypes.h"

namespace FennoBeauty {

// Each call makes a new command buffer; nothing is pooled.
shared_ref<RHICommandBuffer> GLCommandQueue::commandBuffer() {
  return shared_ref<RHICommandBuffer>(new GLCommandBuffer(mDevice));
}

shared_ref<RHIRenderCommandEncoder> GLCommandBuffer::renderCommandEncoder(const RHIRenderPassDescriptor& pass) {
  shared_ref<RHIRenderCommandEncoder> encoder(new GLRenderCommandEncoder(mDevice));
  // On failure the encoder is released and the caller gets null.
  if (!encoder->initWithDescriptor(pass)) {
    FB_LOGE("[%p] GLCommandBuffer::renderCommandEncoder init failed ", static_cast<void*>(this));
    return nullptr;
  }
  return encoder;
}

// glFlush only submits the queued GL work; waitUntilCompleted's glFinish blocks until that work
// has executed.
void GLCommandBuffer::waitUntilScheduled() { glFlush(); }

void GLCommandBuffer::waitUntilCompleted() { glFinish(); }

GLRenderPassDescriptor::GLRenderPassDescriptor(GLDevice* device) : mDevice(device) {
  glGenFramebuffers(1, &mFramebuffer);
  CheckGLError("fb::init");
  FB_LOGI("[%p] GLRenderPassDescriptor fbo value: %d  ", static_cast<void*>(this), mFramebuffer);
}

GLRenderPassDescriptor::~GLRenderPassDescriptor() {
  if (mFramebuffer) glDeleteFramebuffers(1, &mFramebuffer);
}

void GLRenderPassDescriptor::setColorAttach(ColorAttachAttribute& attribute) {
  // Holding the texture keeps it alive while it is attached to the framebuffer.
  mColorTexture = attribute.target ? attribute.target->getTargetTexture2D() : nullptr;
  glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  CheckGLError("rt-begin-bfb");
  // A target without a texture leaves nothing attached: the framebuffer is then incomplete and
  // drawing does not reach any texture.
  auto* texture = static_cast<GLTexture2D*>(mColorTexture.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture ? texture->getTarget() : GL_TEXTURE_2D,
                         texture ? texture->getGLHandle() : 0, 0);
  CheckGLError("glcheck fb fbt2d");
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // An incomplete framebuffer is only logged, and the pass continues.
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    FB_LOGE("GL FrameBuffer error  %d %s %s ", static_cast<int>(status), "GL_F_C FB FT2D 1", glEnumName(status));
  }
  // With a loadAction of 1, the attachment is cleared to (1, 0, 0, 1) before drawing.
  if (attribute.loadAction == 1) {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

// Returns drawing to framebuffer 0, the default framebuffer.
void GLRenderPassDescriptor::unBind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void GLRenderCommandEncoder::endEncoding() {
  // The vertex array is unbound first, so the element buffer unbind that follows does not change
  // the element buffer recorded in it.
  if (mDevice->supportVAO()) {
    glBindVertexArray(0);
    CheckGLError("sm-bvao");
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  CheckGLError("sm-bb");
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  CheckGLError("sm-bb");
  glUseProgram(0);
  CheckGLError("sm-glup");
  // Clearing the device's current program stops later attribute setup from using the locations of
  // a program that is no longer in use.
  mDevice->SetCurrentProgram(nullptr);
  if (mDevice->isSeparateShaderObjectsAvailable()) {
    glBindProgramPipeline(0);
    CheckGLError("sm-bppl");
  }
}

void GLRenderCommandEncoder::setViewport(const Viewport& v) {
  glViewport(v.x, v.y, v.width, v.height);
  CheckGLError("sm-vp");
  mViewportSet = true;
}

void GLRenderCommandEncoder::setCullMode(const CullMode& mode) {
  // mCullMode caches the last mode set through this encoder and starts at kCullNone. Going from
  // none to back enables culling and sets the face; back to front only changes the face; front to
  // none disables culling.
  if (mode == mCullMode) return;
  if (mode != kCullNone) {
    if (mCullMode == kCullNone) {
      glEnable(GL_CULL_FACE);
      CheckGLError("rence setcullmode enab");
    }
    glCullFace(GLTypes::Map(mode));
    CheckGLError("rence setcullmode glDisable");
  } else {
    glDisable(GL_CULL_FACE);
    CheckGLError("rence setcullmode Dis");
  }
  mCullMode = mode;
}

void GLRenderCommandEncoder::setFrontFacingWinding(const Winding& winding) {
  glFrontFace(GLTypes::Map(winding));
  CheckGLError("rence frontface");
}

void GLRenderCommandEncoder::setBlendFunc(const BlendFunc& func) {
  if (!func.isOff()) {
    glEnable(GL_BLEND);
    CheckGLError("rence blendfun enab");
    glBlendFunc(GLTypes::Map(func.source), GLTypes::Map(func.destination));
    CheckGLError("rence blendfun");
  } else {
    glDisable(GL_BLEND);
    CheckGLError("rence blendfun dis");
  }
  // Stored after the GL calls, which run on every call even when the function has not changed.
  mBlendFunc = func;
}

void GLRenderCommandEncoder::setVertexBuffer(const shared_ref<RHIVertexBuffer>& buffer) {
  // A null buffer is ignored.
  if (buffer) static_cast<GLVertexBuffer*>(buffer.get())->bindVertexBuffer();
}

void GLRenderCommandEncoder::drawPrimitives(PrimitiveType type, uint32_t start, uint32_t count) {
  glDrawArrays(GLTypes::Map(type), static_cast<GLint>(start), static_cast<GLsizei>(count));
  CheckGLError("drawPri");
}

// When an element buffer is bound, GL reads indices as a byte offset into that buffer.
void GLRenderCommandEncoder::drawElements(PrimitiveType type, int count, IndexType indexType, const void* indices) {
  glDrawElements(GLTypes::Map(type), count, GLTypes::Map(indexType), indices);
  CheckGLError("drawEle");
}

void GLRenderCommandEncoder::setLineWidth(uint16_t width) {
  glLineWidth(static_cast<float>(width));
  CheckGLError("setlinewid");
}

void GLRenderCommandEncoder::setRenderPipelineState(const shared_ref<RHIRenderPipelineState>& state) {
  // The base call stores the state that setUniform and setUniformBuffer read later, even when that
  // state is null.
  RHIRenderCommandEncoder::setRenderPipelineState(state);
  if (!state) return;
  shared_ref<GLProgram>& program = static_cast<GLRenderPipelineState*>(state.get())->GetShaderProgram();
  if (program) program->use();
}

void GLRenderCommandEncoder::setVertexData(const shared_ref<RHIVertexData>& data) {
  if (data) static_cast<GLVertexData*>(data.get())->Bind();
}

void GLRenderCommandEncoder::setUniformBuffer(const shared_ref<RHIUniformBuffer>& buffer) {
  if (!buffer) return;
  for (const auto& [name, unit] : buffer->units()) {
    // Without a pipeline state, the whole buffer is skipped at the first unit after one log line.
    if (!mPipelineState) {
      FB_LOGE("[%p]GLRenderCommandEncoder::setUniformBuffer Pipeline is null", static_cast<void*>(this));
      return;
    }
    // The map key is passed as the uniform name, and count is the unit's element count, not its
    // byte size.
    setUniform(name.c_str(), unit.type(), unit.bytes(), unit.count());
  }
}

void GLRenderCommandEncoder::setFragmentTexture(const shared_ref<RHITexture2D>& texture, uint32_t unit) {
  if (texture) static_cast<GLTexture2D*>(texture.get())->active(static_cast<uint16_t>(unit));
}

void GLRenderCommandEncoder::setUniform(const char* name, DataType type, const void* bytes, int count) {
  void* self = this;
  if (!mPipelineState) {
    FB_LOGE("[%p] GLRenderCommandEncoder::setUniform pipeline cannot be null ", self);
    return;
  }
  shared_ref<GLProgram> program = static_cast<GLRenderPipelineState*>(mPipelineState.get())->GetShaderProgram();
  if (!program) return;
  const Uniform* uniform = program->getUniform(name);
  // A missing program, uniform or value returns quietly, without a log line.
  if (!uniform) return;
  // An unspecified type is taken from the type the program reports for that uniform.
  if (type == kTypeUnspecified) type = GLTypes::UnmapDataType(uniform->type);
  if (type < 1 || type > 26) {
    FB_LOGE("[%p] GLRenderCommandEncoder::setUniform unknown type ", self);
    return;
  }
  if (!bytes) return;
  // The same bytes are read as ints or as floats, depending on the type case.
  const auto* i = static_cast<const int*>(bytes);
  const auto* f = static_cast<const float*>(bytes);
  switch (type) {
    case kTypeByte: case kTypeUByte: case kTypeShort: case kTypeUShort: case kTypeInt: case kTypeUInt:
    case kTypeIntLike: program->setUniformWith1i(name, i[0]); break;
    case kTypeHalfFloat: case kTypeFloat: case kTypeFloatLike: program->setUniformWith1f(name, f[0]); break;
    case kTypeIntArray: program->setUniformWith1iv(name, i, count); break;
    // For array types count is the number of scalars: a kTypeVec2Array with count 6 uploads 3
    // vectors, and integer division drops any remainder.
    case kTypeIVec2Array: program->setUniformWith2iv(name, i, count / 2); break;
    case kTypeIVec3Array: program->setUniformWith3iv(name, i, count / 3); break;
    case kTypeIVec4Array: program->setUniformWith4iv(name, i, count / 4); break;
    case kTypeFloatArray: program->setUniformWith1fv(name, f, count); break;
    case kTypeVec2Array: program->setUniformWith2fv(name, f, count / 2); break;
    case kTypeVec3Array: program->setUniformWith3fv(name, f, count / 3); break;
    case kTypeVec4Array: program->setUniformWith4fv(name, f, count / 4); break;
    case kTypeIVec2: program->setUniformWith2i(name, i[0], i[1]); break;
    case kTypeIVec3: program->setUniformWith3i(name, i[0], i[1], i[2]); break;
    case kTypeIVec4: program->setUniformWith4i(name, i[0], i[1], i[2], i[3]); break;
    case kTypeVec2: program->setUniformWith2f(name, f[0], f[1]); break;
    case kTypeVec3: program->setUniformWith3f(name, f[0], f[1], f[2]); break;
    case kTypeVec4: program->setUniformWith4f(name, f[0], f[1], f[2], f[3]); break;
    // Matrix cases upload exactly one matrix and ignore count.
    case kTypeMat3: program->setUniformWithMatrix3fv(name, f, 1); break;
    case kTypeMat4: program->setUniformWithMatrix4fv(name, f, 1); break;
    default: break;
  }
}

}  // namespace FennoBeauty
