// The XComponent node of node mode: the board's surface. It registers the platform's surface and
// touch callbacks itself (the host forwards nothing); they reach it through the registry by its
// node id. It binds the whiteboard render as an XComponent view does: the window and size that
// arrive before the render are replayed to it when it is bound (a size with a zero side is not).
//
// Threads: construction, surface and touch events on the UI thread; SetRender on the thread on
// which the engine creates or destroys its render. The binding holds no lock while it calls the
// render; surface, size and binding calls reach the render one at a time in arrival order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/OrvaneArkUINode.h"

class COrvaneWbRenderOhos;

class OrvaneArkUIXComponentNode : public OrvaneArkUINode {
public:
    OrvaneArkUIXComponentNode(ArkUI_NativeNodeAPI_1* api, const std::string& id);
    ~OrvaneArkUIXComponentNode() override;

    // Binds the render (replaying window and size) or, with null, unbinds it; unbinding also takes
    // the overlay delegate off the render, waiting for a paint in flight.
    void SetRender(std::shared_ptr<COrvaneWbRenderOhos> render);
    // Unbinds render when it is still the bound one; a render bound since stays.
    void ReleaseRender(const COrvaneWbRenderOhos* render);
    void SetRenderSize(uint32_t width, uint32_t height);
    void OnSurfaceReady(void* window);
    void OnSurfaceDestroyed();
    void DispatchTouchEvent(OH_NativeXComponent_TouchEvent event);

    const std::string& GetId() const { return id_; }
    OH_NativeXComponent* GetNativeXComponent() const { return component_; }
    bool HasRender() { return binding_.hasWbRender(); }

private:
    std::shared_ptr<OH_NativeXComponent_Callback> callbacks_;
    std::string id_;
    OH_NativeXComponent* component_ = nullptr;
    COrvaneWbXComponentView binding_;  // the render, window and size, with their replay
};
