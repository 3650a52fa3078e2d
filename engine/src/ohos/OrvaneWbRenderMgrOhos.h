// The process-wide registry that ties the host's XComponent views to whiteboard renders, with the
// exported entry points the host forwards its XComponent callbacks to (OrvaneWbRenderHost.h).
//
// Node mode adds the node trees the library builds in the host's NodeContents (OrvaneWbNodeTree).
//
// Threads: the host's UI thread adds and removes views (initOrvaneRender, surface events) while the
// engine's work thread creates and destroys renders, so the maps are guarded by one mutex. It is
// held only to read or change the maps: views are called with it released, through the shared
// pointers the lookups return.
//
// Lifetime of a whiteboard view: registered by initOrvaneRender, kept while it has a surface or a
// bound render. A surface lost while a render is bound keeps the view and its binding, so a surface
// that returns for the same XComponent shows the whiteboard again; the view goes when the render is
// then destroyed. A surface lost with no render bound drops the view at once.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "arkui/native_node.h"

class COrvaneWbXComponentView;
class COrvaneWbLabelXComponentView;
class OrvaneArkUIWbNode;
class OrvaneArkUIXComponentNode;
class OrvaneArkUILabelNode;
class COrvaneWbRenderOhos;
class IOrvaneWbRender;

class OrvaneWbRenderMgrOhos {
public:
    // Made on first use and kept for the life of the process.
    static std::shared_ptr<OrvaneWbRenderMgrOhos> instance();

    // Each create returns the view already registered under id without initialising it again.
    std::shared_ptr<COrvaneWbXComponentView> createXComponentView(const std::string& id);
    std::shared_ptr<COrvaneWbLabelXComponentView> createLabelXComponentView(const std::string& id);
    std::shared_ptr<COrvaneWbXComponentView> getXComponentView(const std::string& id);
    std::shared_ptr<COrvaneWbLabelXComponentView> getLabelXComponentView(const std::string& id);
    void disposeXComponentView(const std::string& id);
    void disposeLabelXComponentView(const std::string& id);

    // Node mode: the three nodes of a whiteboard node tree under its node id. Made and disposed on
    // the UI thread (null when the node table is missing); each node is destroyed on the UI thread
    // whichever holder lets go of it last.
    std::shared_ptr<OrvaneArkUIWbNode> createWbNode(const std::string& id);
    std::shared_ptr<OrvaneArkUIXComponentNode> createXComponentNode(const std::string& id);
    std::shared_ptr<OrvaneArkUILabelNode> createLabelNode(const std::string& id);
    std::shared_ptr<OrvaneArkUIWbNode> getWbNode(const std::string& id);
    std::shared_ptr<OrvaneArkUIXComponentNode> getXComponentNode(const std::string& id);
    std::shared_ptr<OrvaneArkUILabelNode> getLabelNode(const std::string& id);
    void disposeWbNode(const std::string& id);
    void disposeXComponentNode(const std::string& id);
    void disposeLabelNode(const std::string& id);

    // Keeps the engine's reference to a node-mode render until releaseRender.
    void keepRender(const std::shared_ptr<COrvaneWbRenderOhos>& render);
    // The render this registry keeps for the engine; null for one it does not.
    std::shared_ptr<COrvaneWbRenderOhos> keptRender(IOrvaneWbRender* render);

    // The whiteboard view's surface came (live) or went. A view that lost its surface and has no
    // render bound is dropped; returns whether it was.
    bool onViewSurface(const std::string& id, bool live);

    // Records the render as bound to the view under id and keeps a reference to it for the engine;
    // returns the view, or null when none is registered (nothing is recorded then).
    std::shared_ptr<COrvaneWbXComponentView> bindRender(const std::string& id,
                                                        const std::shared_ptr<COrvaneWbRenderOhos>& render);
    struct Released {
        std::shared_ptr<COrvaneWbRenderOhos> render;  // null for a render this registry did not make
        std::shared_ptr<COrvaneWbXComponentView> view;  // the view it was bound to, if still registered
    };
    // Takes the engine's render out of the registry; drops its view when that view's surface is gone.
    Released releaseRender(IOrvaneWbRender* render);

    // The platform's native node function table, fetched once; null when the query failed.
    ArkUI_NativeNodeAPI_1* nodeApi() const { return nodeApi_; }

    OrvaneWbRenderMgrOhos();
    OrvaneWbRenderMgrOhos(const OrvaneWbRenderMgrOhos&) = delete;
    OrvaneWbRenderMgrOhos& operator=(const OrvaneWbRenderMgrOhos&) = delete;

private:
    struct ViewEntry {
        std::shared_ptr<COrvaneWbXComponentView> view;
        bool surfaceLost = false;
        const COrvaneWbRenderOhos* bound = nullptr;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, ViewEntry> views_;
    std::unordered_map<std::string, std::shared_ptr<COrvaneWbLabelXComponentView>> labelViews_;
    std::unordered_map<const IOrvaneWbRender*, std::shared_ptr<COrvaneWbRenderOhos>> renders_;
    std::unordered_map<std::string, std::shared_ptr<OrvaneArkUIWbNode>> wbNodes_;
    std::unordered_map<std::string, std::shared_ptr<OrvaneArkUIXComponentNode>> xcomponentNodes_;
    std::unordered_map<std::string, std::shared_ptr<OrvaneArkUILabelNode>> labelNodes_;
    ArkUI_NativeNodeAPI_1* nodeApi_ = nullptr;
};
