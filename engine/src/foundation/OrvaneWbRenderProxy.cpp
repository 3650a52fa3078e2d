/*
 * Creates and destroys the render proxy behind the IOrvaneRenderProxy interface; startup, init and
 * cleanup do no work beyond logging and returning true, so the view-proxy pointer is the proxy's
 * only state.
 */
#include "foundation/OrvaneWbRenderProxy.h"

#include "foundation/LogMessage.h"

IOrvaneRenderProxy* createOrvaneWbRenderProxy(std::string a, std::string b) {
    ORVANE_LOG(LS_INFO) << "createOrvaneWbRenderProxy";
    auto* proxy = new OrvaneWbRenderProxy();
    proxy->startup(a, b);
    return proxy;
}

// Takes the pointer by reference so the caller's copy is set to null; a null pointer is left
// alone, so a second call does nothing.
void destroyOrvaneWbRenderProxy(IOrvaneRenderProxy*& proxy) {
    ORVANE_LOG(LS_INFO) << "destroyOrvaneWbRenderProxy";
    if (proxy != nullptr) {
        delete proxy;
        proxy = nullptr;
    }
}

OrvaneWbRenderProxy::~OrvaneWbRenderProxy() {
    cleanup();
}

bool OrvaneWbRenderProxy::startup(const std::string&, const std::string&) {
    return true;
}

bool OrvaneWbRenderProxy::cleanup() {
    ORVANE_LOG_THIS(LS_INFO) << "OrvaneWbRenderProxy::cleanup";
    return true;
}

void OrvaneWbRenderProxy::setProxyObj(IOrvaneViewProxy* viewProxy) {
    // The pointer is stored as given; nothing in this class deletes it.
    viewProxy_ = viewProxy;
}

IOrvaneViewProxy* OrvaneWbRenderProxy::getProxyObj() {
    return viewProxy_;
}

bool OrvaneWbRenderProxy::init(const std::string& a, const std::string& b) {
    startup(a, b);
    return true;
}
