#include "evloop/PostedTaskQueue.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace evloop {

namespace {

// Asks for the cache line at `address` in a state that allows writing. A posting thread fills
// lines that the loop thread read last, so each one would otherwise cost a round trip between the
// two cores at the next locked instruction; asked for a few entries ahead, the line is there in
// time. On x86 the instruction is written out, since compilers emit it only for processors known
// to have it; those that lack it execute it as a no-op.
inline void prefetchForWrite(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1, 3);
#endif
}

// A mapping of `bytes` (one huge page) that starts on a huge-page boundary, with its pages in place;
// null when the system refuses.
void* mapHugeBlock(size_t bytes) {
    size_t span = bytes + bytes;  // room to move the start to a boundary
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + bytes - 1) & ~(uintptr_t{bytes} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (aligned + bytes < start + span) ::munmap(reinterpret_cast<void*>(aligned + bytes), start + span - aligned - bytes);
    void* memory = reinterpret_cast<void*>(aligned);
    ::madvise(memory, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    if (::madvise(memory, bytes, MADV_POPULATE_WRITE) == 0) return memory;
#endif
    std::memset(memory, 0, bytes);
    return memory;
}

}  // namespace

PostedTaskQueue::Block* PostedTaskQueue::Block::create(uint32_t bytes) {
    // Either way the pages are touched now rather than under the queue's lock.
    void* memory = bytes == kMaxBlockBytes ? mapHugeBlock(bytes) : nullptr;
    bool mapped = memory != nullptr;
    if (!mapped) {
        memory = ::operator new(bytes, std::align_val_t{alignof(Block)});
        std::memset(memory, 0, bytes);
    }
    Block* block = new (memory) Block;
    block->capacity = PostedTaskQueue::capacityOf(bytes);
    std::uninitialized_default_construct_n(block->entry(0), block->capacity);
    block->bytes = bytes;
    block->mapped = mapped;
    return block;
}

void PostedTaskQueue::Block::destroy(Block* block) {
    uint32_t bytes = block->bytes;
    bool mapped = block->mapped;
    std::destroy_n(block->entry(0), block->capacity);
    block->~Block();
    if (mapped) {
        ::munmap(block, bytes);
    } else {
        ::operator delete(block, std::align_val_t{alignof(Block)});
    }
}


PostedTaskQueue::PostedTaskQueue() {
    head_ = tail_ = Block::create(kMinBlockBytes);
    capacity_.store(head_->capacity, std::memory_order_relaxed);
    nextBytes_ = 2 * kMinBlockBytes;
}

PostedTaskQueue::~PostedTaskQueue() {
    { Batch leftover(*this, take(true)); }  // destroyed unrun
    deleteChain(head_);                     // the blocks from the loop's place to the tail
    deleteChain(spare_);
    deleteChain(recycled_.exchange(nullptr, std::memory_order_acquire));
}

void PostedTaskQueue::deleteChain(Block* chain) {
    while (chain != nullptr) {
        Block* next = chain->next.load(std::memory_order_relaxed);
        capacity_.fetch_sub(chain->capacity, std::memory_order_relaxed);
        Block::destroy(chain);
        chain = next;
    }
}

PostedTaskQueue::Block* PostedTaskQueue::takeSpare() {
    if (spare_ == nullptr) spare_ = recycled_.exchange(nullptr, std::memory_order_acquire);
    Block* block = spare_;
    if (block != nullptr) {
        spare_ = block->next.load(std::memory_order_relaxed);
        block->next.store(nullptr, std::memory_order_relaxed);
    }
    return block;
}

PostedTaskQueue::Push PostedTaskQueue::push(Task& task) {
    Block* fresh = nullptr;  // made outside the lock when no spare block is left
    std::unique_lock<AdaptiveMutex> lock(lock_);
    for (;;) {
        // A block made by this thread while the lock was released becomes a spare one: another
        // thread may have linked one meanwhile, or the queue may have been closed.
        if (fresh != nullptr) {
            fresh->next.store(spare_, std::memory_order_relaxed);
            spare_ = fresh;
            fresh = nullptr;
        }
        if (closed_) return Push::kRefused;
        if (tailCount_ < tail_->capacity) break;
        if (Block* block = takeSpare()) {
            // Released: the loop, counting ready entries, steps into the block (reading its size)
            // before it reads a mark of it.
            tail_->next.store(block, std::memory_order_release);
            tail_ = block;
            tailCount_ = 0;
            break;
        }
        // Rare: the loop hands its emptied blocks back; only a growing backlog gets here. The
        // block is made, and its pages touched, without holding up the others.
        uint32_t bytes = nextBytes_;
        if (nextBytes_ < kMaxBlockBytes) nextBytes_ *= 2;
        lock.unlock();
        fresh = Block::create(bytes);
        capacity_.fetch_add(fresh->capacity, std::memory_order_relaxed);
        lock.lock();
    }
    if (tailCount_ + kPrefetchAhead < tail_->capacity) prefetchForWrite(tail_->entry(tailCount_ + kPrefetchAhead));
    Entry* entry = tail_->entry(tailCount_);
    entry->task.swap(task);
    // Releases the task (and the link to its block) to the loop.
    entry->ready.store(1, std::memory_order_release);
    ++tailCount_;
    published_.store(published_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Under the lock, so either the loop, deciding to sleep under it too, has seen this task, or
    // this post sees the loop asleep.
    bool wake = sleeping_.load(std::memory_order_relaxed);
    if (wake) sleeping_.store(false, std::memory_order_relaxed);
    return wake ? Push::kWake : Push::kQueued;
}

uint64_t PostedTaskQueue::take(bool close) {
    if (close) {
        // Every push that got the lock before has published its task; every later one is refused.
        std::lock_guard<AdaptiveMutex> lock(lock_);
        closed_ = true;
    }
    // Counts the entries ready from the loop's place on. Those that turn ready meanwhile, after the
    // count has passed them, are left to the next take.
    uint64_t end = consumed_.load(std::memory_order_relaxed);
    Block* block = head_;
    uint32_t index = headIndex_;
    for (;;) {
        if (index == block->capacity) {
            Block* next = block->next.load(std::memory_order_acquire);
            if (next == nullptr) break;
            block = next;
            index = 0;
        }
        if (!block->isReady(index)) break;
        ++index;
        ++end;
    }
    return end;
}

void PostedTaskQueue::reopen() {
    std::lock_guard<AdaptiveMutex> lock(lock_);
    closed_ = false;
}

bool PostedTaskQueue::lookForTasks() const {
    if (headIndex_ < head_->capacity) return head_->isReady(headIndex_);
    Block* next = head_->next.load(std::memory_order_acquire);
    return next != nullptr && next->isReady(0);
}

bool PostedTaskQueue::prepareToSleep() {
    if (lookForTasks()) return false;  // busy: the lock is left to the posting threads
    std::lock_guard<AdaptiveMutex> lock(lock_);
    if (lookForTasks()) return false;  // posted meanwhile
    sleeping_.store(true, std::memory_order_relaxed);
    return true;
}

void PostedTaskQueue::recycle(Block* block) {
    Block* top = recycled_.load(std::memory_order_relaxed);
    do {
        block->next.store(top, std::memory_order_relaxed);
    } while (!recycled_.compare_exchange_weak(top, block, std::memory_order_release, std::memory_order_relaxed));
}

void PostedTaskQueue::trimSpare() {
    if (running_) return;  // a task drives the loop: the running batch owns the loop's place
    // Only after a burst: the posting threads' lock is not touched by a loop that merely keeps
    // catching up with them.
    if (capacity_.load(std::memory_order_relaxed) * sizeof(Entry) <= kIdleSpareBytes) return;
    Block* excess = nullptr;
    {
        std::lock_guard<AdaptiveMutex> lock(lock_);
        // With nothing queued the loop has caught up with the tail block: both sides start it
        // again from its first entry, so the blocks kept hold as many tasks as they can.
        if (head_ == tail_ && !lookForTasks()) {
            headIndex_ = 0;
            tailCount_ = 0;
        }
        size_t keptBytes = 0;
        for (Block* b = head_; b != nullptr; b = b->next.load(std::memory_order_relaxed)) keptBytes += b->bytes;
        Block* chain = spare_;
        spare_ = nullptr;
        Block* returned = recycled_.exchange(nullptr, std::memory_order_acquire);
        // Every spare block is weighed, in the order the posting threads would use them; the
        // first that fit beside the blocks in use are kept.
        for (Block* list : {chain, returned}) {
            while (list != nullptr) {
                Block* block = list;
                list = block->next.load(std::memory_order_relaxed);
                bool keep = keptBytes + block->bytes <= kIdleSpareBytes;
                if (keep) keptBytes += block->bytes;
                block->next.store(keep ? spare_ : excess, std::memory_order_relaxed);
                (keep ? spare_ : excess) = block;
            }
        }
    }
    deleteChain(excess);  // with no lock held: unmapping and freeing take a while
}

// ---- batches ----

PostedTaskQueue::Batch::Batch(PostedTaskQueue& queue, uint64_t end)
    : queue_(queue), end_(end), owner_(!queue.running_) {
    if (owner_) queue_.running_ = true;
}

PostedTaskQueue::Entry* PostedTaskQueue::Batch::current() {
    if (queue_.headIndex_ == queue_.head_->capacity) {
        // The task wanted was published, so its block was linked before it.
        Block* used = queue_.head_;
        queue_.head_ = used->next.load(std::memory_order_relaxed);
        queue_.headIndex_ = 0;
        queue_.recycle(used);
    }
    return queue_.head_->entry(queue_.headIndex_);
}

void PostedTaskQueue::Batch::retire(Entry* entry) {
    entry->task = nullptr;  // the task goes before the next one runs
    entry->ready.store(0, std::memory_order_relaxed);
    ++queue_.headIndex_;
    queue_.consumed_.store(queue_.consumed_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void PostedTaskQueue::Batch::runAll() {
    if (!owner_) return;
    while (queue_.consumed_.load(std::memory_order_relaxed) < end_) {
        Entry* entry = current();
        entry->run();
        retire(entry);
    }
}

PostedTaskQueue::Batch::~Batch() {
    if (!owner_) return;
    while (queue_.consumed_.load(std::memory_order_relaxed) < end_) {
        retire(current());
    }
    queue_.running_ = false;
}

}  // namespace evloop
