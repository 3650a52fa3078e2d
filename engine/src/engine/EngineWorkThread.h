// The engine's work thread: a thread named "OrvaneWbEngine Work Thread" that runs the engine's
// event loop with a repeating tick, and the rule by which calls move onto it.
//
// The loop object lives as long as this object and is destroyed only after the thread has been
// joined, so every thread that may post to it (callers handing off, the download helper) finds it
// alive; tasks posted once the loop has stopped are dropped by the loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>

#include "evloop/EventLoop.h"

class EngineWorkThread {
public:
    using Task = std::function<void()>;

    EngineWorkThread();
    // Stops and joins the thread when it still runs.
    ~EngineWorkThread();
    EngineWorkThread(const EngineWorkThread&) = delete;
    EngineWorkThread& operator=(const EngineWorkThread&) = delete;

    evloop::EventLoop& loop() { return loop_; }

    // Starts the thread with a tick every intervalMs and returns once the thread has bound the
    // loop; nothing when already started. logTag is the object address of the thread's log lines.
    void start(uint32_t intervalMs, Task tick, const void* logTag);
    // Stops the loop (tasks queued before still run), joins the thread; nothing when not started.
    void stop(const void* logTag);

    // True from start() until the loop ends or stop() returns.
    bool started() const { return started_; }
    // The worker-thread option: off keeps every call on its calling thread.
    void setEnabled(bool on) { enabled_ = on; }
    // True when a call should move: started, enabled, and the caller is not the work thread.
    bool needSwitchThread() const;
    bool inWorkThread() const { return loop_.inSameThread(); }
    // Whether the calling thread is the work thread of any engine of the process.
    static bool onAnyWorkThread();

    // Queues the task for the work thread, also when called on it: false (the task dropped) once
    // the loop has stopped.
    bool post(Task task);
    // Runs the task at once on the work thread, else queues it.
    void async(Task task);

private:
    void run(uint32_t intervalMs, Task tick, const void* logTag, std::promise<void>& bound);

    evloop::EventLoop loop_;
    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> enabled_{true};
};
