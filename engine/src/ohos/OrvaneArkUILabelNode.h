// The overlay node of node mode: a custom-draw node above the XComponent node that paints the
// overlay (remote cursors, selection frame, tracker, laser) with the painter it derives from
// whenever ArkUI sends it a draw event. Touches pass through it to the board below.
//
// Threads: node calls are made on the UI thread only. A refresh (onDrawUpdate) may be asked for
// on any thread: the laser trail's timer worker, the engine's work thread with remote cursors and
// selections. Off the UI thread it is handed to the host's UI task runner, which marks the node
// dirty there if it still exists; while one such task is queued, later refreshes ride on it.
// Painting happens in the draw event, on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ohos/OrvaneArkUINode.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"

class OrvaneArkUILabelNode : public OrvaneArkUINode,
                             public OrvaneWbLabelRenderDelegate,
                             public std::enable_shared_from_this<OrvaneArkUILabelNode> {
public:
    explicit OrvaneArkUILabelNode(ArkUI_NativeNodeAPI_1* api);
    // Ends the laser trail's ticks first: a tick reaches this node's onDrawUpdate.
    ~OrvaneArkUILabelNode() override;

    static void OnStaticCustomEvent(ArkUI_NodeCustomEvent* event);
    // Paints the overlay on the canvas of one draw event.
    void OnDraw(ArkUI_NodeCustomEvent* event);
    void SetRectColor(uint32_t argb);
    uint32_t GetRectColor() const { return rectColor_.load(); }

    // The painter's host side: a refresh marks the node for re-rendering (on the UI thread);
    // painting happens in the draw event that follows.
    void onDrawUpdate() override;
    void drawCanvas() override {}

private:
    void markForRender();

    std::atomic<uint32_t> rectColor_{0xFFFFE4B5u};
    std::atomic<bool> refreshPending_{false};  // a refresh task waits for the UI thread
};
