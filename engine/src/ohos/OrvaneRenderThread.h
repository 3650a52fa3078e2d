// The render's own thread: a thread named "COrvaneWbRenderOhos render thread" that runs an event
// loop. It can be stopped and started again any number of times (a surface lost and returned).
//
// Drawing and overlay tasks are posted under one token, so one cancel drops every queued one;
// clean-up tasks go without it, so a cancel never drops them. While the thread is not running
// nothing is queued: a notification then only leaves the picture dirty.
//
// start() and stop() are for one controlling thread at a time (the render orders them under its
// own mutex). On the render thread itself both are refused with an error line and a result that
// says so: a thread cannot join itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <thread>

#include "evloop/EventLoop.h"

class OrvaneRenderThread {
public:
    using Task = std::function<void()>;

    // logTag is the address written in the thread's log lines (the render's).
    explicit OrvaneRenderThread(const void* logTag);
    // Stops and joins the thread when it still runs.
    ~OrvaneRenderThread();
    OrvaneRenderThread(const OrvaneRenderThread&) = delete;
    OrvaneRenderThread& operator=(const OrvaneRenderThread&) = delete;

    // Starts the thread unless it runs, dropping drawing tasks left from before; returns once the
    // loop is bound to the new thread, so tasks queued from here on are accepted. 0, or -2 on the
    // render thread itself.
    int start();
    // Drops the queued drawing tasks, stops the loop (queued clean-up tasks still run) and joins.
    // 0, or -2 on the render thread itself, which goes on running.
    int stop();
    // From start() until the loop ends.
    bool running() const { return running_.load(); }
    bool onThread() const { return loop_.inSameThread(); }
    // Whether the calling thread is the render thread of any render of the process.
    static bool onAnyRenderThread();

    // A drawing or overlay task, under the token: 0, or -7 when the thread does not run.
    int postDrawing(Task task);
    // The same, run once delayMs have passed.
    int postDrawingAfter(uint32_t delayMs, Task task);
    // A clean-up or set-up task without the token, queued behind the tasks before it (also when
    // asked for on the render thread).
    int runCleanup(Task task);
    // Runs the task on the render thread and waits for it: 0, or -7 when it could not run.
    int runAndWait(Task task);
    // Drops every queued drawing task, waiting for one that is running on the render thread.
    void dropDrawing();

private:
    void run(std::promise<void>& bound);
    // True, with an error line, when called on the render thread.
    bool refusedOnOwnThread(const char* what);

    const void* tag_;
    evloop::EventLoop loop_;
    evloop::EventLoop::Token token_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};
