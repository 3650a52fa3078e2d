// The external render: a render a host may supply for a window drawn outside this library. This
// platform has none, so its factory always answers null.
#pragma once

class IOrvaneWbExternalRender {
public:
    virtual ~IOrvaneWbExternalRender() = default;
};

class IOrvaneWbRenderSink;

// Null on this platform.
IOrvaneWbExternalRender* createOrvaneWbExternalRender(IOrvaneWbRenderSink* sink);
// Nothing to release on this platform; the pointer is left as it is.
void destroyOrvaneWbExternalRender(IOrvaneWbExternalRender*& render);
