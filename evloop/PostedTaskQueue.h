// The queue through which other threads hand tasks to a loop. Posting threads append to a chain
// of fixed-size blocks under a mutex held only for the append; the loop thread takes the whole
// chain in one step and runs it with no lock held, then hands the emptied blocks back for reuse,
// so a steady stream of posts allocates nothing and touches no fresh memory. Closing the queue
// (the loop's exit sequence, its destruction) refuses every later post, so no task is left behind
// in a loop that has finished.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "evloop/EvTypes.h"
#include "evloop/TaskSlot.h"

namespace evloop {

// Aligned to cache lines so the fields posting threads write share no line with the loop's others.
class alignas(64) PostedTaskQueue {
public:
    // One posted task. A task that a token can cancel, or that carries a debug name, is a call of
    // its slot, which others may hold as well.
    struct Entry {
        Task task;

        void run() {
            if (task) task();  // an empty task is skipped
        }
    };

    static constexpr uint32_t kBlockEntries = 256;
    // Emptied blocks kept for reuse (2 MiB at most); more than that, after a burst of posts that
    // the loop could not keep up with, go back to the heap.
    static constexpr size_t kMaxSpareBlocks = 256;

    struct Block {
        Block* next = nullptr;
        uint32_t count = 0;
        alignas(Entry) unsigned char storage[kBlockEntries * sizeof(Entry)];

        Entry* entry(uint32_t i) { return reinterpret_cast<Entry*>(storage) + i; }
    };

    // The tasks of one take, oldest first. Runs them one by one, destroying each right after it
    // has run; whatever is left (a task threw, or the batch is dropped) is destroyed unrun.
    class Batch {
    public:
        Batch(PostedTaskQueue& queue, Block* chain) : queue_(queue), head_(chain) {}
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void runAll();

    private:
        PostedTaskQueue& queue_;
        Block* head_;
        uint32_t next_ = 0;      // first entry of head_ not yet run and destroyed
        Block* done_ = nullptr;  // emptied blocks, handed back together
    };

    enum class Push { kRefused, kFirst, kAppended };

    PostedTaskQueue() = default;
    ~PostedTaskQueue();
    PostedTaskQueue(const PostedTaskQueue&) = delete;
    PostedTaskQueue& operator=(const PostedTaskQueue&) = delete;

    // Any thread. kFirst when the queue was empty before (the loop needs a wake-up), kRefused when
    // it is closed (the task is left to the caller).
    Push push(Task& task);
    // Loop thread: every queued task; with `close`, every later push is refused.
    Block* take(bool close);
    // Accepts pushes again after a closing take.
    void reopen();
    // A hint for the loop's wait: whether tasks are waiting. A push after the test wakes the loop.
    bool hasTasks() const { return hasTasks_.load(std::memory_order_relaxed); }

private:
    // Takes back blocks whose entries have all been destroyed.
    void recycle(Block* chain);

    std::mutex mutex_;
    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    Block* spare_ = nullptr;
    size_t spareCount_ = 0;
    bool closed_ = false;
    std::atomic<bool> hasTasks_{false};
};

}  // namespace evloop
