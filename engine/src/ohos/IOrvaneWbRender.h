// The render of one whiteboard window as the engine sees it: the engine creates it for the window
// the session added, hands it the controller, the input controller and its settings, relays the
// window's surface events to it, and destroys it when the window goes. On OpenHarmony the render is
// COrvaneWbRenderOhos.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/OvGeometry.h"
#include "foundation/OvEnums.h"

class IOrvaneWbController;
class IOrvaneWbExternalController;
class IOrvaneViewProxy;
class OrvanePdfFile;

// Six bytes passed by value to the render factory. Byte 0 bit 0: opaque; byte 2 bit 0: visible;
// byte 5 bit 0 set: the handle is an XComponent id string, clear: an ArkUI NodeContent handle.
// Bytes 1, 3 and 4 carry engine switches the render ignores.
struct OrvaneWbRenderProp {
    uint8_t bytes[6] = {};
};

// The palm-eraser settings the engine keeps and hands on (a 20-byte record): an enable flag and
// four values this platform's render ignores.
struct OrvanePalmEraserConfig {
    bool enable = false;
    float value1 = 10000.0f;
    float value2 = 30000.0f;
    float smallEraserSize = 100.0f;
    float largeEraserSize = 200.0f;
};

class IOrvaneWbRender {
public:
    // Window and error events a render may report to its owner (the engine).
    class Callback {
    public:
        virtual void onRenderWndCreated(uint32_t value) = 0;
        virtual void onRenderWndDestroyed(uint32_t value) = 0;
        virtual void onMsgWndCreated(uint32_t value) = 0;
        virtual void onMsgWndDestroyed(uint32_t value) = 0;
        virtual void onWndCreated(void* first, void* second) = 0;
        virtual void onWndDestroyed(void* first, void* second) = 0;
        // The type is the engine's error type (OrvaneErrorType).
        virtual void onRenderError(int32_t type, std::string message, int code) = 0;
        virtual ~Callback() = default;
    };

    virtual int setController(std::shared_ptr<IOrvaneWbController> controller) = 0;
    virtual int setExternalController(std::shared_ptr<IOrvaneWbExternalController> inputController) = 0;
    virtual int setWhiteboardId(const std::string& id) = 0;
    virtual int setRenderSize(uint32_t width, uint32_t height) = 0;
    virtual int setLimitSize(uint32_t width, uint32_t height) = 0;
    virtual int enableUIResponse(bool enable) = 0;
    virtual int enableScaleMoveGesture(bool enable) = 0;
    virtual int setOpaque(bool opaque) = 0;
    virtual int setRenderWinPos(OvRect rect) = 0;
    virtual int setVisible(bool visible) = 0;
    virtual int enableCursorPosSync(bool enable) = 0;
    virtual int enableForwardEvent(bool enable) = 0;
    virtual int enableMultiSelect(bool enable) = 0;
    virtual int setLabelAttr(uint32_t first, uint32_t second) = 0;
    virtual int enableLaserTrail(bool enable) = 0;
    virtual int enableEraseTrail(bool enable) = 0;
    virtual int setTextEditOpaque(bool opaque) = 0;
    virtual int enablePalmEraser2(bool enable) = 0;
    virtual int setPalmEraserConfig(OrvanePalmEraserConfig config) = 0;
    virtual void uninit() = 0;
    virtual int onSurfaceReady(void* window) = 0;
    virtual int onSurfaceDestroyed() = 0;
    virtual int setViewProxy(IOrvaneViewProxy* proxy) = 0;
    virtual int onPdfLoadComplete(std::string viewId, std::vector<OvSize> pageSizes) = 0;
    virtual int onPdfSnapshotComplete(const std::string& viewId, const std::string& path) = 0;
    virtual std::string getRenderId() = 0;
    virtual int openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& pdf) = 0;
    virtual int closePdf(const std::string& fileId) = 0;
    virtual int showPdf(const std::string& fileId) = 0;
    virtual int hidePdf(const std::string& fileId) = 0;
    virtual int snapshotPdfRequest(const std::string& fileId, OrvaneSnapshotMode mode, const std::string& dir) = 0;
    virtual int savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir) = 0;
    virtual ~IOrvaneWbRender() = default;
};
