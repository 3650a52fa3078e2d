// Carries the host's view proxy (through which the render host drives PDF views) from an SDK
// session to its whiteboard engine. Created by createOrvaneWbRenderProxy, destroyed by
// destroyOrvaneWbRenderProxy.
#pragma once

#include <string>

class IOrvaneViewProxy;

class IOrvaneRenderProxy {
public:
    virtual ~IOrvaneRenderProxy() = default;
    virtual bool startup(const std::string& a, const std::string& b) = 0;
    virtual bool cleanup() = 0;
    // The proxy does not own the view proxy; the session keeps it alive.
    virtual void setProxyObj(IOrvaneViewProxy* viewProxy) = 0;
    virtual IOrvaneViewProxy* getProxyObj() = 0;
};

IOrvaneRenderProxy* createOrvaneWbRenderProxy(std::string a, std::string b);
// Deletes the proxy (when not null) and sets the caller's pointer to null.
void destroyOrvaneWbRenderProxy(IOrvaneRenderProxy*& proxy);
