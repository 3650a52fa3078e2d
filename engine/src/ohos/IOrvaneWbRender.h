// The platform render of one whiteboard window as the engine drives it, with the switches the
// engine hands to its factory, the external render (never provided on this platform) and the
// factories of both. The engine owns every render it creates and destroys it with
// destroyOrvaneWbRender; views and nodes of the render host keep plain pointers to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/IOrvaneWbController.h"
#include "documents/OrvanePdfFile.h"
#include "drawing/OvGeometry.h"
#include "foundation/IOrvaneViewProxy.h"
#include "foundation/OvEnums.h"
#include "input/IOrvaneWbExternalController.h"

// Six one-byte switches passed by value to createOrvaneWbRender; bit 0 of each byte carries it.
struct OrvaneWbRenderProp {
    uint8_t opaque = 0;
    uint8_t extView = 0;
    uint8_t visible = 0;
    uint8_t autoTrackingWindow = 0;
    uint8_t renderThread = 0;
    uint8_t handleIsId = 0;  // set: the handle is a NUL-terminated XComponent id; clear: a NodeContent

    bool operator==(const OrvaneWbRenderProp&) const = default;
};
static_assert(sizeof(OrvaneWbRenderProp) == 6, "the render's switches travel as six bytes");

// The palm eraser's configuration, passed on to the render unchanged (20 bytes).
struct OrvanePalmEraserConfig {
    bool enable = false;
    float value1 = 10000.0f;
    float value2 = 30000.0f;
    float smallEraserSize = 100.0f;
    float largeEraserSize = 200.0f;
};
static_assert(sizeof(OrvanePalmEraserConfig) == 20, "the palm eraser record is 20 bytes");

class IOrvaneWbRender {
public:
    // Window and error events of a render; the engine passes them to its session's sink.
    class Callback {
    public:
        virtual void onRenderWndCreated(uint32_t value) = 0;
        virtual void onRenderWndDestroyed(uint32_t value) = 0;
        virtual void onMsgWndCreated(uint32_t value) = 0;
        virtual void onMsgWndDestroyed(uint32_t value) = 0;
        virtual void onWndCreated(void* window, void* handle) = 0;
        virtual void onWndDestroyed(void* window, void* handle) = 0;
        virtual void onRenderError(int32_t type, std::string message, int code) = 0;
        virtual ~Callback() = default;
    };

    virtual void setController(std::shared_ptr<IOrvaneWbController> controller) = 0;
    virtual void setExternalController(std::shared_ptr<IOrvaneWbExternalController> controller) = 0;
    virtual void setWhiteboardId(const std::string& id) = 0;
    virtual void setRenderSize(uint32_t width, uint32_t height) = 0;
    virtual void setLimitSize(uint32_t width, uint32_t height) = 0;
    virtual void enableUIResponse(bool on) = 0;
    virtual void enableScaleMoveGesture(bool on) = 0;
    virtual void setOpaque(bool opaque) = 0;
    virtual void setRenderWinPos(OvRect rect) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void enableCursorPosSync(bool on) = 0;
    virtual void enableForwardEvent(bool on) = 0;
    virtual void enableMultiSelect(bool on) = 0;
    virtual void setLabelAttr(uint32_t first, uint32_t second) = 0;
    virtual void enableLaserTrail(bool on) = 0;
    virtual void enableEraseTrail(bool on) = 0;
    virtual void setTextEditOpaque(bool opaque) = 0;
    virtual void enablePalmEraser2(bool on) = 0;
    virtual void setPalmEraserConfig(OrvanePalmEraserConfig config) = 0;
    virtual void uninit() = 0;
    virtual int onSurfaceReady(void* window) = 0;
    virtual int onSurfaceDestroyed() = 0;
    virtual void setViewProxy(IOrvaneViewProxy* proxy) = 0;
    virtual void onPdfLoadComplete(std::string viewId, std::vector<OvSize> pageSizes) = 0;
    virtual void onPdfSnapshotComplete(const std::string& viewId, const std::string& path) = 0;
    virtual std::string getRenderId() = 0;
    virtual void openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& file) = 0;
    virtual void closePdf(const std::string& fileId) = 0;
    virtual void showPdf(const std::string& fileId) = 0;
    virtual void hidePdf(const std::string& fileId) = 0;
    virtual void snapshotPdfRequest(const std::string& fileId, OrvaneSnapshotMode mode, const std::string& dir) = 0;
    virtual void savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir) = 0;
    // Whether the calling thread is the render's own drawing thread, where it is never destroyed (a
    // thread cannot stop and join itself). A render without a thread of its own answers false.
    virtual bool onOwnThread() { return false; }
    virtual ~IOrvaneWbRender() = default;
};

// A render drawing into a picture the host pulls; this platform never makes one.
class IOrvaneWbExternalRender {
public:
    virtual void setWhiteboardId(const std::string& id) = 0;
    virtual void setController(std::shared_ptr<IOrvaneWbController> controller) = 0;
    virtual void setRenderSize(uint32_t width, uint32_t height) = 0;
    virtual void setLimitSize(uint32_t width, uint32_t height) = 0;
    virtual void setOpaque(bool opaque) = 0;
    virtual ~IOrvaneWbExternalRender() = default;
};

class IOrvaneWbRenderSink;

// The render host's factories. The handle is an XComponent id's characters or a NodeContent handle,
// as prop.handleIsId says; null when no view or node is bound to it.
IOrvaneWbRender* createOrvaneWbRender(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback);
// The two halves of createOrvaneWbRender: a render made for the view or node but not yet bound to
// it (no surface, size or touch reaches it), and its binding; -2 when the view or node has gone
// meanwhile (the render is then still to be destroyed).
IOrvaneWbRender* makeOrvaneWbRender(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback);
int bindOrvaneWbRender(IOrvaneWbRender* render);
// Unbinds the render from its view or node, deletes it and nulls the caller's pointer.
void destroyOrvaneWbRender(IOrvaneWbRender*& render);
IOrvaneWbExternalRender* createOrvaneWbExternalRender(IOrvaneWbRenderSink* sink);
void destroyOrvaneWbExternalRender(IOrvaneWbExternalRender*& render);
