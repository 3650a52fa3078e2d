// The host's overlay XComponent (its id is the whiteboard's id followed by "-kelvo-label"): it
// creates and owns the overlay render and passes its surface events to it. All its calls come from
// the host's UI thread; it has no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class COrvaneWbLabelRenderOhos;

class COrvaneWbLabelXComponentView {
public:
    COrvaneWbLabelXComponentView();
    virtual ~COrvaneWbLabelXComponentView();
    COrvaneWbLabelXComponentView(const COrvaneWbLabelXComponentView&) = delete;
    COrvaneWbLabelXComponentView& operator=(const COrvaneWbLabelXComponentView&) = delete;

    // Stores the id and makes a new overlay render for it.
    virtual int initialize(const std::string& id);
    virtual int setRenderSize(uint32_t width, uint32_t height);
    virtual int onSurfaceReady(void* window);
    virtual int onSurfaceDestroyed();
    virtual std::string getId();
    virtual std::shared_ptr<COrvaneWbLabelRenderOhos> getLabelRender();

private:
    std::string id_;
    std::shared_ptr<COrvaneWbLabelRenderOhos> overlay_;
};
