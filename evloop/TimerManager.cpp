#include "evloop/TimerManager.h"

#include <algorithm>

#include "evloop/EventLoopImpl.h"
#include "evloop/Utils.h"

namespace evloop {

namespace {

constexpr int64_t kSlotMask = TimerManager::kSlots - 1;

}  // namespace

TimerManager::TimerManager(EventLoop::Impl* loop) : loop_(loop) {
    for (auto& level : wheel_) {
        for (auto& head : level) list_init_head(&head);
    }
}

TimerManager::~TimerManager() { shutdown(); }

void TimerManager::setClock(Clock clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

int64_t TimerManager::now() const { return clock_ ? clock_() : get_tick_count_ms(); }

// ---- circular slot lists ----

void TimerManager::list_init_head(ListLink* head) { head->prev = head->next = head; }

bool TimerManager::list_empty(const ListLink* head) { return head->next == head; }

void TimerManager::list_add_node(ListLink* head, ListLink* node) {
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
}

void TimerManager::list_remove_node(ListLink* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

void TimerManager::list_replace(ListLink* from, ListLink* to) {
    if (list_empty(from)) {
        list_init_head(to);
        return;
    }
    to->next = from->next;
    to->prev = from->prev;
    to->next->prev = to;
    to->prev->next = to;
    list_init_head(from);
}

void TimerManager::list_combine(ListLink* from, ListLink* to) {
    if (list_empty(from)) return;
    ListLink* first = from->next;
    ListLink* last = from->prev;
    first->prev = to->prev;
    to->prev->next = first;
    last->next = to;
    to->prev = last;
    list_init_head(from);
}

// ---- placement ----

int TimerManager::distanceToSetBit(const uint32_t* words, int slot) {
    int word = slot >> 5;
    int bit = slot & 31;
    uint32_t upper = words[word] & (~0u << bit);
    if (upper != 0) return find_first_set(upper) - bit;
    for (int i = 1; i < kSlots / 32; ++i) {
        int w = (word + i) % (kSlots / 32);
        if (words[w] != 0) {
            int distance = w * 32 + find_first_set(words[w]) - slot;
            return distance < 0 ? distance + kSlots : distance;
        }
    }
    uint32_t lower = bit == 0 ? 0 : (words[word] & ((1u << bit) - 1));
    if (lower != 0) return find_first_set(lower) - bit + kSlots;
    return -1;
}

bool TimerManager::placeTimer(TimerNode* node, int64_t expiry, bool allowCurrent) {
    int64_t wheel = wheelTime_.load();
    if (expiry < wheel) expiry = wheel;
    if (expiry == wheel && !allowCurrent) expiry = wheel + 1;
    uint64_t diff = static_cast<uint64_t>(expiry - wheel);
    int level;
    int slot;
    if (diff < (1ull << 8)) {
        level = 0;
        slot = static_cast<int>(expiry & kSlotMask);
    } else if (diff < (1ull << 16)) {
        level = 1;
        slot = static_cast<int>((expiry >> 8) & kSlotMask);
    } else if (diff < (1ull << 24)) {
        level = 2;
        slot = static_cast<int>((expiry >> 16) & kSlotMask);
    } else if (diff < (1ull << 32)) {
        level = 3;
        slot = static_cast<int>((expiry >> 24) & kSlotMask);
    } else {
        return false;
    }
    list_add_node(&wheel_[level][slot], node);
    setSlotBit(level, slot);
    node->level = level;
    node->slot = slot;
    if (level > 0) ++upperCount_;
    return true;
}

bool TimerManager::addTimer(TimerNode* node, FROM from) {
    int count = timerCount_.load(std::memory_order_relaxed);
    if (from == kFromSchedule && count == 0) wheelTime_.store(node->start, std::memory_order_relaxed);
    bool placed = placeTimer(node, node->start + node->delay, false);
    if (placed && from != kFromCascade) timerCount_.store(count + 1, std::memory_order_relaxed);
    return placed;
}

void TimerManager::removeTimer(TimerNode* node) {
    if (node->prev == node->next && node->next == &wheel_[node->level][node->slot]) {
        clearSlotBit(node->level, node->slot);
    }
    if (node->level > 0) --upperCount_;
    list_remove_node(node);
    node->level = -1;
    node->slot = -1;
    int count = timerCount_.load(std::memory_order_relaxed) - 1;
    timerCount_.store(count, std::memory_order_relaxed);
    if (count == 0) cachedWait_.store(kWaitUnset, std::memory_order_relaxed);
}

void TimerManager::cascadeTimer(int level, int index) {
    ListLink detached;
    list_replace(&wheel_[level][index], &detached);
    clearSlotBit(level, index);
    while (!list_empty(&detached)) {
        auto* node = static_cast<TimerNode*>(detached.next);
        list_remove_node(node);
        --upperCount_;
        node->level = -1;
        node->slot = -1;
        placeTimer(node, node->start + node->delay, true);
    }
}

// Cascade at a tick on a 256 boundary; the wheel time is that tick while the nodes are placed, so
// each lands in the slot of its own expiry and the rest of the scan collects it on time.
void TimerManager::cascadeAt(int64_t tick) {
    wheelTime_.store(tick);
    int index1 = static_cast<int>((tick >> 8) & kSlotMask);
    cascadeTimer(1, index1);
    if (index1 != 0) return;
    int index2 = static_cast<int>((tick >> 16) & kSlotMask);
    cascadeTimer(2, index2);
    if (index2 != 0) return;
    cascadeTimer(3, static_cast<int>((tick >> 24) & kSlotMask));
}

void TimerManager::collectSlot(int slot, ListLink* expired) {
    list_combine(&wheel_[0][slot], expired);
    clear_tv0_bitmap(slot);
}

// Nodes of an upper-level slot all expire within the span of that slot, which starts at the tick
// of its next cascade; slots come due in order from the wheel time onwards. So the earliest
// expiry of a level lies in its first non-empty slot, and a level whose first cascade is not
// before `limit` cannot beat it.
int64_t TimerManager::earliestUpperExpiry(int64_t limit) const {
    int64_t wheel = wheelTime_.load();
    int64_t earliest = limit;
    for (int level = 1; level < kLevels; ++level) {
        int shift = 8 * level;
        int64_t nextBlock = (wheel >> shift) + 1;  // span index of the level's next cascade
        int d = distanceToSetBit(bitmap_[level], static_cast<int>(nextBlock & kSlotMask));
        if (d < 0) continue;
        int64_t cascadeTick = (nextBlock + d) << shift;
        if (cascadeTick >= earliest) continue;
        const ListLink* head = &wheel_[level][(nextBlock + d) & kSlotMask];
        for (const ListLink* link = head->next; link != head; link = link->next) {
            const auto* node = static_cast<const TimerNode*>(link);
            earliest = std::min(earliest, node->start + static_cast<int64_t>(node->delay));
        }
    }
    return earliest;
}

// How long the loop may sleep from now (the wheel time): until the next timer that is due, be it
// in a level-0 slot or still on a higher level. The cascade that brings a higher-level timer down
// happens in the scan of the wake-up that reaches its expiry, so no wake-up is spent on it.
uint64_t TimerManager::nextWait(int64_t now) const {
    int d = find_first_set_in_bitmap(static_cast<int>(now & kSlotMask));
    int64_t due = d < 0 ? INT64_MAX : now + d;
    if (upperCount_ > 0) due = earliestUpperExpiry(due);
    if (due == INT64_MAX) return kSlots;  // not reached: a counted timer is linked somewhere
    // The largest 32-bit value means no limit to the loop; a timer that far away asks one less.
    return std::min<uint64_t>(static_cast<uint64_t>(due - now), UINT32_MAX - 1);
}

// ---- scheduling and cancelling ----

bool TimerManager::scheduleTimer(TimerNode* node, uint32_t delayMs, Timer::Mode mode, Callback callback) {
    Callback old;
    bool wake = false;
    bool result = false;
    {
        int64_t tick = now();
        std::unique_lock<std::mutex> lock(mutex_);
        // An armed timer scheduled again with the same delay keeps its start and callback.
        if (node->next != nullptr && node->delay == delayMs) return true;
        if (stopped_) return false;
        node->cancelled.store(false, std::memory_order_relaxed);
        if (node->next != nullptr) removeTimer(node);
        if (currentNode_ == node) currentNode_ = nullptr;
        if (clearingNode_ == node) clearingNode_ = nullptr;
        node->start = tick;
        node->mode = mode;
        node->delay = delayMs;
        old.swap(node->callback);
        node->callback = std::move(callback);
        if (node->next == nullptr && addTimer(node, kFromSchedule)) result = true;

        uint64_t cached = cachedWait_.load();
        int64_t wheel = wheelTime_.load();
        bool earlier = cached == kWaitUnset ||
                       (tick >= wheel && cached - static_cast<uint64_t>(tick - wheel) > delayMs);
        if (result && earlier) {
            // The planned sleep would overshoot this timer: make the next checkExpire recompute it
            // instead of reusing the cached wait, and wake the loop when it sleeps on another thread.
            cachedWait_.store(0, std::memory_order_relaxed);
            wake = !inLoopThread();
        }
    }
    if (wake) {
        // The loop may be shutting down meanwhile (its destructor resets the poller right after
        // shutdown()); the wake mutex orders this wake-up before that or skips it.
        std::lock_guard<std::mutex> guard(wakeMutex_);
        if (loop_ != nullptr) loop_->wakeup();
    }
    return result;
}

void TimerManager::waitForRunningCallback(TimerNode* node, std::unique_lock<std::mutex>& lock) {
    if (currentNode_ == node) currentNode_ = nullptr;
    lock.unlock();
    {
        std::lock_guard<std::mutex> running(runningMutex_);
        if (runningNode_.load() == node) runningNode_.store(nullptr);
    }
    lock.lock();
}

void TimerManager::cancelTimer(TimerNode* node) {
    if (node->cancelled.load(std::memory_order_relaxed)) return;
    node->cancelled.store(true, std::memory_order_relaxed);
    Callback callback;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (runningNode_.load() == node && !inLoopThread()) waitForRunningCallback(node, lock);
        if (node->next != nullptr) removeTimer(node);
        if (currentNode_ == node) currentNode_ = nullptr;
        if (clearingNode_ == node) clearingNode_ = nullptr;
        node->cancelled.store(true, std::memory_order_relaxed);
        callback.swap(node->callback);
    }
    // callback is destroyed here, outside the lock
}

// ---- expiry ----

int TimerManager::checkExpire(uint64_t* wait) {
    if (timerCount_.load() == 0) {
        cachedWait_.store(kWaitUnset);
        if (wait != nullptr) *wait = kWaitUnset;
        return 0;
    }
    int64_t tick = now();
    int64_t elapsed = tick - wheelTime_.load();
    if (elapsed < 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wheelTime_.store(tick);  // the clock went backwards: restart from here
        elapsed = 0;
    }
    if (elapsed == 0) {
        uint64_t cached = cachedWait_.load();
        if (cached != 0 && cached != kWaitUnset) {
            if (wait != nullptr) *wait = cached;
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            uint64_t w = nextWait(tick);
            if (wait != nullptr) *wait = w;
            cachedWait_.store(w);
        }
        return 0;
    }

    std::unique_lock<std::mutex> lock(mutex_);
    ListLink expired;
    list_init_head(&expired);
    int64_t t = wheelTime_.load() + 1;
    while (t <= tick) {
        int g = static_cast<int>(t & kSlotMask);
        if (g == 0) {
            cascadeAt(t);
            collectSlot(0, &expired);
            ++t;
            continue;
        }
        int m = find_first_set_in_bitmap(g);
        if (m == 0) {
            collectSlot(g, &expired);
            ++t;
            continue;
        }
        if (m < 0 || ((t + m) & kSlotMask) < g) m = kSlots - g;  // up to the next 256 boundary
        if (t + m > tick) break;
        t += m;
        if ((t & kSlotMask) != 0) {
            collectSlot(static_cast<int>(t & kSlotMask), &expired);
        } else {
            cascadeAt(t);
            collectSlot(0, &expired);
        }
        ++t;
    }
    wheelTime_.store(tick);

    std::vector<Callback> graveyard;
    int result = 0;
    runExpired(&expired, tick, lock, graveyard, result);

    if (wait != nullptr) {
        uint64_t w = nextWait(tick);
        lock.unlock();
        int64_t spent = now() - tick;
        if (spent < 0) spent = 0;
        *wait = static_cast<uint64_t>(spent) > w ? 0 : w - static_cast<uint64_t>(spent);
        cachedWait_.store(*wait);
    } else {
        lock.unlock();
    }
    while (!graveyard.empty()) graveyard.pop_back();  // last kept, first destroyed
    return result;
}

void TimerManager::runExpired(ListLink* expired, int64_t tick, std::unique_lock<std::mutex>& lock,
                              std::vector<Callback>& graveyard, int& result) {
    while (!list_empty(expired)) {
        auto* node = static_cast<TimerNode*>(expired->next);
        runningNode_.store(node);
        currentNode_ = node;
        removeTimer(node);
        Callback callback;
        callback.swap(node->callback);

        lock.unlock();
        {
            std::lock_guard<std::mutex> running(runningMutex_);
            // A foreign cancelTimer that got here first clears the running node: skip the call.
            if (runningNode_.load() == node) {
                if (!node->cancelled.load() && callback) callback();
                runningNode_.store(nullptr);
                ++result;
            }
        }
        lock.lock();

        // The node may have been cancelled or destroyed by its own callback or another thread; it
        // is touched again only while it is still the current node.
        if (currentNode_ != node) {
            graveyard.push_back(std::move(callback));
            continue;
        }
        currentNode_ = nullptr;
        if (node->mode == Timer::kOneShot || node->cancelled.load()) {
            graveyard.push_back(std::move(callback));
            continue;
        }
        int64_t next = node->start + node->delay;
        int64_t period = node->delay;
        if (period != 0 && tick - next >= period) next = tick - ((tick - next) % period);
        node->start = next;
        node->callback.swap(callback);
        addTimer(node, kFromRearm);  // a period that cannot be placed drops the timer silently
    }
}

void TimerManager::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    {
        // Waits for a wake-up in progress on another thread; later schedules are refused.
        std::lock_guard<std::mutex> guard(wakeMutex_);
        loop_ = nullptr;
    }
    clear();
}

void TimerManager::keepUntilCleared(TimerNode* node) {
    Callback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (node->next != nullptr) return;  // placed after all
        callback.swap(node->callback);
        if (!callback || stopped_) return;  // destroyed here, outside the lock
        unplaced_.push_back(std::move(callback));
    }
}

void TimerManager::clear() {
    std::vector<Callback> graveyard;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        graveyard.swap(unplaced_);
        for (auto& level : wheel_) {
            for (auto& head : level) {
                while (!list_empty(&head)) {
                    auto* node = static_cast<TimerNode*>(head.next);
                    clearingNode_ = node;
                    if (runningNode_.load() == node && !inLoopThread()) waitForRunningCallback(node, lock);
                    if (currentNode_ == node) currentNode_ = nullptr;
                    if (clearingNode_ == node) {
                        removeTimer(node);
                        node->cancelled.store(true);
                        graveyard.push_back(std::move(node->callback));
                        node->callback = nullptr;
                        clearingNode_ = nullptr;
                    }
                }
            }
        }
    }
    while (!graveyard.empty()) graveyard.pop_back();
}

// ---- Timer ----

Timer::Impl::~Impl() {
    if (auto manager = manager_.lock()) manager->cancelTimer(&node_);
}

bool Timer::Impl::schedule(uint32_t delayMs, Timer::Mode mode, std::function<void()> callback) {
    auto manager = manager_.lock();
    if (!manager) return false;
    return manager->scheduleTimer(&node_, delayMs, mode, std::move(callback));
}

void Timer::Impl::cancel() {
    if (auto manager = manager_.lock()) manager->cancelTimer(&node_);
}

Timer::Timer(EventLoop* loop) : impl_(new Impl(loop->pimpl()->timerManager())) {}

Timer::~Timer() { delete impl_; }

Timer::Timer(Timer&& other) noexcept : impl_(other.impl_) { other.impl_ = nullptr; }

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        delete impl_;
        impl_ = other.impl_;
        other.impl_ = nullptr;
    }
    return *this;
}

bool Timer::schedule(uint32_t delayMs, Mode mode, std::function<void()> callback) {
    return impl_ != nullptr && impl_->schedule(delayMs, mode, std::move(callback));
}

void Timer::cancel() {
    if (impl_ != nullptr) impl_->cancel();
}

}  // namespace evloop
