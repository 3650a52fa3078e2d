// The one queue on which every change of which render the engine's window has is applied: a render
// made for an added window, the render of a removed window taken out, the window's surface handed
// on. Changes are applied one at a time and in the order the host asked for them, whichever thread
// asked.
//
// A change runs at once on the asking thread when that thread may run it (the worker-thread option
// is off, or it is the work thread) and no earlier change is still waiting or running; otherwise it
// waits here and the work thread applies the waiting changes in order. A change asked for from
// inside a change (a report the change led to) runs after it. When the work thread takes no more
// tasks (not started, or stopped at teardown), the thread that finds changes waiting applies them.
//
// The queue takes no lock while a change runs; a change never waits for another.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

class RenderChangeQueue {
public:
    using Change = std::function<int()>;
    // Hands a task to the work thread: false when it refuses it (not started or stopped).
    using Post = std::function<bool(std::function<void()>)>;

    explicit RenderChangeQueue(Post post) : post_(std::move(post)) {}
    RenderChangeQueue(const RenderChangeQueue&) = delete;
    RenderChangeQueue& operator=(const RenderChangeQueue&) = delete;

    // Applies the change here when mayRunHere allows and nothing is ahead of it, returning its
    // result; otherwise queues it and returns 0.
    int apply(Change change, bool mayRunHere);
    // Applies every change still waiting, here; for the teardown, once the work thread is joined.
    void applyWaiting();

private:
    // Applies waiting changes until none is left, unless a change runs on another thread (that
    // thread hands the rest on when it ends).
    void drain();
    // With the lock held: hands the waiting changes to the work thread when nothing runs, or
    // applies them here when the work thread refuses. Releases the lock.
    void handOn(std::unique_lock<std::mutex>& lock);

    Post post_;
    std::mutex mutex_;
    std::deque<Change> waiting_;
    bool running_ = false;      // a change is being applied (here or on another thread)
    bool drainPosted_ = false;  // a drain is queued on the work thread
};
