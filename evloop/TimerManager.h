// Hierarchical timing wheel of one event loop: 4 levels of 256 slots (1, 256, 65536 and 2^24 ms
// wide), with a bitmap of the non-empty slots of every level so the loop can sleep until the next
// timer that is due, wherever it waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "evloop/EventLoop.h"
#include "evloop/Timer.h"

namespace evloop {

class TimerManager {
public:
    using Callback = std::function<void()>;
    // Millisecond tick source; the monotonic clock unless a test installs another.
    using Clock = std::function<int64_t()>;

    // Links of a circular doubly linked slot list; a slot head is a bare link.
    struct ListLink {
        ListLink* prev = nullptr;
        ListLink* next = nullptr;
    };

    struct TimerNode : ListLink {
        // Changed under the manager's mutex; a cancel also sets it early, before taking the mutex.
        // Whether a callback runs is decided under the manager's mutexes, not by this mark alone.
        std::atomic<bool> cancelled{true};
        Timer::Mode mode = Timer::kOneShot;
        uint32_t delay = 0;
        int64_t start = 0;
        Callback callback;
        int level = -1;
        int slot = -1;
    };

    // Why addTimer links a node.
    enum FROM : int {
        kFromSchedule = 0,
        kFromCascade = 1,
        kFromRearm = 2,
    };

    static constexpr int kLevels = 4;
    static constexpr int kSlots = 256;
    static constexpr uint64_t kWaitUnset = ~uint64_t(0);

    explicit TimerManager(EventLoop::Impl* loop);
    ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    void setLoopThread(std::thread::id id) { loopThread_.store(id); }
    // Replaces the tick source (tests and simulations drive the wheel with their own time).
    void setClock(Clock clock);

    bool scheduleTimer(TimerNode* node, uint32_t delayMs, Timer::Mode mode, Callback callback);
    void cancelTimer(TimerNode* node);
    // Runs the expired timers; stores in *wait how long the loop may sleep (all ones: no limit
    // from the timers). Returns the number of callbacks run.
    int checkExpire(uint64_t* wait);
    void shutdown();
    void clear();
    // For a node whose schedule failed (delay out of the wheel's reach, or shut down): takes its
    // callback out, so a callback that owns the node's owner leaves no cycle behind, and keeps it
    // until clear() destroys it (at once when the manager is already shut down).
    void keepUntilCleared(TimerNode* node);

    int timerCount() const { return timerCount_.load(); }
    int64_t wheelTime() const { return wheelTime_.load(); }

    // Distance in slots from level-0 slot s forward to the nearest non-empty one (wrapping), -1 when
    // none is set.
    int find_first_set_in_bitmap(int slot) const { return distanceToSetBit(bitmap_[0], slot); }

private:
    bool inLoopThread() const { return loopThread_.load() == std::this_thread::get_id(); }
    int64_t now() const;

    bool addTimer(TimerNode* node, FROM from);
    // Links the node into the slot of its expiry. A cascade may use the tick being scanned
    // (allowCurrent); every other placement lands at least one tick after the wheel time.
    bool placeTimer(TimerNode* node, int64_t expiry, bool allowCurrent);
    void removeTimer(TimerNode* node);
    void cascadeTimer(int level, int index);
    void cascadeAt(int64_t tick);
    void collectSlot(int slot, ListLink* expired);
    void waitForRunningCallback(TimerNode* node, std::unique_lock<std::mutex>& lock);
    uint64_t nextWait(int64_t now) const;
    void runExpired(ListLink* expired, int64_t now, std::unique_lock<std::mutex>& lock,
                    std::vector<Callback>& graveyard, int& result);

    void set_tv0_bitmap(int slot) { setSlotBit(0, slot); }
    void clear_tv0_bitmap(int slot) { clearSlotBit(0, slot); }
    void setSlotBit(int level, int slot) { bitmap_[level][slot >> 5] |= (1u << (slot & 31)); }
    void clearSlotBit(int level, int slot) { bitmap_[level][slot >> 5] &= ~(1u << (slot & 31)); }
    static int distanceToSetBit(const uint32_t* words, int slot);
    // Earliest expiry among the nodes on levels 1 to 3 when it comes before `limit`, else limit.
    int64_t earliestUpperExpiry(int64_t limit) const;

    static void list_init_head(ListLink* head);
    static bool list_empty(const ListLink* head);
    static void list_add_node(ListLink* head, ListLink* node);
    static void list_remove_node(ListLink* node);
    static void list_replace(ListLink* from, ListLink* to);
    static void list_combine(ListLink* from, ListLink* to);

    EventLoop::Impl* loop_;  // cleared by shutdown(), under wakeMutex_
    // Held around a wake-up of the loop from scheduleTimer and around shutdown()'s clearing of loop_,
    // so once the loop has shut its timers down no scheduling thread touches its poller any more.
    std::mutex wakeMutex_;
    std::mutex mutex_;
    std::mutex runningMutex_;
    std::atomic<std::thread::id> loopThread_{};
    std::atomic<TimerNode*> runningNode_{nullptr};
    TimerNode* currentNode_ = nullptr;
    TimerNode* clearingNode_ = nullptr;
    bool stopped_ = false;
    // Written under mutex_, which orders them for the threads that take it; atomic so the loop
    // thread can read them without the lock (a timer scheduled from another thread that changes
    // the wait wakes the loop). Their writes on the scheduling path are plain stores: a locked
    // instruction each would cost as much as the rest of a schedule or cancel.
    std::atomic<uint64_t> cachedWait_{kWaitUnset};
    std::atomic<int64_t> wheelTime_{0};
    std::atomic<int> timerCount_{0};
    int upperCount_ = 0;  // nodes linked on levels 1 to 3
    uint32_t bitmap_[kLevels][kSlots / 32] = {};  // bit s of level l: slot s of level l holds nodes
    ListLink wheel_[kLevels][kSlots];
    std::vector<Callback> unplaced_;  // callbacks kept by keepUntilCleared, guarded by mutex_
    Clock clock_;
};

// State of one timer: the manager it belongs to and its node. Also embedded in delayed tasks.
class Timer::Impl {
public:
    explicit Impl(std::weak_ptr<TimerManager> manager) : manager_(std::move(manager)) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool schedule(uint32_t delayMs, Timer::Mode mode, std::function<void()> callback);
    void cancel();
    TimerManager::TimerNode& node() { return node_; }

private:
    std::weak_ptr<TimerManager> manager_;
    TimerManager::TimerNode node_;
};

}  // namespace evloop
