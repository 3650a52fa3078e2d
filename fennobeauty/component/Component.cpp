/*
 * Binds a component to its owning node through a weak link, so the node may be destroyed first.
 */
#include "component/Component.h"

#include "Scene.h"

namespace FennoBeauty {

void Component::setOwner(const shared_ref<Node>& node) { setOwner(node.get()); }

void Component::setOwner(const Node* node) { mOwner.set(node); }

Node* Component::getOwner() const { return static_cast<Node*>(mOwner.get()); }

}  // namespace FennoBeauty
