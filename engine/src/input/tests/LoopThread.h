// An event loop run by a thread of its own (the engine's work thread in the input tests), stopped
// and joined at the end of the test.
#pragma once

#include <cstdint>
#include <future>
#include <thread>

#include "evloop/EventLoop.h"

class LoopThread {
public:
    LoopThread() {
        std::promise<void> ready;
        auto bound = ready.get_future();
        thread_ = std::thread([this, &ready] {
            loop.init();
            ready.set_value();
            loop.loop(UINT32_MAX);
        });
        bound.wait();
    }
    ~LoopThread() { stop(); }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    void stop() {
        loop.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::thread::id id() const { return thread_.get_id(); }

    evloop::EventLoop loop;

private:
    std::thread thread_;
};
