// One-shot or repeating millisecond timer whose callback runs on an event loop's thread.
#pragma once

#include <cstdint>
#include <functional>

namespace evloop {

class EventLoop;

class Timer {
public:
    enum Mode : int {
        kOneShot = 0,
        kRepeating = 1,
    };
    class Impl;

    // Binds the timer to the loop's timer manager; the loop must exist now (it may go away later).
    explicit Timer(EventLoop* loop);
    // Cancels the timer, waiting for a callback that runs on another thread.
    ~Timer();
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Arms the timer. Scheduling an armed timer again with the same delay changes nothing.
    // False when the loop is gone or its timers are shut down, or the delay cannot be placed.
    bool schedule(uint32_t delayMs, Mode mode, std::function<void()> callback);
    // Disarms the timer; from another thread it waits while the callback runs. A callback may
    // cancel or destroy its own timer.
    void cancel();

    Impl* pimpl() const { return impl_; }

private:
    Impl* impl_;
};

}  // namespace evloop
