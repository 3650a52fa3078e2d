/*
 * Each Token owns one heap Impl, and deleting that Impl cancels the token's work. The Impl keeps
 * two deques of shared task slots, one for queued tasks and one for delayed tasks, and prunes
 * inactive slots from their fronts whenever a new slot is appended. clearAllTasks moves both
 * deques into clearing lists under the token mutex, then cancels each slot with that mutex
 * released. The observer fields are a weak node plus a flag, which lets expired() tell "never
 * observed" apart from "observer gone".
 */
#include "evloop/EventLoopImpl.h"
#include "evloop/TokenImpl.h"

namespace evloop {

// ---- EventLoop::Token ----

EventLoop::Token::~Token() { delete impl_; }

// Moves ownership of the Impl. The self-check matters: without it, the Impl would be deleted and
// then taken back as a dangling pointer.
EventLoop::Token& EventLoop::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        delete impl_;  // cancels the tasks this token still holds
        impl_ = other.impl_;
        other.impl_ = nullptr;
    }
    return *this;
}

void EventLoop::Token::reset() {
    if (impl_ != nullptr) impl_->reset();
}

// ---- EventLoop::Token::Impl ----

EventLoop::Token::Impl::~Impl() { reset(); }

bool EventLoop::Token::Impl::belongsTo(const EventLoop::Impl* loop) const {
    auto owner = loop_.lock();
    return owner && owner.get() == loop;
}

// Pruning stops at the first active slot. An inactive slot sitting behind an active one stays in
// the deque until it reaches the front.
void EventLoop::Token::Impl::appendTaskNode(std::shared_ptr<TokenTaskSlot> slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    clearInactiveTasks();
    tasks_.push_back(std::move(slot));
}

void EventLoop::Token::Impl::appendDelayedTaskNode(std::shared_ptr<DelayedTaskSlot> slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    clearInactiveDelayedTasks();
    delayedTasks_.push_back(std::move(slot));
}

void EventLoop::Token::Impl::clearInactiveTasks() {
    while (!tasks_.empty() && tasks_.front()->inactive()) tasks_.pop_front();
}

void EventLoop::Token::Impl::clearInactiveDelayedTasks() {
    while (!delayedTasks_.empty() && delayedTasks_.front()->inactive()) delayedTasks_.pop_front();
}

// Each cancel runs with the mutex unlocked. The local shared_ptr copy keeps the slot alive while
// the lock is released. After relocking, the front is popped only if it is still this slot. The
// flag passed to cancel says whether the calling thread is the loop's own thread, and it is false
// once the loop is gone.
void EventLoop::Token::Impl::clearTaskList(std::unique_lock<std::mutex>& lock,
                                           const std::shared_ptr<EventLoop::Impl>& loop) {
    while (!clearingTasks_.empty()) {
        std::shared_ptr<TokenTaskSlot> slot = clearingTasks_.front();
        if (slot->inactive()) {
            clearingTasks_.pop_front();
            continue;
        }
        lock.unlock();
        slot->cancel(loop && loop->inSameThread());
        lock.lock();
        // A concurrent cancellation may already have removed the entry.
        if (!clearingTasks_.empty() && clearingTasks_.front() == slot) clearingTasks_.pop_front();
    }
}

void EventLoop::Token::Impl::clearDelayedList(std::unique_lock<std::mutex>& lock,
                                              const std::shared_ptr<EventLoop::Impl>& loop) {
    while (!clearingDelayedTasks_.empty()) {
        std::shared_ptr<DelayedTaskSlot> slot = clearingDelayedTasks_.front();
        if (slot->inactive()) {
            clearingDelayedTasks_.pop_front();
            continue;
        }
        lock.unlock();
        slot->cancel(loop && loop->inSameThread());
        lock.lock();
        if (!clearingDelayedTasks_.empty() && clearingDelayedTasks_.front() == slot) {
            clearingDelayedTasks_.pop_front();
        }
    }
}

// The loop is locked before the token mutex is taken, so it stays alive for every cancel below.
// Slots appended while the cancels run go into the emptied tasks_ deques and are not cancelled by
// this call.
void EventLoop::Token::Impl::clearAllTasks() {
    std::shared_ptr<EventLoop::Impl> loop = loop_.lock();
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto& slot : tasks_) clearingTasks_.push_back(std::move(slot));
    tasks_.clear();
    for (auto& slot : delayedTasks_) clearingDelayedTasks_.push_back(std::move(slot));
    delayedTasks_.clear();
    clearTaskList(lock, loop);
    clearDelayedList(lock, loop);
}

// The observer leaves the loop before any task is cancelled. Both observerNode() and
// clearAllTasks() take the token mutex themselves, so it must not be held here.
void EventLoop::Token::Impl::reset() {
    auto loop = loop_.lock();
    if (loop && observerNode()) loop->removeObserver(this);
    clearAllTasks();
}

// The flag is needed because a default weak_ptr already reports expired. Without the flag, a token
// that never had an observer would count as expired.
bool EventLoop::Token::Impl::expired() {
    if (loop_.expired()) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasObserver_) return false;
    return observerNode_.expired();
}

void EventLoop::Token::Impl::setObserver(const std::shared_ptr<ObserverQueue::Node>& node) {
    std::lock_guard<std::mutex> lock(mutex_);
    observerNode_ = node;
    hasObserver_ = true;
}

std::shared_ptr<ObserverQueue::Node> EventLoop::Token::Impl::observerNode() {
    std::lock_guard<std::mutex> lock(mutex_);
    return observerNode_.lock();
}

void EventLoop::Token::Impl::clearObserver() {
    std::lock_guard<std::mutex> lock(mutex_);
    observerNode_.reset();
    hasObserver_ = false;
}

// Both counts include inactive slots that have not been pruned from the front yet.
size_t EventLoop::Token::Impl::pendingTaskEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

size_t EventLoop::Token::Impl::pendingDelayedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    return delayedTasks_.size();
}

}  // namespace evloop
