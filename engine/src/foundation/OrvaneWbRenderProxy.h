// The render proxy: holds the view-proxy pointer, null until the session sets it. No locking: the
// session sets it before it creates the engine; afterwards it is only read.
#pragma once

#include "foundation/IOrvaneRenderProxy.h"

class OrvaneWbRenderProxy : public IOrvaneRenderProxy {
public:
    OrvaneWbRenderProxy() = default;
    ~OrvaneWbRenderProxy() override;

    bool startup(const std::string& a, const std::string& b) override;
    bool cleanup() override;
    void setProxyObj(IOrvaneViewProxy* viewProxy) override;
    IOrvaneViewProxy* getProxyObj() override;

    bool init(const std::string& a, const std::string& b);

private:
    IOrvaneViewProxy* viewProxy_ = nullptr;
};
