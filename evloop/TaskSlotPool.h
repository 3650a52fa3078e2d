// Recycles the memory of a loop's plain task slots. Posting threads take blocks while holding the
// loop's task mutex; the loop thread, which destroys the slots it has run, keeps the freed blocks
// in a private chain and hands the whole chain back under the same mutex when it takes the next
// batch, so a post costs neither a malloc nor a cross-thread free.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <thread>

namespace evloop {

class TaskSlotPool {
public:
    // Large enough for a plain slot together with its shared-reference control block.
    static constexpr size_t kBlockSize = 128;
    // Freed blocks the loop thread keeps per batch; beyond that they go back to the heap.
    static constexpr size_t kMaxSpare = 4096;

    TaskSlotPool() = default;
    ~TaskSlotPool();
    TaskSlotPool(const TaskSlotPool&) = delete;
    TaskSlotPool& operator=(const TaskSlotPool&) = delete;

    // The thread whose frees are kept (the loop thread).
    void setOwner(std::thread::id owner) { owner_.store(owner); }

    // Any thread holding the task mutex: a recycled block, or a new one.
    void* take();
    // Any thread: on the owner the block is kept, elsewhere it is freed.
    void give(void* block);
    // Owner thread holding the task mutex: makes the blocks freed since the last call available
    // to take().
    void reclaim();

private:
    struct Block {
        Block* next;
    };
    static void freeChain(Block* chain);

    std::atomic<std::thread::id> owner_{};
    Block* free_ = nullptr;      // guarded by the task mutex
    Block* returned_ = nullptr;  // owner thread only
    size_t returnedCount_ = 0;   // owner thread only
};

// Allocator for std::allocate_shared that places a slot and its control block in one pool block.
template <typename T>
class TaskSlotAllocator {
public:
    using value_type = T;

    explicit TaskSlotAllocator(TaskSlotPool* pool) : pool_(pool) {}
    template <typename U>
    TaskSlotAllocator(const TaskSlotAllocator<U>& other) : pool_(other.pool()) {}  // NOLINT: rebinding

    T* allocate(size_t n) {
        if (!fitsBlock(n)) return std::allocator<T>().allocate(n);
        return static_cast<T*>(pool_->take());
    }
    void deallocate(T* p, size_t n) {
        if (!fitsBlock(n)) return std::allocator<T>().deallocate(p, n);
        pool_->give(p);
    }
    TaskSlotPool* pool() const { return pool_; }

    template <typename U>
    bool operator==(const TaskSlotAllocator<U>& other) const { return pool_ == other.pool(); }

private:
    static constexpr bool fitsBlock(size_t n) {
        return n == 1 && sizeof(T) <= TaskSlotPool::kBlockSize && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    }

    TaskSlotPool* pool_;
};

}  // namespace evloop
