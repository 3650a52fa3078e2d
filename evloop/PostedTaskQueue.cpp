#include "evloop/PostedTaskQueue.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace evloop {

PostedTaskQueue::~PostedTaskQueue() {
    { Batch leftover(*this, take(true)); }  // destroyed unrun
    deleteChain(spare_);
    deleteChain(returned_);
}

namespace {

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
        memory = ::operator new(bytes);
        std::memset(memory, 0, bytes);
    }
    Block* block = new (memory) Block;
    block->capacity = PostedTaskQueue::capacityOf(bytes);
    block->bytes = bytes;
    block->mapped = mapped;
    return block;
}

void PostedTaskQueue::Block::destroy(Block* block) {
    uint32_t bytes = block->bytes;
    bool mapped = block->mapped;
    block->~Block();
    if (mapped) {
        ::munmap(block, bytes);
    } else {
        ::operator delete(block);
    }
}

void PostedTaskQueue::deleteChain(Block* chain) {
    while (chain != nullptr) {
        Block* next = chain->next;
        capacity_.fetch_sub(chain->capacity, std::memory_order_relaxed);
        Block::destroy(chain);
        chain = next;
    }
}

PostedTaskQueue::Push PostedTaskQueue::push(Task& task) {
    Block* fresh = nullptr;  // made outside the lock when no spare block is left
    for (;;) {
        std::unique_lock<AdaptiveMutex> lock(lock_);
        if (tail_ == nullptr || tail_->count == tail_->capacity) {
            if (spare_ == nullptr && fresh == nullptr && !closed_) {
                // Rare: the loop hands its emptied blocks back; only a growing backlog gets here.
                // The block is made, and its pages touched, without holding up the others.
                uint32_t bytes = nextBytes_;
                if (nextBytes_ < kMaxBlockBytes) nextBytes_ *= 2;
                lock.unlock();
                fresh = Block::create(bytes);
                capacity_.fetch_add(fresh->capacity, std::memory_order_relaxed);
                continue;
            }
        }
        // A block made by this thread that turned out not to be needed (another thread added
        // one meanwhile, or the queue was closed) becomes a spare one.
        if (fresh != nullptr) {
            fresh->next = spare_;
            spare_ = fresh;
        }
        if (closed_) return Push::kRefused;
        bool first = head_ == nullptr;
        if (tail_ == nullptr || tail_->count == tail_->capacity) {
            Block* block = spare_;
            spare_ = block->next;
            block->next = nullptr;
            block->count = 0;
            (tail_ != nullptr ? tail_->next : head_) = block;
            tail_ = block;
        }
        new (tail_->entry(tail_->count)) Entry{std::move(task)};
        ++tail_->count;
        // Sequentially consistent: ordered before the post's look at whether the loop waits.
        if (first) hasTasks_.store(true);
        return first ? Push::kFirst : Push::kAppended;
    }
}

PostedTaskQueue::Block* PostedTaskQueue::take(bool close) {
    if (!close && !hasTasks()) return nullptr;  // nothing to take: no need to take the lock
    std::lock_guard<AdaptiveMutex> lock(lock_);
    if (close) closed_ = true;
    Block* chain = head_;
    head_ = tail_ = nullptr;
    hasTasks_.store(false, std::memory_order_relaxed);
    if (spare_ == nullptr) {
        spare_ = returned_;
        returned_ = nullptr;
    }
    return chain;
}

void PostedTaskQueue::reopen() {
    std::lock_guard<AdaptiveMutex> lock(lock_);
    closed_ = false;
}

void PostedTaskQueue::recycle(Block* chain) {
    while (chain != nullptr) {
        Block* next = chain->next;
        chain->next = returned_;
        returned_ = chain;
        chain = next;
    }
}

void PostedTaskQueue::trimSpare() {
    bool over = capacity_.load(std::memory_order_relaxed) * sizeof(Entry) > kIdleSpareBytes;
    if (returned_ == nullptr && !over) return;  // every block is queued or already spare
    Block* excess = nullptr;
    {
        std::lock_guard<AdaptiveMutex> lock(lock_);
        Block* chain = returned_;
        returned_ = nullptr;
        if (over) {
            // Every spare block is weighed, the shared ones too; the first that fit are kept.
            while (spare_ != nullptr) {
                Block* block = spare_;
                spare_ = block->next;
                block->next = chain;
                chain = block;
            }
        }
        size_t keptBytes = 0;
        while (chain != nullptr) {
            Block* block = chain;
            chain = block->next;
            bool keep = !over || keptBytes + block->bytes <= kIdleSpareBytes;
            if (keep) keptBytes += block->bytes;
            block->next = keep ? spare_ : excess;
            (keep ? spare_ : excess) = block;
        }
    }
    deleteChain(excess);  // with no lock held: unmapping and freeing take a while
}

void PostedTaskQueue::Batch::runAll() {
    while (head_ != nullptr) {
        Block* block = head_;
        while (next_ < block->count) {
            Entry* entry = block->entry(next_);
            entry->run();
            std::destroy_at(entry);  // the task goes before the next one runs
            ++next_;
        }
        head_ = block->next;
        next_ = 0;
        block->next = done_;
        done_ = block;
    }
}

PostedTaskQueue::Batch::~Batch() {
    while (head_ != nullptr) {
        Block* block = head_;
        for (uint32_t i = next_; i < block->count; ++i) std::destroy_at(block->entry(i));
        head_ = block->next;
        next_ = 0;
        block->next = done_;
        done_ = block;
    }
    queue_.recycle(done_);
}

}  // namespace evloop
