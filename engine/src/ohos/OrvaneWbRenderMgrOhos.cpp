/*
 * Keeps every registry map behind the one mutex_ and hands out shared pointers, so callers use
 * views, nodes and renders after the lock is released. Any object whose last reference is taken
 * out of a map is destroyed outside the lock. Whiteboard views are registered by the create calls
 * and leave through dispose, onViewSurface or releaseRender; renders enter through keepRender or
 * bindRender and leave only through releaseRender. A view entry records the raw pointer of its
 * bound render and whether its surface is gone, and the view is dropped once both say it is
 * unused. The three node maps share helpers that look up, add once and erase under the lock.
 */
#include "ohos/OrvaneWbRenderMgrOhos.h"

#include "arkui/native_interface.h"
#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbLabelXComponentView.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneUiThread.h"

// Fetched once per registry; when the query fails, nodeApi_ stays null and every create*Node
// returns null without touching its map.
OrvaneWbRenderMgrOhos::OrvaneWbRenderMgrOhos()
    : nodeApi_(static_cast<ArkUI_NativeNodeAPI_1*>(
          OH_ArkUI_QueryModuleInterfaceByName(ARKUI_NATIVE_NODE, "ArkUI_NativeNodeAPI_1"))) {}

namespace {

// Returns a copy of the stored pointer taken under the lock, so the node stays alive for the
// caller even if it is erased right after.
template <class Node>
std::shared_ptr<Node> findNode(std::mutex& mutex, std::unordered_map<std::string, std::shared_ptr<Node>>& nodes,
                               const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : it->second;
}

// Registers a node made by `make` unless one is registered under id; returns the registered one.
template <class Node, class Make>
std::shared_ptr<Node> addNode(std::mutex& mutex, std::unordered_map<std::string, std::shared_ptr<Node>>& nodes,
                              const std::string& id, Make make, bool& added) {
    added = false;
    // make() runs with the mutex released. When two callers race, both may build a node, but
    // try_emplace keeps only the first; the loser's node is dropped and added is false for it.
    if (auto existing = findNode(mutex, nodes, id)) return existing;
    std::shared_ptr<Node> node = make();
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, inserted] = nodes.try_emplace(id, node);
    added = inserted;
    return it->second;
}

template <class Node>
bool eraseNode(std::mutex& mutex, std::unordered_map<std::string, std::shared_ptr<Node>>& nodes,
               const std::string& id) {
    std::shared_ptr<Node> dropped;  // let go of with the mutex released
    // Declared after dropped, so the lock is destroyed first and the erased node's destructor runs
    // unlocked.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = nodes.find(id);
    if (it == nodes.end()) return false;
    dropped = std::move(it->second);
    nodes.erase(it);
    return true;
}

}  // namespace

// The function-local static is set up once even under concurrent first calls; each call returns
// another reference to the same registry.
std::shared_ptr<OrvaneWbRenderMgrOhos> OrvaneWbRenderMgrOhos::instance() {
    // Never destroyed: a teardown still running while the process exits unbinds its renders here.
    static const auto* registry = new std::shared_ptr<OrvaneWbRenderMgrOhos>(std::make_shared<OrvaneWbRenderMgrOhos>());
    return *registry;
}

std::shared_ptr<COrvaneWbXComponentView> OrvaneWbRenderMgrOhos::createXComponentView(const std::string& id) {
    if (auto existing = getXComponentView(id)) return existing;
    auto view = std::make_shared<COrvaneWbXComponentView>();
    // initialize runs before the lock is taken; if another caller registered id meanwhile, its
    // view is returned and this one is simply dropped.
    view->initialize(id);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto [it, added] = views_.try_emplace(id, ViewEntry{view});
        if (!added) return it->second.view;  // registered meanwhile: the first one stays
    }
    ORVANE_LOG_THIS(LS_INFO) << "createXComponentView success " << id;
    return view;
}

std::shared_ptr<COrvaneWbLabelXComponentView> OrvaneWbRenderMgrOhos::createLabelXComponentView(const std::string& id) {
    if (auto existing = getLabelXComponentView(id)) return existing;
    auto view = std::make_shared<COrvaneWbLabelXComponentView>();
    view->initialize(id);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto [it, added] = labelViews_.try_emplace(id, view);
        if (!added) return it->second;
    }
    ORVANE_LOG_THIS(LS_INFO) << "createLabelXComponentView success " << id;
    return view;
}

std::shared_ptr<COrvaneWbXComponentView> OrvaneWbRenderMgrOhos::getXComponentView(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.view;
}

std::shared_ptr<COrvaneWbLabelXComponentView> OrvaneWbRenderMgrOhos::getLabelXComponentView(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = labelViews_.find(id);
    return it == labelViews_.end() ? nullptr : it->second;
}

void OrvaneWbRenderMgrOhos::disposeXComponentView(const std::string& id) {
    std::shared_ptr<COrvaneWbXComponentView> dropped;  // destroyed with the mutex released
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Drops the entry even when a render is bound; a later releaseRender then finds no view
        // for that render and returns none.
        auto it = views_.find(id);
        if (it == views_.end()) return;
        dropped = std::move(it->second.view);
        views_.erase(it);
    }
    ORVANE_LOG_THIS(LS_INFO) << "disposeXComponentView success " << id;
}

void OrvaneWbRenderMgrOhos::disposeLabelXComponentView(const std::string& id) {
    std::shared_ptr<COrvaneWbLabelXComponentView> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = labelViews_.find(id);
        if (it == labelViews_.end()) return;
        dropped = std::move(it->second);
        labelViews_.erase(it);
    }
    ORVANE_LOG_THIS(LS_INFO) << "disposeLabelXComponentView success " << id;
}

bool OrvaneWbRenderMgrOhos::onViewSurface(const std::string& id, bool live) {
    std::shared_ptr<COrvaneWbXComponentView> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = views_.find(id);
        if (it == views_.end()) return false;
        // With live false and a render bound, this sets surfaceLost and returns false, leaving
        // releaseRender to drop the view. With live true it clears the flag, so a later release
        // keeps the view.
        it->second.surfaceLost = !live;
        if (live || it->second.bound != nullptr) return false;
        dropped = std::move(it->second.view);
        views_.erase(it);
    }
    ORVANE_LOG_THIS(LS_INFO) << "disposeXComponentView success " << id;
    return true;
}

std::shared_ptr<COrvaneWbXComponentView> OrvaneWbRenderMgrOhos::bindRender(
    const std::string& id, const std::shared_ptr<COrvaneWbRenderOhos>& render) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = views_.find(id);
    if (it == views_.end()) return nullptr;
    // Overwrites any earlier binding, so releasing the older render later finds no view bound to
    // it and leaves this view in place.
    it->second.bound = render.get();
    renders_[render.get()] = render;
    return it->second.view;
}

OrvaneWbRenderMgrOhos::Released OrvaneWbRenderMgrOhos::releaseRender(IOrvaneWbRender* render) {
    Released released;
    // Keeps the id for logging after the lock is released.
    std::string dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto owned = renders_.find(render);
        if (owned == renders_.end()) return released;
        // Moving the reference out means the render is destroyed in the caller once Released and
        // any running calls let go, not under the mutex.
        released.render = std::move(owned->second);
        renders_.erase(owned);
        // Stops at the first view whose recorded binding is this render.
        for (auto it = views_.begin(); it != views_.end(); ++it) {
            if (it->second.bound != released.render.get()) continue;
            released.view = it->second.view;
            it->second.bound = nullptr;
            if (it->second.surfaceLost) {
                dropped = it->first;
                // released.view still holds the view, so erasing its entry does not destroy it
                // here.
                views_.erase(it);
            }
            break;
        }
    }
    if (!dropped.empty()) ORVANE_LOG_THIS(LS_INFO) << "disposeXComponentView success " << dropped;
    return released;
}

std::shared_ptr<OrvaneArkUIWbNode> OrvaneWbRenderMgrOhos::createWbNode(const std::string& id) {
    if (nodeApi_ == nullptr) return nullptr;
    bool added = false;
    auto node = addNode(mutex_, wbNodes_, id, [this] { return orvane::ui::makeUiOwned<OrvaneArkUIWbNode>(nodeApi_); },
                        added);
    if (added) ORVANE_LOG_THIS(LS_INFO) << "createWbNode success " << id;
    return node;
}

std::shared_ptr<OrvaneArkUIXComponentNode> OrvaneWbRenderMgrOhos::createXComponentNode(const std::string& id) {
    if (nodeApi_ == nullptr) return nullptr;
    bool added = false;
    auto node = addNode(
        mutex_, xcomponentNodes_, id,
        [this, &id] { return orvane::ui::makeUiOwned<OrvaneArkUIXComponentNode>(nodeApi_, id); }, added);
    if (added) ORVANE_LOG_THIS(LS_INFO) << "createXComponentNode success " << id;
    return node;
}

std::shared_ptr<OrvaneArkUILabelNode> OrvaneWbRenderMgrOhos::createLabelNode(const std::string& id) {
    if (nodeApi_ == nullptr) return nullptr;
    bool added = false;
    auto node = addNode(
        mutex_, labelNodes_, id, [this] { return orvane::ui::makeUiOwned<OrvaneArkUILabelNode>(nodeApi_); }, added);
    if (added) ORVANE_LOG_THIS(LS_INFO) << "createLabelNode success " << id;
    return node;
}

std::shared_ptr<OrvaneArkUIWbNode> OrvaneWbRenderMgrOhos::getWbNode(const std::string& id) {
    return findNode(mutex_, wbNodes_, id);
}

std::shared_ptr<OrvaneArkUIXComponentNode> OrvaneWbRenderMgrOhos::getXComponentNode(const std::string& id) {
    return findNode(mutex_, xcomponentNodes_, id);
}

std::shared_ptr<OrvaneArkUILabelNode> OrvaneWbRenderMgrOhos::getLabelNode(const std::string& id) {
    return findNode(mutex_, labelNodes_, id);
}

void OrvaneWbRenderMgrOhos::disposeWbNode(const std::string& id) {
    // Logs only when an entry was actually removed; disposing an unknown id does nothing.
    if (eraseNode(mutex_, wbNodes_, id)) ORVANE_LOG_THIS(LS_INFO) << "disposeWbNode success. " << id;
}

void OrvaneWbRenderMgrOhos::disposeXComponentNode(const std::string& id) {
    if (eraseNode(mutex_, xcomponentNodes_, id)) ORVANE_LOG_THIS(LS_INFO) << "disposeXComponentNode success. " << id;
}

void OrvaneWbRenderMgrOhos::disposeLabelNode(const std::string& id) {
    if (eraseNode(mutex_, labelNodes_, id)) ORVANE_LOG_THIS(LS_INFO) << "disposeLabelNode success. " << id;
}

void OrvaneWbRenderMgrOhos::keepRender(const std::shared_ptr<COrvaneWbRenderOhos>& render) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by the raw pointer the engine holds; bindRender writes the same key, so keeping and
    // then binding one render leaves a single entry.
    renders_[render.get()] = render;
}

std::shared_ptr<COrvaneWbRenderOhos> OrvaneWbRenderMgrOhos::keptRender(IOrvaneWbRender* render) {
    // Looks up by the interface pointer only: a pointer already released or never made here yields
    // null, and the pointer is never dereferenced.
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = renders_.find(render);
    return it == renders_.end() ? nullptr : it->second;
}
