/*
 * Wraps GL buffer objects, vertex arrays and attribute setup for two vertex paths. GLVertexBuffer
 * owns one vertex buffer and an optional index buffer, both described by a descriptor;
 * GLVertexData points its attributes at separate GLBuffer sources. Attribute locations come from
 * the program the device reports as current, and GLVertexBuffer falls back to the descriptor's
 * location when there is none. With vertex array support, the attribute pointers and element
 * buffer are recorded once into a vertex array and later binds only restore it. Without it, the
 * attributes are set up again on every bind, using the program current at that moment.
 */
#include "rhi/opengl/GLBuffer.h"

#include "Logging.h"
#include "rhi/opengl/GLDevice.h"
#include "rhi/opengl/GLTypes.h"

namespace FennoBeauty {

GLBuffer::~GLBuffer() {
  if (mName) {
    glDeleteBuffers(1, &mName);
    CheckGLError("bf dtor");
  }
}

// Returns true whatever GL reports, and errors only reach CheckGLError. The buffer is left bound
// on mTarget.
bool GLBuffer::initWithBytes(const void* bytes, int size, BufferUsage usage) {
  glGenBuffers(1, &mName);
  CheckGLError("bf::iwb bf bind");
  bind();
  glBufferData(mTarget, size, bytes, GLTypes::Map(usage));
  CheckGLError("bf::iwb af bind");
  return true;
}

// Does nothing on a buffer that was never initialized. glBufferData reallocates the whole store,
// so size may differ from the first upload.
bool GLBuffer::replaceRegionWithBytes(const void* bytes, int size, BufferUsage usage) {
  if (!mName) return true;
  bind();
  glBufferData(mTarget, size, bytes, GLTypes::Map(usage));
  CheckGLError("bf::rrwb");
  return true;
}

void GLBuffer::bind() {
  glBindBuffer(mTarget, mName);
  CheckGLError("sm-bb");
}

GLVertexArrayObject::GLVertexArrayObject() {
  glGenVertexArrays(1, &mName);
  CheckGLError("vao-ctor");
}

GLVertexArrayObject::~GLVertexArrayObject() {
  if (mName) glDeleteVertexArrays(1, &mName);
}

// A handle is nonzero only if it was generated, so only the objects actually created are deleted.
GLVertexBuffer::~GLVertexBuffer() {
  if (mVertexArray) glDeleteVertexArrays(1, &mVertexArray);
  if (mVertexBuffer) glDeleteBuffers(1, &mVertexBuffer);
  if (mIndexBuffer) glDeleteBuffers(1, &mIndexBuffer);
}

bool GLVertexBuffer::initWithDescriptor(const RHIVertexBufferDescriptor& desc) {
  mDescriptor.format = desc.format;
  mDescriptor.code = desc.code;
  mDescriptor.vertexBytes = desc.vertexBytes;
  mDescriptor.vertexByteCount = desc.vertexByteCount;
  mDescriptor.vertexUsage = desc.vertexUsage;
  mDescriptor.indexBytes = desc.indexBytes;
  mDescriptor.indexByteCount = desc.indexByteCount;
  mDescriptor.indexUsage = desc.indexUsage;
  // Binding the vertex array first makes the following attribute pointers and element buffer
  // binding part of its state, so bindVertexBuffer can restore them all with one bind.
  const bool vao = mDevice->isVertexArrayObjectAvailable();
  if (vao) {
    glGenVertexArrays(1, &mVertexArray);
    CheckGLError("b-ini-gva");
    glBindVertexArray(mVertexArray);
    CheckGLError("sm-bvao");
  }
  // A zero vertex byte count creates no vertex buffer and, with a vertex array, sets no attribute
  // pointers.
  if (desc.vertexByteCount) {
    glGenBuffers(1, &mVertexBuffer);
    CheckGLError("b-ini-gb");
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    CheckGLError("sm-bb");
    glBufferData(GL_ARRAY_BUFFER, desc.vertexByteCount, desc.vertexBytes, GLTypes::Map(desc.vertexUsage));
    CheckGLError("b-ini-bd");
    // Without a vertex array, bindVertexBuffer sets the attributes instead, on every bind.
    if (vao) bindAttributes();
  }
  if (desc.indexByteCount) {
    glGenBuffers(1, &mIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    CheckGLError("sm-bb");
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, desc.indexByteCount, desc.indexBytes, GLTypes::Map(desc.indexUsage));
  }
  return true;
}

void GLVertexBuffer::bindAttributes() {
  GLProgram* program = mDevice->GetCurrentProgram();
  for (const RHIVertexAttribute& attribute : mDescriptor.format.getAttributes()) {
    GLint location = attribute.location;
    if (program) {
      // The program's reflected location overrides the descriptor's; an attribute the program does
      // not report keeps the descriptor location.
      if (const VertexAttrib* found = program->getVertexAttrib(attribute.name)) location = found->location;
    }
    // A negative location cannot be enabled, so the attribute is skipped.
    if (location < 0) continue;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    CheckGLError("vb-bab-enab");
    // A nonzero divisor advances the attribute per instance rather than per vertex.
    if (attribute.divisor) {
      glVertexAttribDivisor(static_cast<GLuint>(location), attribute.divisor);
      CheckGLError("vb-bab-vad");
    }
    // All attributes share the format's stride. With a buffer bound, the pointer argument is the
    // attribute's byte offset within one vertex.
    glVertexAttribPointer(static_cast<GLuint>(location), static_cast<GLint>(attribute.size),
                          GLTypes::Map(attribute.type), attribute.normalized, static_cast<GLsizei>(mDescriptor.format.getStride()),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
    CheckGLError("vb-bab-vap");
  }
}

void GLVertexBuffer::bindVertexBuffer() {
  if (mDevice->isVertexArrayObjectAvailable()) {
    glBindVertexArray(mVertexArray);
    CheckGLError("sm-bvao");
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    CheckGLError("sm-bb");
    bindAttributes();
  }
  if (mIndexBuffer) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    CheckGLError("sm-bb");
  }
}

void GLVertexBuffer::replaceRegionWithBytes(const void* bytes, int size, BufferUsage usage, int which) {
  // A which of 1 selects the index buffer, and any other value selects the vertex buffer. A buffer
  // that was never created is left alone.
  const bool index = which == 1;
  const GLuint name = index ? mIndexBuffer : mVertexBuffer;
  if (!name) return;
  const GLenum target = index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
  glBindBuffer(target, name);
  glBufferData(target, size, bytes, GLTypes::Map(usage));
  CheckGLError(index ? "vb-bd-1" : "vb-bd-2");
}

void GLVertexData::Bind() {
  if (mDevice->supportVAO()) {
    // After the first bind the vertex array already holds the attribute pointers. Later binds
    // return here and ignore any change of program or format.
    if (mVertexArray) {
      glBindVertexArray(mVertexArray->getGLHandler());
      CheckGLError("sm-bvao");
      return;
    }
    mVertexArray = shared_ref<GLVertexArrayObject>(new GLVertexArrayObject);
    glBindVertexArray(mVertexArray->getGLHandler());
    CheckGLError("sm-bvao");
  }
  // Reached on the first bind when vertex arrays are supported, and on every bind when they are
  // not.
  bindVertexFormat();
}

void GLVertexData::bindVertexFormat() {
  shared_ref<RHIVertexFormat> format = getFormat();
  if (format) {
    GLProgram* program = mDevice->GetCurrentProgram();
    for (RHIVertexAttribute& attribute : format->getAttributes()) {
      if (program) {
        // Writes the program's location back into the format's attribute, so later binds keep it
        // even when no program is current.
        if (const VertexAttrib* found = program->getVertexAttrib(attribute.name)) {
          attribute.location = found->location;
        } else {
          FB_LOGE("[%p] error GLVertexData getVertexAttrib return null", static_cast<void*>(this));
        }
      }
      // The modulo keeps any slot number inside the source table; for example, slot kMaxSources +
      // 1 maps to source 1.
      VertexSource& source = getVertexSource(attribute.bufferSlot % kMaxSources);
      // An attribute without a buffer or a location cannot be pointed anywhere.
      if (!source.buffer || attribute.location < 0) continue;
      // Each source buffer is bound just before its pointer call, because glVertexAttribPointer
      // reads the buffer bound at that moment. Attributes may come from different sources, each
      // with its own stride.
      static_cast<GLBuffer*>(source.buffer.get())->bind();
      glEnableVertexAttribArray(static_cast<GLuint>(attribute.location));
      CheckGLError("vd-bvf-enab");
      if (attribute.divisor) {
        glVertexAttribDivisor(static_cast<GLuint>(attribute.location), attribute.divisor);
        CheckGLError("vd-bvf-vad");
      }
      glVertexAttribPointer(static_cast<GLuint>(attribute.location), static_cast<GLint>(attribute.size),
                            GLTypes::Map(attribute.type), attribute.normalized, static_cast<GLsizei>(source.stride),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
      CheckGLError("vd-bvf-vap");
    }
  }
  IndexSource& index = getIndexSource();
  // Bound last so that, with a vertex array bound, the element buffer becomes part of it.
  if (index.buffer) static_cast<GLBuffer*>(index.buffer.get())->bind();
}

}  // namespace FennoBeauty
