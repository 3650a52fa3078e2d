#pragma once
// Named uniform values with deep-copied bytes, and the buffer that collects them for one draw.
#include <string>
#include <unordered_map>

#include "common/Ref.h"
#include "math/Mat4.h"
#include "rhi/RHITypes.h"

namespace FennoBeauty {

class RHIRenderPipelineState;

class UniformUnit {
 public:
  UniformUnit() = default;
  UniformUnit(const std::string& name, const Mat4& m, int index, UniformType kind);
  UniformUnit(const std::string& name, float v, int index, UniformType kind);
  UniformUnit(const std::string& name, DataType type, const void* bytes, int size, int count, int index,
              UniformType kind);
  UniformUnit(const UniformUnit& other);
  UniformUnit& operator=(const UniformUnit& other);
  UniformUnit& operator=(UniformUnit&& other) noexcept;
  ~UniformUnit();

  void setMat4(const std::string& name, const float* values, int count, int index, UniformType kind);
  void setFloat(const std::string& name, float v, int index, UniformType kind);
  void set(const std::string& name, DataType type, const void* bytes, int size, int count, int index,
           UniformType kind);

  // Equal when everything but the name matches.
  bool operator==(const UniformUnit& other) const;

  const std::string& name() const { return mName; }
  DataType type() const { return mType; }
  const unsigned char* bytes() const { return mBytes; }
  uint32_t size() const { return mSize; }
  int32_t count() const { return mCount; }
  int32_t index() const { return mIndex; }
  UniformType kind() const { return mKind; }

 private:
  void assign(const std::string& name, DataType type, const void* bytes, uint32_t size, int count, int index,
              UniformType kind);

  std::string mName;
  DataType mType = kTypeUnspecified;
  unsigned char* mBytes = nullptr;
  uint32_t mSize = 0;
  int32_t mCount = 0;
  int32_t mIndex = 0;
  UniformType mKind = 0;
};

class RHIUniformBuffer : public Ref {
 public:
  using UnitMap = std::unordered_map<std::string, UniformUnit>;

  RHIUniformBuffer() { mUnits.max_load_factor(1.0f); }
  // Stores a copy, replacing a unit of the same name.
  virtual void addUnit(const UniformUnit& unit);
  virtual UnitMap getUniformUnits() const { return mUnits; }
  // The stored units without a copy, for applying them to a pass (valid until the next addUnit).
  const UnitMap& units() const { return mUnits; }
  // Records which pipeline the uniforms were made for (weakly).
  virtual void setPipelineState(const shared_ref<RHIRenderPipelineState>& state);
  RHIRenderPipelineState* getPipelineState() const;

 private:
  WeakLink mPipelineState;
  UnitMap mUnits;
};

}  // namespace FennoBeauty
