// Single-threaded reactor. The loop thread (the one that calls init() and then loop()) runs queued
// tasks, expired timers and descriptor callbacks; other threads hand it work with post, async, sync
// and postDelayed.
#pragma once

#include <cstdint>
#include <memory>

#include "evloop/EvTypes.h"

namespace evloop {

class EventLoop {
public:
    class Impl;
    class Token;

    explicit EventLoop(PollType type = PollType::kDefault);
    ~EventLoop();
    EventLoop(EventLoop&& other) noexcept;
    EventLoop& operator=(EventLoop&& other) noexcept;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Initialises the backend and binds the loop to the calling thread; clears a previous stop.
    bool init();
    Token createToken();
    PollType getPollType() const;
    bool isPollLT() const;

    // Descriptor registration; from another thread the work is forwarded to the loop thread.
    int registerFd(int fd, uint32_t events, IOCallback cb);
    int updateFd(int fd, uint32_t events);
    int unregisterFd(int fd, bool closeFd);

    // One iteration: tasks, timers, then a wait of at most maxWaitMs (UINT32_MAX: no limit).
    int loopOnce(uint32_t maxWaitMs);
    // Iterations until stop(), then the exit sequence (queued tasks run once more).
    void loop(uint32_t maxWaitMs);
    void stop();
    bool stopped() const;
    void reset();
    bool inSameThread() const;

    // Runs the task on the loop thread and returns once it has run: 0, or -7 when the task could
    // not be queued or was dropped unrun (loop stopped or destroyed).
    int sync(Task task);
    // Runs the task at once on the loop thread, otherwise posts it.
    int async(Task task, Token* token = nullptr, const char* debugStr = nullptr);
    // Queues the task and wakes the loop: 0, -7 on a stopped loop, -8 for a foreign or dead token.
    int post(Task task, Token* token = nullptr, const char* debugStr = nullptr);
    int postDelayed(uint32_t delayMs, Task task, Token* token = nullptr, const char* debugStr = nullptr);
    void wakeup();
    // Cancels every queued and delayed task of the token.
    void cancel(Token* token);

    std::shared_ptr<Impl> pimpl() const { return impl_; }

private:
    std::shared_ptr<Impl> impl_;
};

// Move-only handle grouping posted and delayed tasks so one cancel drops them all. Destroying or
// overwriting a bound token cancels its pending tasks.
class EventLoop::Token {
public:
    class Impl;

    Token() = default;
    ~Token();
    Token(Token&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }
    Token& operator=(Token&& other) noexcept;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    // Cancels the pending tasks; the token stays bound and usable.
    void reset();
    Impl* pimpl() const { return impl_; }

private:
    friend class EventLoop;
    explicit Token(Impl* impl) : impl_(impl) {}

    Impl* impl_ = nullptr;
};

}  // namespace evloop
