// The external render: a render a host may supply for a window drawn outside this library. This
// platform has none, so its factory always answers null; the engine still drives one the same way
// it drives its render (identity, controller, size, limit, opacity).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class IOrvaneWbController;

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

// Null on this platform.
IOrvaneWbExternalRender* createOrvaneWbExternalRender(IOrvaneWbRenderSink* sink);
// Nothing to release on this platform; the pointer is left as it is.
void destroyOrvaneWbExternalRender(IOrvaneWbExternalRender*& render);
