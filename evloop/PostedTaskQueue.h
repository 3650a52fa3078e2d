// The queue through which other threads hand tasks to a loop. Posting threads append to a chain
// of fixed-size blocks under a lock held only for the append; the loop thread takes the whole
// chain in one step and runs it with no lock held, then hands the emptied blocks back for reuse,
// so a steady stream of posts allocates nothing and touches no fresh memory. Closing the queue
// (the loop's exit sequence, its destruction) refuses every later post, so no task is left behind
// in a loop that has finished.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "evloop/EvTypes.h"
#include "evloop/AdaptiveMutex.h"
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

    struct Block {
        Block* next = nullptr;
        uint32_t count = 0;
        uint32_t capacity = 0;
        uint32_t bytes = 0;   // header and entries, as allocated
        bool mapped = false;  // a mapping of its own rather than from the heap

        Entry* entry(uint32_t i) { return reinterpret_cast<Entry*>(this + 1) + i; }
        static Block* create(uint32_t bytes);
        static void destroy(Block* block);
    };
    static_assert(sizeof(Block) % alignof(Entry) == 0, "entries follow the block header");

    // A new block is twice the size of the previous new one, from kMinBlockBytes up to
    // kMaxBlockBytes: a burst of posts that the loop cannot keep up with makes a few large blocks
    // rather than many small ones. A block of the largest size is exactly one huge page, mapped on
    // its own and filled in by the kernel in one step, so a large backlog costs one page fault per
    // 2 MiB rather than one per 4 KiB.
    static constexpr uint32_t kMinBlockBytes = 8 * 1024;
    static constexpr uint32_t kMaxBlockBytes = 2 * 1024 * 1024;
    static constexpr uint32_t capacityOf(uint32_t bytes) {
        return static_cast<uint32_t>((bytes - sizeof(Block)) / sizeof(Entry));
    }
    // Emptied blocks kept while the loop is idle, in bytes. Like a vector keeps its capacity, the
    // queue keeps the blocks of a burst up to this total, so the next burst, and a loop that keeps
    // catching up with its posting threads and going to sleep, reuse memory already touched
    // instead of making blocks and faulting in fresh pages again. While the loop is busy it keeps
    // every block.
    static constexpr size_t kIdleSpareBytes = 2 * size_t{kMaxBlockBytes};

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
    // Loop thread: every queued task (null when there is none); with `close`, every later push is
    // refused.
    Block* take(bool close);
    // Accepts pushes again after a closing take.
    void reopen();
    // A hint for the loop's wait: whether tasks are waiting. A push after the test wakes the loop.
    bool hasTasks() const { return hasTasks_.load(); }
    // Loop thread, about to sleep: hands the emptied blocks to the posting threads and frees those
    // beyond what an idle loop keeps.
    void trimSpare();
    // Entries of the blocks in existence (queued, spare or being run); for tests.
    size_t capacity() const { return capacity_.load(std::memory_order_relaxed); }

private:
    // Loop thread: takes back blocks whose entries have all been destroyed. They are handed to the
    // posting threads by the next take that finds the shared spare blocks used up.
    void recycle(Block* chain);
    void deleteChain(Block* chain);

    // Shared with the posting threads, under lock_.
    AdaptiveMutex lock_;
    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    Block* spare_ = nullptr;
    bool closed_ = false;
    uint32_t nextBytes_ = kMinBlockBytes;
    std::atomic<bool> hasTasks_{false};
    // Loop thread only.
    Block* returned_ = nullptr;
    std::atomic<size_t> capacity_{0};  // entries of all blocks in existence
};

}  // namespace evloop
