/*
 * Each UniformUnit owns a private heap copy of its value bytes. Every constructor, setter and copy
 * assignment makes that copy through assign, while the move assignment takes over the source's
 * buffer and leaves the source empty. RHIUniformBuffer keeps its units in a map keyed by name, so
 * adding a unit whose name is already present overwrites the old one. The buffer holds its
 * pipeline state only through a WeakLink.
 */
#include "rhi/UniformUnit.h"

#include <cstring>

#include "rhi/RHIResources.h"

namespace FennoBeauty {

UniformUnit::UniformUnit(const std::string& name, const Mat4& m, int index, UniformType kind) {
  // Copies the matrix storage m.m as a single element, with count 1.
  assign(name, kTypeMat4, m.m, sizeof m.m, 1, index, kind);
}

UniformUnit::UniformUnit(const std::string& name, float v, int index, UniformType kind) {
  setFloat(name, v, index, kind);
}

UniformUnit::UniformUnit(const std::string& name, DataType type, const void* bytes, int size, int count, int index,
                         UniformType kind) {
  set(name, type, bytes, size, count, index, kind);
}

// Members start from their defaults, with mBytes null, so assign has nothing to free before it
// copies.
UniformUnit::UniformUnit(const UniformUnit& other) { *this = other; }

UniformUnit& UniformUnit::operator=(const UniformUnit& other) {
  if (this != &other) {
    assign(other.mName, other.mType, other.mBytes, other.mSize, other.mCount, other.mIndex, other.mKind);
  }
  return *this;
}

UniformUnit& UniformUnit::operator=(UniformUnit&& other) noexcept {
  if (this == &other) return *this;
  delete[] mBytes;
  // The name is copied rather than moved, so the source keeps its name.
  mName = other.mName;
  mType = other.mType;
  mSize = other.mSize;
  mCount = other.mCount;
  mIndex = other.mIndex;
  mKind = other.mKind;
  mBytes = other.mBytes;
  // The source keeps its name but no longer owns bytes, so its size must say so too.
  other.mBytes = nullptr;
  other.mSize = 0;
  return *this;
}

UniformUnit::~UniformUnit() { delete[] mBytes; }

void UniformUnit::setMat4(const std::string& name, const float* values, int count, int index, UniformType kind) {
  // Each 4x4 float matrix takes 64 bytes, so a count of 2 reads 128 bytes from values.
  assign(name, kTypeMat4, values, static_cast<uint32_t>(count) * 64u, count, index, kind);
}

void UniformUnit::setFloat(const std::string& name, float v, int index, UniformType kind) {
  assign(name, kTypeFloat, &v, sizeof v, 1, index, kind);
}

void UniformUnit::set(const std::string& name, DataType type, const void* bytes, int size, int count, int index,
                      UniformType kind) {
  assign(name, type, bytes, static_cast<uint32_t>(size), count, index, kind);
}

void UniformUnit::assign(const std::string& name, DataType type, const void* bytes, uint32_t size, int count,
                         int index, UniformType kind) {
  unsigned char* copy = nullptr;
  // A null pointer or a zero size stores no bytes and a size of 0, whatever count says.
  if (bytes && size) {
    copy = new unsigned char[size];
    std::memcpy(copy, bytes, size);
  }
  // The old bytes are freed only after the copy is made, so passing this unit's own bytes() back
  // in still works.
  delete[] mBytes;
  mBytes = copy;
  mSize = copy ? size : 0;
  mName = name;
  mType = type;
  mCount = count;
  mIndex = index;
  mKind = kind;
}

bool UniformUnit::operator==(const UniformUnit& other) const {
  if (mSize != other.mSize || mCount != other.mCount || mType != other.mType || mIndex != other.mIndex ||
      mKind != other.mKind) {
    return false;
  }
  // Two units with no bytes are equal once the other fields match; otherwise the first mSize bytes
  // are compared.
  return mSize == 0 || std::memcmp(mBytes, other.mBytes, mSize) == 0;
}

// Assigning into the map entry copies the unit's bytes, so the caller keeps its own unit.
void RHIUniformBuffer::addUnit(const UniformUnit& unit) { mUnits[unit.name()] = unit; }

void RHIUniformBuffer::setPipelineState(const shared_ref<RHIRenderPipelineState>& state) {
  mPipelineState.set(state.get());
}

RHIRenderPipelineState* RHIUniformBuffer::getPipelineState() const {
  return static_cast<RHIRenderPipelineState*>(mPipelineState.get());
}

}  // namespace FennoBeauty
