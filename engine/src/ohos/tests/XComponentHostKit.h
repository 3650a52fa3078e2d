// Shared pieces of the XComponent-mode tests: a render that records what reaches it, and a stand-in
// host that declares XComponents with windows and forwards their callbacks to the entry points, as
// an app does on its UI thread.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ace/xcomponent/xcomponent_control.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneWbRenderHost.h"

namespace xctest {

// A render whose window calls only record what arrived (no EGL). `onTouch` runs inside a touch.
class RecordingRender : public COrvaneWbRenderOhos {
public:
    explicit RecordingRender(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~RecordingRender() override {
        if (destroyed_ != nullptr) destroyed_->fetch_add(1);
    }

    int onSurfaceReady(void* window) override { return record("surface " + name(window)); }
    int onSurfaceDestroyed() override { return record("surface gone"); }
    void setRenderSize(uint32_t width, uint32_t height) override {
        record("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    int setLabelRender(OrvaneWbLabelRenderDelegate* delegate) override {
        return record(delegate == nullptr ? "overlay none" : "overlay " + name(delegate));
    }
    void dispatchTouchEvent(OH_NativeXComponent_TouchEvent event) override {
        record("touch " + std::to_string(static_cast<int>(event.x)) + "," + std::to_string(static_cast<int>(event.y)));
        if (onTouch) onTouch();
    }

    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    void forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }
    // Names a pointer for the records: tests register the names they expect.
    void nameObject(const void* p, const std::string& n) {
        std::lock_guard<std::mutex> lock(mutex_);
        names_.emplace_back(p, n);
    }

    std::function<void()> onTouch;

private:
    int record(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        return 0;
    }
    std::string name(const void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [q, n] : names_)
            if (q == p) return n;
        return "?";
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::pair<const void*, std::string>> names_;
    std::atomic<int>* destroyed_;
};

// The host's callback table: forwards every XComponent callback to the render host.
inline OH_NativeXComponent_Callback& forwardingCallbacks() {
    static OH_NativeXComponent_Callback table{
        [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceCreated(c, w); },
        [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceChanged(c, w); },
        [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceDestroyed(c, w); },
        [](OH_NativeXComponent* c, void* w) { onOrvaneTouchEvent(c, w); },
    };
    return table;
}

// One XComponent the host declares, with the native window of its surface.
class HostComponent {
public:
    HostComponent(const std::string& id, int width, int height) {
        component = zv::platform::createXComponent(id);
        window = zv::platform::createNativeWindow(width, height);
        zv::platform::setXComponentSurfaceSize(component, window, width, height);
        OH_NativeXComponent_RegisterCallback(component, &forwardingCallbacks());
    }
    ~HostComponent() {
        // The window goes only after its surface-destroyed callback has returned.
        if (live_) zv::platform::fireSurfaceDestroyed(component, window);
        zv::platform::destroyNativeWindow(window);
        zv::platform::destroyXComponent(component);
    }
    HostComponent(const HostComponent&) = delete;
    HostComponent& operator=(const HostComponent&) = delete;

    void init() { initOrvaneRender(component); }
    void create() {
        live_ = true;
        zv::platform::fireSurfaceCreated(component, window);
    }
    void resize(int width, int height) {
        zv::platform::resizeNativeWindow(window, width, height);
        zv::platform::setXComponentSurfaceSize(component, window, width, height);
        zv::platform::fireSurfaceChanged(component, window);
    }
    void destroy() {
        live_ = false;
        zv::platform::fireSurfaceDestroyed(component, window);
    }
    void touch(float x, float y) {
        OH_NativeXComponent_TouchEvent event{};
        event.x = x;
        event.y = y;
        event.type = OH_NATIVEXCOMPONENT_DOWN;
        zv::platform::queueTouchEvent(component, event);
        zv::platform::fireTouchEvent(component, window);
    }

    OH_NativeXComponent* component = nullptr;
    OHNativeWindow* window = nullptr;

private:
    bool live_ = false;
};

}  // namespace xctest
