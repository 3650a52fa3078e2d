/*
 * Builds the board's XComponent node and passes its render and surface work on to the view
 * binding. Construction gives the binding the id, sets the id and surface type on the node, and
 * registers four static callbacks on the node's native XComponent. SetRender, ReleaseRender and
 * SetRenderSize are thin relays to the binding, and so are the surface and touch entry points.
 */
#include "ohos/OrvaneArkUIXComponentNode.h"

#include <utility>

#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneWbRenderHost.h"

OrvaneArkUIXComponentNode::OrvaneArkUIXComponentNode(ArkUI_NativeNodeAPI_1* api, const std::string& id)
    : OrvaneArkUINode(api, ARKUI_NODE_XCOMPONENT), id_(id) {
    binding_.initialize(id);
    setString(NODE_XCOMPONENT_ID, id_.c_str());
    ArkUI_NumberValue surfaceType[1];
    surfaceType[0].i32 = 0;
    setNumbers(NODE_XCOMPONENT_TYPE, surfaceType, 1);
    component_ = OH_NativeXComponent_GetNativeXComponent(handle_);
    // The platform keeps a pointer to this struct, so it is a member that lives as long as the
    // node, not a local of the constructor.
    callbacks_ = std::make_shared<OH_NativeXComponent_Callback>();
    callbacks_->OnSurfaceCreated = &OnSurfaceCreatedCB;
    callbacks_->OnSurfaceChanged = &OnSurfaceChangedCB;
    callbacks_->OnSurfaceDestroyed = &OnSurfaceDestroyedCB;
    callbacks_->DispatchTouchEvent = &DispatchTouchEventCB;
    // Without a native XComponent nothing is registered, and the platform then delivers no surface
    // or touch events for this node.
    if (component_ != nullptr) OH_NativeXComponent_RegisterCallback(component_, callbacks_.get());
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneArkUIXComponentNode " << id_;
}

OrvaneArkUIXComponentNode::~OrvaneArkUIXComponentNode() {
    ORVANE_LOG_THIS(LS_INFO) << "~OrvaneArkUIXComponentNode";
    callbacks_.reset();
}

void OrvaneArkUIXComponentNode::SetRender(std::shared_ptr<COrvaneWbRenderOhos> render) {
    ORVANE_LOG_THIS(LS_INFO) << "SetRender " << static_cast<const void*>(render.get());
    // The node keeps no copy of its own; the binding becomes the render's holder here.
    binding_.setWbRender(std::move(render));
}

void OrvaneArkUIXComponentNode::ReleaseRender(const COrvaneWbRenderOhos* render) {
    ORVANE_LOG_THIS(LS_INFO) << "ReleaseRender " << static_cast<const void*>(render);
    binding_.releaseWbRender(render);
}

void OrvaneArkUIXComponentNode::SetRenderSize(uint32_t width, uint32_t height) {
    ORVANE_LOG_THIS(LS_INFO) << "SetRenderSize " << width << "," << height;
    binding_.setRenderSize(width, height);
}

void OrvaneArkUIXComponentNode::OnSurfaceReady(void* window) { binding_.onSurfaceReady(window); }

void OrvaneArkUIXComponentNode::OnSurfaceDestroyed() { binding_.onSurfaceDestroyed(); }

void OrvaneArkUIXComponentNode::DispatchTouchEvent(OH_NativeXComponent_TouchEvent event) {
    binding_.dispatchTouchEvent(event);
}
