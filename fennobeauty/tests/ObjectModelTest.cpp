/*
 * Exercises the object model that the render components build on. Class ids are handed out on
 * first request, with Object fixed at 0. isDerivedFrom walks the parents declared through
 * FB_DECLARE_CLASS. shared_ref keeps an intrusive count on Ref and destroys the object as soon as
 * that count reaches zero. A component's owner link is weak and does not hold its node alive.
 */
#include <gtest/gtest.h>

#include "Scene.h"
#include "component/RenderComponent.h"

namespace FennoBeauty {
namespace {

// Stand-ins for steps of the render chain, declared as the chain declares them.
class TestAdBeautyBase : public SpriteComponent {
  // The parent named here is what isDerivedFrom walks through, as the cases in
  // IsDerivedFromFollowsDeclaredParents check level by level.
  FB_DECLARE_CLASS(TestAdBeautyBase, SpriteComponent)
 public:
  void draw(shared_ref<RHIRenderTarget>, const Mat4&) override {}
};
// Declares no draw of its own, so it gives a second level of declared ancestry below
// SpriteComponent.
class TestNasolabial : public TestAdBeautyBase {
  FB_DECLARE_CLASS(TestNasolabial, TestAdBeautyBase)
};
class TestFilter : public SpriteComponent {
  FB_DECLARE_CLASS(TestFilter, SpriteComponent)
 public:
  void draw(shared_ref<RHIRenderTarget>, const Mat4&) override {}
};
// In this file, FreshA and FreshB ids are requested only in the first test, so they are handed out
// there one after the other.
class FreshA : public Object {
  FB_DECLARE_CLASS(FreshA, Object)
};
class FreshB : public Object {
  FB_DECLARE_CLASS(FreshB, Object)
};

// Destruction bumps an external counter, so a test can see exactly when the last reference
// released the object.
struct Counted : Ref {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  int* deaths_;
};

TEST(ObjectModel, ClassIdsAreHandedOutOnFirstUseAndKept) {
  const uint32_t a = FreshA::getClassIdStatic();
  const uint32_t b = FreshB::getClassIdStatic();
  EXPECT_GE(a, 1u);
  // FreshB's id is requested right after FreshA's, so it is the next number handed out.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(FreshA::getClassIdStatic(), a);
  EXPECT_EQ(Object::getClassIdStatic(), 0u);
  FreshA object;
  EXPECT_EQ(object.getClassId(), a);
  EXPECT_STREQ(object.getClassName(), "FreshA");
  EXPECT_EQ(object.getRTTI()->parent, Object::getRTTIStatic());
}

TEST(ObjectModel, IsDerivedFromFollowsDeclaredParents) {
  TestNasolabial nasolabial;
  TestFilter filter;
  struct Case {
    const Object* object;
    uint32_t classId;
    bool expected;
  } cases[] = {
      {&nasolabial, TestAdBeautyBase::getClassIdStatic(), true},
      {&nasolabial, SpriteComponent::getClassIdStatic(), true},
      {&nasolabial, RenderComponent::getClassIdStatic(), true},
      {&nasolabial, Component::getClassIdStatic(), true},
      {&nasolabial, Object::getClassIdStatic(), true},
      {&filter, SpriteComponent::getClassIdStatic(), true},
      {&filter, TestAdBeautyBase::getClassIdStatic(), false},
      {&filter, TestNasolabial::getClassIdStatic(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->isDerivedFrom(c.classId), c.expected) << c.object->getClassName() << " " << c.classId;
    // The static overload takes a pointer; the next check shows it answers false for null.
    EXPECT_EQ(Object::isDerivedFrom(c.object, c.classId), c.expected);
  }
  EXPECT_FALSE(Object::isDerivedFrom(nullptr, 0));
  EXPECT_STREQ(filter.getClassName(), "TestFilter");
  // Nodes have no declaration of their own and answer as Object.
  Node node(0);
  EXPECT_STREQ(node.getClassName(), "Object");
  EXPECT_EQ(node.getClassId(), 0u);
}

TEST(ObjectModel, SharedRefCountsAndDestroysAtOnce) {
  int deaths = 0;
  Counted* raw = new Counted(&deaths);
  // A bare Ref starts at zero; only shared_ref instances raise the count.
  EXPECT_EQ(raw->getReferenceCount(), 0);
  {
    shared_ref<Counted> first(raw);
    EXPECT_EQ(raw->getReferenceCount(), 1);
    shared_ref<Counted> second = first;
    EXPECT_EQ(raw->getReferenceCount(), 2);
    second = first;  // the same object: no change
    EXPECT_EQ(raw->getReferenceCount(), 2);
    // Self-assignment must leave the count at 2; dropping it to zero in between would destroy the
    // object here.
    second = second;
    EXPECT_EQ(raw->getReferenceCount(), 2);
    // A move hands the reference over without touching the count and leaves the source empty.
    shared_ref<Counted> moved = std::move(second);
    EXPECT_EQ(raw->getReferenceCount(), 2);
    EXPECT_FALSE(second);
    moved = nullptr;
    EXPECT_EQ(raw->getReferenceCount(), 1);
    EXPECT_EQ(deaths, 0);
    // Releasing the last reference destroys at once; leaving the scope later does not destroy
    // again.
    first = nullptr;
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(ObjectModel, CopiedRefGetsItsOwnCount) {
  int deaths = 0;
  shared_ref<Counted> a(new Counted(&deaths));
  // Copy-constructing from *a gives the new object its own count of 1 and its own weak block, not
  // a's.
  shared_ref<Counted> b(new Counted(*a));
  EXPECT_EQ(a->getReferenceCount(), 1);
  EXPECT_EQ(b->getReferenceCount(), 1);
  EXPECT_NE(a->getWeakBlock(), b->getWeakBlock());
}

TEST(ObjectModel, ComponentOwnerIsWeak) {
  shared_ref<TestFilter> component(new TestFilter);
  {
    shared_ref<Node> node(new Node(7));
    node->setRenderComponent(component);
    EXPECT_EQ(component->getOwner(), node.get());
    EXPECT_EQ(node->getReferenceCount(), 1);  // the owner link does not count
  }
  // The owner link did not count, so the node died at the end of the scope and the weak link now
  // reads null.
  EXPECT_EQ(component->getOwner(), nullptr);

  shared_ref<Node> first(new Node(1));
  shared_ref<Node> second(new Node(2));
  component->setOwner(first);
  // A second setOwner replaces the first, so dropping the first node leaves the owner unchanged.
  component->setOwner(second);
  first = nullptr;
  EXPECT_EQ(component->getOwner(), second.get());
  component->setOwner(shared_ref<Node>());
  EXPECT_EQ(component->getOwner(), nullptr);
}

TEST(ObjectModel, ComponentDefaults) {
  TestFilter component;
  EXPECT_EQ(component.getOrder(), 0);
  EXPECT_TRUE(component.isEnabled());
  component.setEnable(false);
  component.setOrder(4);
  EXPECT_FALSE(component.isEnabled());
  EXPECT_EQ(component.getOrder(), 4);
  // Made with a plain constructor rather than through the engine's make_ref, the component has no
  // engine.
  EXPECT_EQ(component.getEngine(), nullptr);
}

}  // namespace
}  // namespace FennoBeauty
