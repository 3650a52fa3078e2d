#include "evloop/EventLoopImpl.h"

#include <unistd.h>

#include <condition_variable>
#include <functional>

#include "evloop/TraceStream.h"

namespace evloop {

namespace {

// Completion of a foreign-thread sync. The posted task holds the only reference to the signal;
// when the task is destroyed without having run (refused, dropped at loop exit or with the loop),
// the signal's destructor releases the waiter with "not run".
struct SyncState {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool ran = false;
};

class SyncSignal {
public:
    explicit SyncSignal(std::shared_ptr<SyncState> state) : state_(std::move(state)) {}
    ~SyncSignal() { finish(false); }
    SyncSignal(const SyncSignal&) = delete;
    SyncSignal& operator=(const SyncSignal&) = delete;

    void finish(bool ran) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!state_->done) {
            state_->done = true;
            state_->ran = ran;
        }
        state_->cv.notify_all();
    }

private:
    std::shared_ptr<SyncState> state_;
};

}  // namespace

EventLoop::Impl::Impl(PollType type)
    : poll_(createIOPoll(type)), timerManager_(std::make_shared<TimerManager>(this)) {
    objKey_ = "EventLoop_" + std::to_string(objId_);
}

EventLoop::Impl::~Impl() {
    notifyPendingObjects();
    while (!observers_.empty()) {
        LoopObserver observer = std::move(observers_.front()->value);
        observers_.pop_front();
        observer(LoopActivity::kLoopExit);
    }
    timerManager_->shutdown();
    poll_.reset();
    timerManager_.reset();
    // Tasks still queued are destroyed unrun; anything they post meanwhile is refused.
    stopped_.store(true);
    PostedTaskQueue::Batch leftover(tasks_, tasks_.take(true));
}

bool EventLoop::Impl::init() {
    if (!poll_->init()) return false;
    stopped_.store(false);
    tasks_.reopen();
    loopThread_.store(std::this_thread::get_id());
    timerManager_->setLoopThread(std::this_thread::get_id());
    return true;
}

// ---- descriptors ----

int EventLoop::Impl::registerFd(int fd, uint32_t events, IOCallback cb) {
    if (inSameThread()) return poll_->registerFd(fd, events, std::move(cb));
    return async([this, fd, events, cb]() { poll_->registerFd(fd, events, cb); }, nullptr, nullptr);
}

int EventLoop::Impl::updateFd(int fd, uint32_t events) {
    if (inSameThread()) return poll_->updateFd(fd, events);
    return async([this, fd, events]() { poll_->updateFd(fd, events); }, nullptr, nullptr);
}

int EventLoop::Impl::unregisterFd(int fd, bool closeFd) {
    if (inSameThread()) {
        int rc = poll_->unregisterFd(fd);
        if (closeFd) ::close(fd);
        return rc;
    }
    return sync(shared_from_this(), [this, fd, closeFd]() {
        poll_->unregisterFd(fd);
        if (closeFd) ::close(fd);
    });
}

// ---- running ----

void EventLoop::Impl::processTasks(bool close) {
    // Should a task throw, the batch's destructor destroys the tasks after it unrun.
    PostedTaskQueue::Batch batch(tasks_, tasks_.take(close));
    batch.runAll();
}

int EventLoop::Impl::loopOnce(uint32_t maxWaitMs) {
    processTasks();
    uint64_t wait = maxWaitMs;
    uint64_t timerWait = TimerManager::kWaitUnset;
    timerManager_->checkExpire(&timerWait);
    if (timerWait < wait) wait = timerWait;
    // A loop about to sleep marks itself asleep, unless tasks are waiting; the next post clears
    // the mark and wakes it. A busy loop (tasks queued, a timer due) marks nothing, so posts onto
    // it never write the notifier.
    bool sleeping = false;
    if (wait != 0) {
        sleeping = tasks_.prepareToSleep();
        if (sleeping) {
            tasks_.trimSpare();  // going idle: a burst of posts is over
        } else {
            wait = 0;
        }
    }
    int rc = poll_->wait(static_cast<uint32_t>(wait));
    if (sleeping) tasks_.awake();
    return rc;
}

void EventLoop::Impl::loop(uint32_t maxWaitMs) {
    while (!stopped_.load()) loopOnce(maxWaitMs);
    // Tasks queued before the stop run once more; from here on every post is refused.
    processTasks(true);
    notifyPendingObjects();
    notifyObservers();
    EV_TRACE(kTraceInfo, getObjKey() << ":: loop, stopped");
}

void EventLoop::Impl::stop() {
    stopped_.store(true);
    poll_->notify();
}

void EventLoop::Impl::notifyPendingObjects() {
    while (pendingHead_ != nullptr) {
        PendingObject* object = pendingHead_;
        pendingHead_ = object->next_;
        object->onLoopExit();
    }
}

void EventLoop::Impl::notifyObservers() {
    std::lock_guard<std::mutex> lock(observerMutex_);
    while (!observers_.empty()) {
        LoopObserver observer = std::move(observers_.front()->value);
        observers_.pop_front();
        observer(LoopActivity::kLoopExit);  // an empty observer throws std::bad_function_call
    }
}

// ---- tasks ----

int EventLoop::Impl::checkToken(EventLoop::Token::Impl* token) const {
    if (token == nullptr) return kEvOk;
    return token->belongsTo(this) ? kEvOk : kEvInvalidArg;
}

bool EventLoop::Impl::queueTask(Task& task) {
    PostedTaskQueue::Push pushed = tasks_.push(task);
    // The exit sequence has taken the queue: nothing more is accepted, so no task is stranded.
    if (pushed == PostedTaskQueue::Push::kRefused) return false;
    // Only a post that finds the loop going to sleep writes the notifier; a loop that is busy
    // looks at the queue again before it waits.
    if (pushed == PostedTaskQueue::Push::kWake) poll_->notify();
    return true;
}

int EventLoop::Impl::postInSlot(Task&& task, EventLoop::Token::Impl* token, const char* debugStr) {
    if (int rc = checkToken(token)) return rc;
    if (stopped_.load()) return kEvInvalidState;
    std::shared_ptr<TokenTaskSlot> tokenSlot;
    if (token != nullptr) {
        tokenSlot = std::make_shared<TokenTaskSlot>(std::move(task), debugStr);
        token->appendTaskNode(tokenSlot);
        task = [slot = tokenSlot] { (*slot)(); };
    } else {
        task = [slot = std::make_shared<TaskSlot>(std::move(task), debugStr)] { (*slot)(); };
    }
    if (queueTask(task)) return kEvOk;
    if (tokenSlot) tokenSlot->cancel(true);  // never run; destroyed here
    return kEvInvalidState;
}

int EventLoop::Impl::post(Task&& task, EventLoop::Token* token, const char* debugStr) {
    EventLoop::Token::Impl* tokenImpl = token != nullptr ? token->pimpl() : nullptr;
    if (tokenImpl != nullptr || (debugStr != nullptr && *debugStr != '\0')) {
        return postInSlot(std::move(task), tokenImpl, debugStr);
    }
    // The common case, a plain task without a name, travels as it is.
    if (stopped_.load()) return kEvInvalidState;
    return queueTask(task) ? kEvOk : kEvInvalidState;
}

int EventLoop::Impl::async(Task task, EventLoop::Token* token, const char* debugStr) {
    if (inSameThread()) {
        task();  // an empty task throws std::bad_function_call
        return kEvOk;
    }
    return post(std::move(task), token, debugStr);
}

int EventLoop::Impl::sync(std::shared_ptr<Impl> self, Task task) {
    if (self->inSameThread()) {
        task();
        return kEvOk;
    }
    auto state = std::make_shared<SyncState>();
    int rc = self->post(
        [signal = std::make_shared<SyncSignal>(state), task = std::move(task)]() {
            task();
            signal->finish(true);
        },
        nullptr, nullptr);
    if (rc != kEvOk) return rc;
    self.reset();
    std::unique_lock<std::mutex> lock(state->mutex);
    state->cv.wait(lock, [&state] { return state->done; });
    return state->ran ? kEvOk : kEvInvalidState;
}

int EventLoop::Impl::postDelayed(uint32_t delayMs, Task task, EventLoop::Token* token, const char* debugStr) {
    EventLoop::Token::Impl* tokenImpl = token != nullptr ? token->pimpl() : nullptr;
    if (int rc = checkToken(tokenImpl)) return rc;
    if (stopped_.load()) return kEvInvalidState;
    auto slot = std::make_shared<DelayedTaskSlot>(std::move(task), debugStr, timerManager_);
    if (tokenImpl != nullptr) tokenImpl->appendDelayedTaskNode(slot);
    Timer::Impl& timer = slot->timer();
    // The callback holds the slot until it fires; it lets go of it before running it so the slot
    // is freed as soon as nothing else holds it.
    bool placed = timer.schedule(delayMs, Timer::kOneShot, [ref = std::move(slot)]() mutable {
        std::shared_ptr<DelayedTaskSlot> self = std::move(ref);
        (*self)();
    });
    // A delay the wheel cannot hold never fires. Its callback, which owns the slot that owns the
    // timer, is handed to the timer manager, which frees it when the loop goes (or at once when
    // the loop is already going); a token can still cancel the task before that.
    if (!placed) timerManager_->keepUntilCleared(&timer.node());
    return kEvOk;
}

void EventLoop::Impl::cancel(EventLoop::Token* token) {
    if (token != nullptr && token->pimpl() != nullptr) token->pimpl()->clearAllTasks();
}

// ---- observers and pending objects ----

int EventLoop::Impl::appendObserver(LoopObserver observer, EventLoop::Token::Impl* token) {
    if (int rc = checkToken(token)) return rc;
    std::lock_guard<std::mutex> lock(observerMutex_);
    if (stopped_.load()) return kEvInvalidState;
    auto node = observers_.enqueue(std::move(observer));
    if (token != nullptr) token->setObserver(node);
    return kEvOk;
}

int EventLoop::Impl::removeObserver(EventLoop::Token::Impl* token) {
    if (token == nullptr) return kEvOk;
    if (!token->belongsTo(this)) return kEvInvalidState;
    {
        std::lock_guard<std::mutex> lock(observerMutex_);
        if (auto node = token->observerNode()) observers_.remove(node);
    }
    token->clearObserver();
    return kEvOk;
}

void EventLoop::Impl::appendPendingObject(PendingObject* object) {
    object->next_ = pendingHead_;
    if (pendingHead_ != nullptr) pendingHead_->prev_ = object;
    pendingHead_ = object;
}

void EventLoop::Impl::removePendingObject(PendingObject* object) {
    if (object == pendingHead_) pendingHead_ = object->next_;
    if (object->prev_ != nullptr) object->prev_->next_ = object->next_;
    if (object->next_ != nullptr) object->next_->prev_ = object->prev_;
}

}  // namespace evloop
