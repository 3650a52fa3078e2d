// The queue through which other threads hand tasks to a loop. Posting threads append to a chain of
// fixed-size blocks under a lock that only they take in the common case, and mark each entry ready
// once its task is in place; the loop thread reads the ready entries without any lock, runs them
// in place and hands the emptied blocks back through a lock-free stack. A steady stream of posts
// therefore allocates nothing, and the loop never contends with the posting threads for their
// lock, however often it comes back for a few new tasks: it takes the lock only to go to sleep, to
// close the queue and to trim it. Nor does it read anything that every post writes: it looks only
// at the entries themselves, so a busy loop costs a posting thread at most the line it is filling.
// Closing the queue (the loop's exit sequence, its destruction) refuses every later post, so no
// task is left behind in a loop that has finished.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "evloop/AdaptiveMutex.h"
#include "evloop/EvTypes.h"
#include "evloop/TaskSlot.h"

namespace evloop {

class PostedTaskQueue {
public:
    // One posted task. A task that a token can cancel, or that carries a debug name, is a call of
    // its slot, which others may hold as well. `ready` is set by the posting thread, under the
    // lock, once the task is in place, and cleared by the loop once the task has run or been
    // dropped, so entries turn ready strictly in the order of the posts.
    struct Entry {
        Task task;
        std::atomic<uint32_t> ready{0};

        void run() {
            if (task) task();  // an empty task is skipped
        }
    };

    // Header on a cache line of its own, entries after it. `next` is written by a posting thread
    // when it links the block behind a full one and read by the loop thread without the lock.
    struct alignas(64) Block {
        std::atomic<Block*> next{nullptr};
        uint32_t capacity = 0;
        uint32_t bytes = 0;   // header and entries, as allocated
        bool mapped = false;  // a mapping of its own rather than from the heap

        Entry* entry(uint32_t i) { return reinterpret_cast<Entry*>(this + 1) + i; }
        bool isReady(uint32_t i) { return entry(i)->ready.load(std::memory_order_acquire) != 0; }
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
    // Blocks kept while the loop is idle, in bytes. Like a vector keeps its capacity, the queue
    // keeps the blocks of a burst up to this total, so the next burst, and a loop that keeps
    // catching up with its posting threads and going to sleep, reuse memory already touched
    // instead of making blocks and faulting in fresh pages again. While the loop is busy it keeps
    // every block.
    static constexpr size_t kIdleSpareBytes = 2 * size_t{kMaxBlockBytes};
    // How far ahead of the entry being filled a posting thread asks for its line.
    static constexpr uint32_t kPrefetchAhead = 6;
    // The tasks ready at one take, oldest first. Runs them one by one in place, destroying
    // each right after it has run; whatever is left (a task threw, or the batch is dropped) is
    // destroyed unrun. A batch made while another one runs (a task driving the loop itself) is
    // empty: the running batch owns the loop's place in the queue.
    class Batch {
    public:
        Batch(PostedTaskQueue& queue, uint64_t end);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void runAll();

    private:
        // The entry at the loop's place, stepping into the next block when the current one is
        // used up.
        Entry* current();
        // Destroys the entry's task, clears its mark and moves the loop's place past it.
        void retire(Entry* entry);

        PostedTaskQueue& queue_;
        uint64_t end_;
        bool owner_;
    };

    // kWake: the loop had marked itself asleep and this post, which cleared the mark, must wake it.
    enum class Push { kRefused, kQueued, kWake };

    PostedTaskQueue();
    ~PostedTaskQueue();
    PostedTaskQueue(const PostedTaskQueue&) = delete;
    PostedTaskQueue& operator=(const PostedTaskQueue&) = delete;

    // Any thread. kRefused when the queue is closed (the task is left to the caller).
    Push push(Task& task);
    // Loop thread: the end of the tasks ready so far, for a Batch; with `close`, every later push
    // is refused.
    uint64_t take(bool close);
    // Accepts pushes again after a closing take.
    void reopen();
    // Whether tasks are waiting to be taken. Any thread (as a hint, for tests).
    bool hasTasks() const { return published_.load() != consumed_.load(std::memory_order_relaxed); }
    // Loop thread, about to wait: marks the loop asleep, so that the next post wakes it, unless
    // tasks are waiting (false: do not sleep). Takes the posting threads' lock only when nothing
    // is waiting.
    bool prepareToSleep();
    // Loop thread, back from its wait.
    void awake() { sleeping_.store(false, std::memory_order_relaxed); }
    // Loop thread, going idle with nothing queued: when the blocks in existence exceed what an
    // idle loop keeps, starts the current block again from its first entry and frees the spare
    // blocks beyond that.
    void trimSpare();
    // Entries of the blocks in existence (queued, spare or being run); for tests.
    size_t capacity() const { return capacity_.load(std::memory_order_relaxed); }

private:
    // Posting side, under lock_: a block to append to once the tail block is full (null when one
    // has to be made first).
    Block* takeSpare();
    // Loop thread: hands a block whose entries have all been destroyed to the posting threads.
    void recycle(Block* block);
    void deleteChain(Block* chain);
    // Loop thread: whether the entry at the loop's place is ready. Exact under lock_, a snapshot
    // without it.
    bool lookForTasks() const;

    // Posting threads, under lock_ (the loop takes it only to sleep, close, reopen and trim).
    alignas(64) AdaptiveMutex lock_;
    Block* tail_ = nullptr;
    uint32_t tailCount_ = 0;  // entries of tail_ in use
    bool closed_ = false;
    // Set under lock_ by a loop going to sleep with nothing queued; the next post clears it, under
    // lock_, and wakes the loop. Cleared without the lock by the loop once awake (a post that still
    // sees it set merely wakes the loop once more).
    std::atomic<bool> sleeping_{false};
    Block* spare_ = nullptr;
    uint32_t nextBytes_ = kMinBlockBytes;
    // Tasks queued in all; written under lock_, read only as a hint by other threads (the loop
    // looks at the entries instead).
    alignas(64) std::atomic<uint64_t> published_{0};
    // Emptied blocks handed back by the loop; pushed one by one, taken all at once under lock_.
    alignas(64) std::atomic<Block*> recycled_{nullptr};
    std::atomic<size_t> capacity_{0};  // entries of all blocks in existence
    // Loop thread only (consumed_ is read by others as a hint).
    alignas(64) Block* head_ = nullptr;
    uint32_t headIndex_ = 0;  // next entry of head_ to run
    std::atomic<uint64_t> consumed_{0};
    bool running_ = false;  // a batch is running
};

}  // namespace evloop
