#include "engine/RenderChangeQueue.h"

#include <utility>

int RenderChangeQueue::apply(Change change, bool mayRunHere) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!mayRunHere || running_ || !waiting_.empty()) {
        waiting_.push_back(std::move(change));
        handOn(lock);
        return 0;
    }
    running_ = true;
    lock.unlock();
    // Changes asked for meanwhile (from inside this one, or on other threads) wait for its end.
    struct End {
        RenderChangeQueue& queue;
        ~End() {
            std::unique_lock<std::mutex> lock(queue.mutex_);
            queue.running_ = false;
            queue.handOn(lock);
        }
    } end{*this};
    return change();
}

void RenderChangeQueue::applyWaiting() { drain(); }

void RenderChangeQueue::handOn(std::unique_lock<std::mutex>& lock) {
    if (running_ || drainPosted_ || waiting_.empty()) {
        lock.unlock();
        return;
    }
    drainPosted_ = true;
    lock.unlock();
    if (post_([this] { drain(); })) return;
    // The work thread takes no more tasks: nothing would apply them, so they are applied here.
    drain();
}

void RenderChangeQueue::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    drainPosted_ = false;
    if (running_) return;
    running_ = true;
    while (!waiting_.empty()) {
        Change change = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        change();
        lock.lock();
    }
    running_ = false;
}
