// State behind an EventLoop::Token: the token's queued and delayed slots and its loop observer.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "evloop/DLQueue.h"
#include "evloop/EventLoop.h"
#include "evloop/TaskSlot.h"

namespace evloop {

using LoopObserver = std::function<void(LoopActivity)>;
using ObserverQueue = DLQueue<LoopObserver>;

class EventLoop::Token::Impl {
public:
    explicit Impl(std::weak_ptr<EventLoop::Impl> loop) : loop_(std::move(loop)) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void appendTaskNode(std::shared_ptr<TokenTaskSlot> slot);
    void appendDelayedTaskNode(std::shared_ptr<DelayedTaskSlot> slot);
    // Drop the inactive entries at the front; the caller holds the token mutex.
    void clearInactiveTasks();
    void clearInactiveDelayedTasks();
    // Cancels every pending task and delayed task of the token.
    void clearAllTasks();
    // Removes the token's observer from its loop, then clearAllTasks().
    void reset();
    // True when the loop is gone, or the marked observer's node is gone.
    bool expired();

    std::shared_ptr<EventLoop::Impl> loop() const { return loop_.lock(); }
    bool belongsTo(const EventLoop::Impl* loop) const;

    // Observer bookkeeping, used by the loop under its observer mutex.
    void setObserver(const std::shared_ptr<ObserverQueue::Node>& node);
    std::shared_ptr<ObserverQueue::Node> observerNode();
    void clearObserver();

    size_t pendingTaskEntries();
    size_t pendingDelayedEntries();

private:
    void clearTaskList(std::unique_lock<std::mutex>& lock, const std::shared_ptr<EventLoop::Impl>& loop);
    void clearDelayedList(std::unique_lock<std::mutex>& lock, const std::shared_ptr<EventLoop::Impl>& loop);

    std::weak_ptr<EventLoop::Impl> loop_;
    std::deque<std::shared_ptr<TokenTaskSlot>> tasks_;
    std::deque<std::shared_ptr<DelayedTaskSlot>> delayedTasks_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<TokenTaskSlot>> clearingTasks_;
    std::deque<std::shared_ptr<DelayedTaskSlot>> clearingDelayedTasks_;
    bool hasObserver_ = false;
    std::weak_ptr<ObserverQueue::Node> observerNode_;
};

}  // namespace evloop
