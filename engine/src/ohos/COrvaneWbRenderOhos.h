// The OpenHarmony render of one whiteboard window (an XComponent, or a node tree in a NodeContent):
// an EGL context and window surface on a render thread of its own, drawing passes driven by the
// controller's change reports, and the binding to the controller, the input controller and the
// overlay painter. Node mode's settings live in COrvaneWbRenderOhosNodeMode.cpp.
//
// Threads and locks:
// - The render thread (OrvaneRenderThread) runs every EGL and GL call: set-up, surface, passes,
//   clean-ups. The EGL state and the drawing backend are touched by no other thread.
// - onDrawUpdate comes from any thread that changes the picture (also the render thread inside a
//   pass); it sets an atomic dirty flag and posts a pass unless one is queued already (overlay
//   refreshes likewise), so the queue holds at most one pass of each kind.
// - The lifecycle mutex orders the start and stop of the render thread (surface events, the
//   destructor); the render thread never takes it. The surface mutex guards only the recorded
//   window, which the render thread copies when it makes the surface, so the thread is joined
//   with the surface mutex free.
// - The controller, the input controller and the overlay delegate are each read under their own
//   small lock and called with no lock held. The overlay delegate sits in a CallbackSlot: replacing
//   it waits for calls in flight on other threads, so once setLabelRender(null) has returned the
//   render never touches the old delegate again.
// - The PDF documents (COrvaneWbRenderOhosPdf.cpp) sit in a registry with a lock of its own, held
//   only around its map: the work thread, the render thread (page saves from an off-screen pass)
//   and a snapshot's thread reach it, and the host is called with no lock held.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "drawing/OvShapeParts.h"
#include "foundation/CallbackSlot.h"
#include "input/IOrvaneWbExternalController.h"
#include "ohos/IOrvaneWbRender.h"
#include "ohos/OrvaneFrameDrawer.h"
#include "ohos/OrvanePdfRegistry.h"
#include "ohos/OrvaneRenderThread.h"
#include "ohos/OrvaneSetUpRetry.h"
#include "ohos/OrvaneTouchGestures.h"

class OrvaneEglContext;
class OrvaneEglSurface;
class OrvaneWbLabelRenderDelegate;
class OrvaneArkUIXComponentNode;
class OrvaneArkUITextAreaNode;
class OrvaneArkUIWbNode;

class COrvaneWbRenderOhos : public IOrvaneWbRender,
                            public IOrvaneWbExternalController::Callback,
                            public OrvaneTouchGestures::Handler {
public:
    COrvaneWbRenderOhos();
    // Detaches from the controller, destroys the EGL context on the render thread (starting it for
    // that when a surface loss stopped it), stops the thread and detaches the input controller.
    // Not on the render thread.
    ~COrvaneWbRenderOhos() override;
    COrvaneWbRenderOhos(const COrvaneWbRenderOhos&) = delete;
    COrvaneWbRenderOhos& operator=(const COrvaneWbRenderOhos&) = delete;

    // IOrvaneWbRender, in its order.
    void setController(std::shared_ptr<IOrvaneWbController> controller) override;
    void setExternalController(std::shared_ptr<IOrvaneWbExternalController> inputController) override;
    void setWhiteboardId(const std::string& id) override;
    void setRenderSize(uint32_t width, uint32_t height) override;
    void setLimitSize(uint32_t width, uint32_t height) override;
    void enableUIResponse(bool enable) override;
    void enableScaleMoveGesture(bool enable) override;
    void setOpaque(bool opaque) override;
    void setRenderWinPos(OvRect rect) override;
    void setVisible(bool visible) override;
    void enableCursorPosSync(bool enable) override;
    void enableForwardEvent(bool enable) override;
    void enableMultiSelect(bool enable) override;
    void setLabelAttr(uint32_t first, uint32_t second) override;
    void enableLaserTrail(bool enable) override;
    void enableEraseTrail(bool enable) override;
    void setTextEditOpaque(bool opaque) override;
    void enablePalmEraser2(bool enable) override;
    void setPalmEraserConfig(OrvanePalmEraserConfig config) override;
    void uninit() override;
    int onSurfaceReady(void* window) override;
    // 0, or -2 when asked on the render thread itself: the thread then goes on running, and the
    // surface's clean-up runs once the task in progress ends.
    int onSurfaceDestroyed() override;
    void setViewProxy(IOrvaneViewProxy* proxy) override;
    void onPdfLoadComplete(std::string viewId, std::vector<OvSize> pageSizes) override;
    void onPdfSnapshotComplete(const std::string& viewId, const std::string& path) override;
    std::string getRenderId() override;
    void openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& pdf) override;
    void closePdf(const std::string& fileId) override;
    void showPdf(const std::string& fileId) override;
    void hidePdf(const std::string& fileId) override;
    void snapshotPdfRequest(const std::string& fileId, OrvaneSnapshotMode mode, const std::string& dir) override;
    void savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir) override;
    bool onOwnThread() override { return thread_.onThread(); }

    // The render's own operations.
    // handle: the host's view object (XComponent mode, prop.handleIsId set) or a NodeContent
    // handle (node mode). -4 for a null handle, -2 in node mode while no node tree holds the handle.
    virtual int initialize(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback);
    virtual int registerXComponentCallback(const std::string& id);
    // Installs the overlay delegate (not owned; null allowed). Its owner calls this with null
    // before destroying it; from then on the render does not call it.
    virtual int setLabelRender(OrvaneWbLabelRenderDelegate* delegate);
    // A touch of the window, from the host's UI thread: one finger is pointer input for the
    // current tool, two fingers pan and pinch the view (OrvaneTouchGestures).
    virtual void dispatchTouchEvent(OH_NativeXComponent_TouchEvent event);

    // Pointer input by tool, and the two-finger view steps (COrvaneWbRenderOhosTouch.cpp). The
    // pointer handlers do nothing without an input controller or for a viewer; the view steps
    // need only a controller.
    void mouseDown(OvPoint point) override;
    void mouseUp(OvPoint point) override;
    void mouseDragged(OvPoint point) override;
    void touchesCancelled() override;
    void handlePan(OvPoint delta) override;
    void handleScale(OvPoint center, float factor) override;

    // IOrvaneWbExternalController::Callback, in its order.
    void onShapeDrawTypeChanged(OvWbDrawType type) override;
    void onTextFormatChanged(OvTextFormat format) override;
    void onFontStyleChanged(OvFontStyle style) override;
    void onFontSizeChanged(uint32_t size) override;
    void onFontColorChanged(OvColor color) override;
    void onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>> shapes) override;
    void onAllShapeUnselected() override;
    void onShapeStateChanged(std::shared_ptr<IOvShapeObj> shape, bool state) override;
    void onForceMultistageShapeEnd() override;
    void onSnapshotRequested(OrvaneSnapshotMode mode, const std::string& path) override;
    void onRoleTypeChanged(OrvaneRoleType role) override;
    void onCursorAdded(OrvaneCursor cursor) override;
    void onCursorUpdated(OrvaneCursor cursor) override;
    void onCursorRemoved(orvane::UserID user) override;
    void onRemoveAllCursor() override;
    void onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>> shapes, bool all) override;

    // The controller's object-update observer: marks the picture dirty and posts a pass.
    void onDrawUpdate();
    // Refreshes the overlay: in node mode the label node marks itself for re-rendering; otherwise a
    // task on the render thread lets the delegate paint.
    virtual void onLabelUpdate();

    // State read back by the host and by tests.
    int32_t renderWidth() const { return width_.load(); }
    int32_t renderHeight() const { return height_.load(); }
    int32_t userRole() const { return userRole_.load(); }
    int32_t drawType() const { return drawType_.load(); }
    int32_t dpi() const { return dpi_.load(); }
    bool multiSelect() const { return multiSelect_.load(); }
    bool laserTrail() const { return laserTrail_.load(); }
    bool nodeMode() const { return nodeMode_.load(); }
    OvTextFormat textFormat();
    uint32_t gestureFlags() { return gestures_.flags(); }

private:
    // Node mode (COrvaneWbRenderOhosNodeMode.cpp): finds the tree's XComponent and label nodes.
    int initializeNodeMode(void* handle);
    // Runs the step with the XComponent node on the UI thread, if the node still exists then.
    void withXComponentNode(std::function<void(OrvaneArkUIXComponentNode&)> step);

    // Where the pointer is in a gesture of the current tool; under pointerMutex_.
    struct PointerState {
        OvPoint anchor{0, 0};     // where a selection gesture began
        OvPoint last{0, 0};       // the previous pointer position
        bool multistageOpen = false;  // a polyline or polygon is being drawn
        bool moveGroupOpen = false;   // a selection drag has opened an action group
    };

    std::shared_ptr<IOrvaneWbController> controller();
    std::shared_ptr<IOrvaneWbExternalController> inputController();
    // Render-thread steps.
    void setUpSurface();
    // EGL and the window surface for the recorded window; a failure is retried by later passes.
    void setUpEgl();
    // A pass request: retries a failed set-up when due, then draws.
    void drawProc();
    OrvaneFrameDrawer::Pass drawPass();
    // After a pass that left the picture unshown while the window is there, the next pass is asked
    // for when the back-off ends; a shown picture ends the back-off.
    void afterPass(OrvaneFrameDrawer::Pass pass);
    bool hasWindow();
    bool cleanGL();
    bool cleanupEGL();
    // Registers with (or clears from) a controller or input controller only while it names this
    // render, never a newer render's registration.
    void releaseObserver(IOrvaneWbController& controller);
    void releaseInputCallback(IOrvaneWbExternalController& inputController);
    // Takes a tool as the one the touches act on: the laser's overlay, UI response, an open
    // polyline or polygon.
    void applyTool(int32_t tool);
    // Queues pass on the render thread (delayMs from now) unless one of its kind, flagged by
    // pending, is queued already; the flag is cleared as the pass begins.
    void postPassOnce(std::atomic<bool>& pending, uint32_t delayMs, std::function<void()> pass);
    // Drops the queued drawing and overlay passes (a surface loss or a new start).
    void dropQueuedPasses();
    // Shows the laser when the tool becomes 18 and hides it when it leaves 18, then refreshes.
    void updateLaserShow(int32_t newType);
    // The draw type the tools act on: selection for a viewer, else the input controller's tool.
    int32_t effectiveDrawType(int32_t tool, int32_t role) const;
    // Ends an open polyline or polygon (the tool changed or the shape closed).
    void endMultistage();
    // Tool rows (COrvaneWbRenderOhosTouch.cpp, COrvaneWbRenderOhosSelection.cpp).
    void selectionDown(IOrvaneWbExternalController& input, OvPoint point);
    void selectionDragged(IOrvaneWbExternalController& input, OvPoint point);
    void selectionUp(IOrvaneWbExternalController& input, OvPoint point);
    void selectionCancelled(IOrvaneWbExternalController& input);
    void multistageDown(IOrvaneWbExternalController& input, int32_t type, OvPoint point);
    void eraserStep(IOrvaneWbExternalController& input, int32_t type, OvPoint point, bool first);
    void eraserUp(IOrvaneWbExternalController& input, int32_t type, OvPoint point);
    void laserStep(IOrvaneWbExternalController& input, OvPoint point);
    void moveView(OvPoint point);
    OvPoint exchangeLast(OvPoint point);
    // The text tool in node mode (COrvaneWbRenderOhosTextBox.cpp): a press opens a text box, the
    // next press commits it through onTextDraw and closes it. UI thread.
    void textBoxDown(IOrvaneWbExternalController& input, OvPoint point);
    void openTextBox(IOrvaneWbExternalController& input, OrvaneArkUIWbNode& container, OvPoint point);
    void commitTextBox(IOrvaneWbExternalController& input, OrvaneArkUIWbNode& container,
                       std::shared_ptr<OrvaneArkUITextAreaNode> box);
    // Takes an open text box off the container on the UI thread (the render is going).
    void dropTextBox();

    std::mutex controllerMutex_;
    std::shared_ptr<IOrvaneWbController> controller_;
    std::recursive_mutex inputMutex_;
    std::shared_ptr<IOrvaneWbExternalController> inputController_;

    std::mutex idMutex_;
    std::string whiteboardId_;
    std::string renderId_;

    OrvanePdfRegistry pdfs_;

    orvane::CallbackSlot<OrvaneWbLabelRenderDelegate*> label_;  // the label mutex is the slot's

    std::atomic<bool> multiSelect_{true};
    std::atomic<bool> laserTrail_{false};
    std::atomic<int32_t> drawType_{1};  // OvWbDrawType the tools act on: 1 selection
    std::atomic<int32_t> toolType_{1};  // the input controller's tool as last reported
    std::atomic<uint64_t> toolReports_{0};  // tool reports received
    std::atomic<int32_t> userRole_{1};
    std::mutex formatMutex_;
    OvTextFormat textFormat_;  // under formatMutex_
    std::mutex pointerMutex_;
    PointerState pointer_;
    OrvaneTouchGestures gestures_;
    std::atomic<int32_t> dpi_{160};
    std::atomic<int32_t> width_{0};
    std::atomic<int32_t> height_{0};
    IOrvaneWbRender::Callback* callback_ = nullptr;  // kept; this render reports nothing through it

    // Node mode: the tree's XComponent node, by weak reference. It is locked only on the UI
    // thread, so the node is never let go of (and disposed) on another.
    std::atomic<bool> nodeMode_{false};
    std::mutex nodeMutex_;
    std::weak_ptr<OrvaneArkUIXComponentNode> xcomponentNode_;
    std::shared_ptr<OrvaneArkUITextAreaNode> textBox_;  // the open text box, if any; under nodeMutex_

    std::atomic<bool> passPending_{false};     // a drawing pass is queued and has not begun
    std::atomic<bool> overlayPending_{false};  // an overlay pass is queued and has not begun
    std::atomic<bool> retryPending_{false};    // a pass is asked for when the back-off ends

    std::mutex lifecycleMutex_;
    std::mutex surfaceMutex_;
    void* window_ = nullptr;  // under surfaceMutex_

    // Render-thread state, made with the render and used by the render thread only.
    std::unique_ptr<OrvaneEglContext> egl_;
    std::unique_ptr<OrvaneEglSurface> surface_;
    std::unique_ptr<OrvaneFrameDrawer> frames_;
    OrvaneSetUpRetry setUpRetry_;
    bool setUpFailed_ = false;  // the window has no context or window surface: set EGL up again
    OrvaneRenderThread thread_;  // last: stopped before the state above goes
};
