/*
 * Checks how a uniform unit stores, compares, copies and moves its bytes, and how the records
 * around it behave. A uniform buffer keeps one unit per name and holds its pipeline state weakly.
 * The default sampler, vertex attribute and vertex format values are checked as well. Unit
 * equality looks at the value and the numeric arguments but not at the name.
 */
#include <gtest/gtest.h>

#include "rhi/RHIResources.h"
#include "rhi/UniformUnit.h"

namespace FennoBeauty {
namespace {

TEST(UniformUnit, EqualityIgnoresNames) {
  UniformUnit a("a", 0.5f, 0, 1);
  UniformUnit b("b", 0.5f, 0, 1);
  EXPECT_TRUE(a == b);
  // Changing only the float value, or only the third constructor argument, is enough to make two
  // units unequal.
  UniformUnit c("a", 0.25f, 0, 1);
  EXPECT_FALSE(a == c);
  UniformUnit d("a", 0.5f, 1, 1);
  EXPECT_FALSE(a == d);
}

TEST(UniformUnit, MatrixAndRawForms) {
  Mat4 m = Mat4::createTranslation(1, 2, 3);
  UniformUnit unit("u_mvp", m, 1, 1);
  EXPECT_EQ(unit.type(), kTypeMat4);
  // A single 4x4 float matrix takes 16 * 4 = 64 bytes, and the test expects float 12 to hold the x
  // translation of 1.
  EXPECT_EQ(unit.size(), 64u);
  EXPECT_EQ(unit.count(), 1);
  EXPECT_EQ(reinterpret_cast<const float*>(unit.bytes())[12], 1.0f);
  const int values[] = {1, 2, 3, 4};
  // set replaces name, type and bytes together: four ints give 4 * 4 = 16 bytes, and the last int
  // is read back at index 3.
  unit.set("v", kTypeIVec2Array, values, sizeof values, 4, 2, 1);
  EXPECT_EQ(unit.name(), "v");
  EXPECT_EQ(unit.size(), 16u);
  EXPECT_EQ(reinterpret_cast<const int*>(unit.bytes())[3], 4);
  float two[32] = {};
  two[16] = 7;
  // A count of 2 reads 32 floats, so 2 * 64 = 128 bytes, and float 16 is the first value of the
  // second matrix.
  unit.setMat4("m", two, 2, 0, 1);
  EXPECT_EQ(unit.size(), 128u);
  EXPECT_EQ(reinterpret_cast<const float*>(unit.bytes())[16], 7.0f);
}

TEST(UniformUnit, CopiesAreDeepAndMovesLeaveNoBytes) {
  UniformUnit source("s", 0.75f, 2, 1);
  UniformUnit copy(source);
  // A copy owns its own byte buffer yet still compares equal, and self-assignment must leave that
  // content intact.
  EXPECT_NE(copy.bytes(), source.bytes());
  EXPECT_TRUE(copy == source);
  copy = copy;
  EXPECT_TRUE(copy == source);

  UniformUnit target;
  const unsigned char* bytes = source.bytes();
  // A move hands over the very same byte pointer, while the source keeps its name.
  target = std::move(source);
  EXPECT_EQ(target.bytes(), bytes);
  EXPECT_EQ(target.name(), "s");
  EXPECT_EQ(source.name(), "s");
  EXPECT_EQ(source.bytes(), nullptr);
  EXPECT_EQ(source.size(), 0u);  // a moved-from unit claims no bytes
  UniformUnit again(source);     // copying it must not read the bytes it gave away
  EXPECT_EQ(again.size(), 0u);
}

TEST(RHIUniformBuffer, ReplacesUnitsByName) {
  RHIUniformBuffer buffer;
  buffer.addUnit(UniformUnit("alpha", 0.1f, 0, 1));
  // Adding "alpha" again replaces the earlier unit, so only two names remain and "alpha" holds
  // 0.9.
  buffer.addUnit(UniformUnit("alpha", 0.9f, 0, 1));
  buffer.addUnit(UniformUnit("beta", 0.2f, 1, 1));
  RHIUniformBuffer::UnitMap units = buffer.getUniformUnits();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(*reinterpret_cast<const float*>(units["alpha"].bytes()), 0.9f);
  // Each getUniformUnits call returns fresh copies, so two calls never share byte pointers.
  EXPECT_NE(units["alpha"].bytes(), buffer.getUniformUnits()["alpha"].bytes());
}

struct DummyState : RHIRenderPipelineState {
  bool initWithDescriptor(const RHIRenderPipelineDescriptor&) override { return true; }
};

TEST(RHIUniformBuffer, PipelineLinkIsWeak) {
  RHIUniformBuffer buffer;
  shared_ref<RHIRenderPipelineState> state(new DummyState);
  buffer.setPipelineState(state);
  EXPECT_EQ(buffer.getPipelineState(), state.get());
  // Setting the state takes no reference (the count stays 1), so dropping the only shared_ref
  // makes the buffer report null.
  EXPECT_EQ(state->getReferenceCount(), 1);
  state = nullptr;
  EXPECT_EQ(buffer.getPipelineState(), nullptr);
  buffer.setPipelineState(nullptr);
  EXPECT_EQ(buffer.getPipelineState(), nullptr);
}

TEST(RHIRecords, Defaults) {
  const SamplerDescriptor& sampler = SamplerDescriptor::DEFAULT();
  EXPECT_EQ(sampler.minFilter, kFilterLinear);
  EXPECT_EQ(sampler.magFilter, kFilterLinear);
  EXPECT_EQ(sampler.wrapS, kAddressClampToEdge);
  EXPECT_EQ(sampler.wrapT, kAddressClampToEdge);
  RHIVertexAttribute attribute;
  EXPECT_EQ(attribute.location, -1);
  EXPECT_EQ(attribute.type, kTypeFloat);
  EXPECT_EQ(attribute.size, 0u);
  EXPECT_FALSE(attribute.normalized);
  // The stride starts at 0 whatever attributes are given, and a stride set later survives copying.
  RHIVertexFormat format({attribute, attribute});
  EXPECT_EQ(format.getStride(), 0u);
  format.setStride(20);
  RHIVertexFormat copy(format);
  EXPECT_EQ(copy.getStride(), 20u);
  EXPECT_EQ(copy.getAttributes().size(), 2u);
}

}  // namespace
}  // namespace FennoBeauty
