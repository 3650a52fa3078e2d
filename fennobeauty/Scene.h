#pragma once
// The scene graph: nodes with a local transform, keyed input nodes rendered into fresh textures,
// an optional render component and ordered children. The scene is the root.
#include <map>
#include <string>
#include <vector>

#include "common/Object.h"
#include "math/Transform.h"
#include "component/RenderComponent.h"
#include "rhi/RHIResources.h"

namespace FennoBeauty {


class Node : public Object, public ProtocolEngine {
 public:
  explicit Node(uint32_t id) : mId(id) {}
  ~Node() override;

  uint32_t getID() const { return mId; }
  bool operator==(const Node& other) const { return mId == other.mId; }
  void setVisibility(bool visible) { mVisible = visible; }
  bool visible() const { return mVisible; }
  void setZOrder(int z) { mZOrder = z; }
  int getZOrder() const { return mZOrder; }
  void setName(const std::string& name) { mName = name; }
  const std::string& getName() const { return mName; }
  Transform& getTransform() { return mTransform; }

  void addChild(shared_ref<Node> child);
  void removeChild(shared_ref<Node> child);
  void removeChildByName(const std::string& name);
  shared_ref<Node> getChildByName(const std::string& name) const;
  void removeAllChildren();
  const std::vector<shared_ref<Node>>& getChildren() const { return mChildren; }
  void addInput(shared_ref<Node> input, int key);
  void setRenderComponent(const shared_ref<SpriteComponent>& component);
  shared_ref<SpriteComponent>& getRenderComponent() { return mRenderComponent; }

  virtual void update(long deltaTime);
  virtual void draw(shared_ref<RHIRenderTarget> target, const Mat4& parentMatrix);

 protected:
  uint32_t mId;
  Transform mTransform;
  int32_t mZOrder = 0;
  std::map<int32_t, shared_ref<Node>> mInputs;
  std::vector<shared_ref<Node>> mChildren;
  shared_ref<SpriteComponent> mRenderComponent;
  std::string mName;
  bool mVisible = true;
};

class Scene : public Node {
 public:
  explicit Scene(uint32_t id) : Node(id) {}
  // Draws the tree with the identity matrix; the render components draw into their own targets.
  void render();
  void draw(shared_ref<RHIRenderTarget> target, const Mat4& matrix) override;
};

}  // namespace FennoBeauty
