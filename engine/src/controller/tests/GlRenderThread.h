// A render thread for the controller's thread tests: a headless GL context of the given size is
// made current on a thread of its own, one drawing backend is created on it, and once every thread
// of the test has arrived at `start` the body draws with that backend. Without a GL context the
// thread still counts down `start` so the other threads are not kept waiting, and glOk() says so.
#pragma once

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <thread>

#include "HeadlessGlContext.h"
#include "drawing/IOvGraphicsDraw.h"

namespace ctltest {

class GlRenderThread {
public:
    GlRenderThread(std::latch& start, int width, int height, std::function<void(IOvGraphicsDraw*)> body)
        : thread_([this, &start, width, height, body = std::move(body)] { run(start, width, height, body); }) {}
    ~GlRenderThread() { join(); }
    GlRenderThread(const GlRenderThread&) = delete;
    GlRenderThread& operator=(const GlRenderThread&) = delete;

    void join() {
        if (thread_.joinable()) thread_.join();
    }
    bool glOk() const { return glOk_.load(); }

private:
    void run(std::latch& start, int width, int height, const std::function<void(IOvGraphicsDraw*)>& body) {
        zvtest::HeadlessGlContext::Options options;
        options.width = width;
        options.height = height;
        zvtest::HeadlessGlContext gl(options);
        if (!gl.ok()) {
            glOk_ = false;
            start.count_down();
            return;
        }
        std::unique_ptr<IOvGraphicsDraw> backend(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
        backend->setViewport(0, 0, width, height);
        backend->setBackScale(1);
        start.arrive_and_wait();
        body(backend.get());
    }

    std::atomic<bool> glOk_{true};
    std::thread thread_;  // last: starts once the flag above exists
};

}  // namespace ctltest
