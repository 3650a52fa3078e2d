// The renders the engine has taken out of its slot (window removed, render replaced, teardown) and
// not yet destroyed. Only their destruction is put off; nothing reaches them through the slot any
// more.
//
// A render is destroyed on the engine's work thread, never on its own thread (its drawing thread
// cannot stop and join itself) and never while a call made through the slot still runs in it on the
// destroying thread (it goes once that call has returned). When the work thread takes no more tasks
// (not started, or stopped at teardown) a render is destroyed where it was retired when that is
// safe, and otherwise stays here: the teardown destroys every render left, so none outlives the
// engine.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

class IOrvaneWbRender;

class RetiredRenders {
public:
    // Hands a task to the work thread: false when it refuses it (not started or stopped).
    using Post = std::function<bool(std::function<void()>)>;
    // Destroys a render nothing else can reach any more (waiting for calls on other threads).
    using Destroy = std::function<void(IOrvaneWbRender*)>;
    // Whether a call made through the slot runs in the render on the calling thread.
    using InCallHere = std::function<bool(const IOrvaneWbRender*)>;

    RetiredRenders(Post post, Destroy destroy, InCallHere inCallHere, std::function<bool()> onWorkThread)
        : post_(std::move(post)),
          destroy_(std::move(destroy)),
          inCallHere_(std::move(inCallHere)),
          onWorkThread_(std::move(onWorkThread)) {}
    RetiredRenders(const RetiredRenders&) = delete;
    RetiredRenders& operator=(const RetiredRenders&) = delete;

    // Takes a render out of service: destroyed on the work thread (at once when this is the work
    // thread and it may go here), else as soon as it safely can.
    void retire(IOrvaneWbRender* render);
    // Destroys every render left, here; for the teardown, once nothing can retire one any more.
    // Returns how many could not go here (their own thread is this one).
    size_t destroyAll();

private:
    // Destroys the renders that may go on this thread; returns how many are left.
    size_t destroyHere();
    bool mayGoHere(IOrvaneWbRender* render);

    Post post_;
    Destroy destroy_;
    InCallHere inCallHere_;
    std::function<bool()> onWorkThread_;
    std::mutex mutex_;
    std::vector<IOrvaneWbRender*> renders_;
};
