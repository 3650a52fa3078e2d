// The loop object behind EventLoop: backend, stop flag, loop thread, task list, observers, timer
// manager and pending objects.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "evloop/DLQueue.h"
#include "evloop/EvObject.h"
#include "evloop/EventLoop.h"
#include "evloop/IOPoll.h"
#include "evloop/PendingObject.h"
#include "evloop/PostedTaskQueue.h"
#include "evloop/TaskSlot.h"
#include "evloop/TimerManager.h"
#include "evloop/TokenImpl.h"

namespace evloop {

class EventLoop::Impl : public EvObject, public std::enable_shared_from_this<EventLoop::Impl> {
public:
    explicit Impl(PollType type);
    ~Impl() override;

    bool init();
    PollType getPollType() const { return poll_->getType(); }
    bool isPollLT() const { return poll_->isLevelTriggered(); }

    int registerFd(int fd, uint32_t events, IOCallback cb);
    int updateFd(int fd, uint32_t events);
    int unregisterFd(int fd, bool closeFd);

    int loopOnce(uint32_t maxWaitMs);
    void loop(uint32_t maxWaitMs);
    void stop();
    bool stopped() const { return stopped_.load(); }
    void reset() {
        stopped_.store(false);
        tasks_.reopen();
    }
    bool inSameThread() const { return loopThread_.load() == std::this_thread::get_id(); }

    // Runs the task on the loop thread. The caller's reference to the loop is held while the task
    // is queued and dropped before waiting, so destroying the loop meanwhile releases the waiter.
    static int sync(std::shared_ptr<Impl> self, Task task);
    int async(Task task, EventLoop::Token* token, const char* debugStr);
    int post(Task&& task, EventLoop::Token* token, const char* debugStr);
    int postDelayed(uint32_t delayMs, Task task, EventLoop::Token* token, const char* debugStr);
    void wakeup() { poll_->notify(); }
    void cancel(EventLoop::Token* token);

    int appendObserver(LoopObserver observer, EventLoop::Token::Impl* token);
    int removeObserver(EventLoop::Token::Impl* token);
    void appendPendingObject(PendingObject* object);
    void removePendingObject(PendingObject* object);

    std::shared_ptr<TimerManager> timerManager() const { return timerManager_; }
    IOPoll& poller() { return *poll_; }
    bool hasQueuedTasks() const { return tasks_.hasTasks(); }
    size_t taskQueueCapacity() const { return tasks_.capacity(); }

private:
    // Queues the task and wakes the loop when this post found it going to sleep; false when the
    // queue refuses it (the loop's exit sequence has taken it).
    bool queueTask(Task& task);
    // A task with a token or a debug name travels in a slot of its own: 0, -7 (stopped) or -8
    // (foreign or dead token).
    int postInSlot(Task&& task, EventLoop::Token::Impl* token, const char* debugStr);
    // Runs the queued tasks, oldest first; with `close` the queue refuses every later post.
    void processTasks(bool close = false);
    void notifyPendingObjects();
    void notifyObservers();
    // -8 unless the token belongs to this live loop; 0 for none.
    int checkToken(EventLoop::Token::Impl* token) const;

    std::unique_ptr<IOPoll> poll_;
    std::atomic<bool> stopped_{false};
    std::atomic<std::thread::id> loopThread_{};
    PostedTaskQueue tasks_;
    ObserverQueue observers_;
    std::mutex observerMutex_;
    std::shared_ptr<TimerManager> timerManager_;
    PendingObject* pendingHead_ = nullptr;
};

}  // namespace evloop
