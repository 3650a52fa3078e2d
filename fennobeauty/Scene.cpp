/*
 * Node keeps its children in insertion order and its inputs in a map keyed by texture slot. Update
 * and draw walk the tree depth-first, each node before its children. Before a node's render
 * component draws, each input is drawn into a new window-sized texture, which is then bound to the
 * component at the input's key.
 */
#include "Scene.h"

#include <algorithm>

#include "Engine.h"
#include "component/RenderComponent.h"

namespace FennoBeauty {

Node::~Node() = default;

void Node::addChild(shared_ref<Node> child) { mChildren.push_back(std::move(child)); }

// Matches by pointer identity, not by id, and removes only the first match.
void Node::removeChild(shared_ref<Node> child) {
  auto it = std::find_if(mChildren.begin(), mChildren.end(),
                         [&](const shared_ref<Node>& c) { return c.get() == child.get(); });
  if (it != mChildren.end()) mChildren.erase(it);
}

void Node::removeChildByName(const std::string& name) {
  auto it = std::find_if(mChildren.begin(), mChildren.end(),
                         [&](const shared_ref<Node>& c) { return c && c->getName() == name; });
  if (it != mChildren.end()) mChildren.erase(it);
}

shared_ref<Node> Node::getChildByName(const std::string& name) const {
  for (const shared_ref<Node>& child : mChildren) {
    if (child && child->getName() == name) return child;
  }
  return nullptr;
}

void Node::removeAllChildren() {
  while (!mChildren.empty()) mChildren.pop_back();
}

// A null input is ignored; a second input with the same key replaces the first.
void Node::addInput(shared_ref<Node> input, int key) {
  if (!input) return;
  mInputs[key] = std::move(input);
}

void Node::setRenderComponent(const shared_ref<SpriteComponent>& component) {
  mRenderComponent = component;
  if (mRenderComponent) mRenderComponent->setOwner(this);
}

void Node::update(long deltaTime) {
  if (mRenderComponent) mRenderComponent->update(static_cast<float>(deltaTime));
  for (const shared_ref<Node>& child : mChildren) child->update(deltaTime);
}

void Node::draw(shared_ref<RHIRenderTarget> target, const Mat4& parentMatrix) {
  const Mat4 world = Mat4::multiply(parentMatrix, mTransform.getMat4());
  // Keys run in ascending order. A missing engine, device or component, or a texture or target
  // that cannot be made, ends this node's draw, so neither its component nor its children draw.
  for (auto& [key, input] : mInputs) {
    if (!mEngine || !mEngine->getDevice() || !mRenderComponent) return;
    shared_ref<RHIDevice>& device = mEngine->getDevice();
    shared_ref<RHITexture2D> texture = device->newTexture2DWithDescriptor(
        RHITextureDescriptor{kPixelFormatRGBA8888, mEngine->getWindowWidth(), mEngine->getWindowHeight(), 1, 3});
    shared_ref<RHIRenderTarget> inputTarget = texture ? device->newRenderTargetWithTexture(texture) : nullptr;
    if (!inputTarget) return;
    input->draw(inputTarget, parentMatrix);
    mRenderComponent->setTexture(texture, static_cast<uint8_t>(key));
  }
  if (mRenderComponent) mRenderComponent->draw(target, parentMatrix);
  // Children get the combined matrix, while the inputs and the node's own component get the
  // parent's matrix.
  for (const shared_ref<Node>& child : mChildren) child->draw(target, world);
}

void Scene::render() { draw(nullptr, Mat4()); }

void Scene::draw(shared_ref<RHIRenderTarget> target, const Mat4& matrix) {
  const Mat4 sceneMatrix = Mat4::multiply(matrix, mTransform.getMat4(0, 0));
  Node::draw(target, sceneMatrix);
}

}  // namespace FennoBeauty
