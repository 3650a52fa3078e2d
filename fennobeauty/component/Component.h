#pragma once
// Base of every render step: an ordered, switchable object bound to the engine, with a weak
// reference to the node that owns it.
#include "common/Object.h"

namespace FennoBeauty {

class Node;

class Component : public Object, public ProtocolEngine {
  FB_DECLARE_CLASS(Component, Object)

 public:
  Component() = default;
  ~Component() override = default;

  virtual void update(float /*deltaTime*/) {}
  virtual void setEnable(bool enable) { mEnable = enable; }
  virtual bool isEnabled() const { return mEnable; }

  int getOrder() const { return mOrder; }
  void setOrder(int order) { mOrder = order; }
  void setOwner(const shared_ref<Node>& node);
  void setOwner(const Node* node);
  // The owning node, or null when there is none or it has been destroyed.
  Node* getOwner() const;

 private:
  int32_t mOrder = 0;
  bool mEnable = true;
  WeakLink mOwner;
};

}  // namespace FennoBeauty
