#include "evloop/PostedTaskQueue.h"

#include <cstring>
#include <new>

namespace evloop {

PostedTaskQueue::~PostedTaskQueue() {
    { Batch leftover(*this, take(true)); }  // destroyed unrun
    deleteChain(spare_);
    deleteChain(returned_);
}

PostedTaskQueue::Block* PostedTaskQueue::Block::create(uint32_t capacity) {
    size_t bytes = sizeof(Block) + size_t{capacity} * sizeof(Entry);
    void* memory = ::operator new(bytes);
    std::memset(memory, 0, bytes);  // touches the pages now rather than under the queue's lock
    Block* block = new (memory) Block;
    block->capacity = capacity;
    return block;
}

void PostedTaskQueue::Block::destroy(Block* block) {
    block->~Block();
    ::operator delete(block);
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
                uint32_t capacity = nextCapacity_;
                if (nextCapacity_ < kMaxBlockEntries) nextCapacity_ *= 2;
                lock.unlock();
                fresh = Block::create(capacity);
                capacity_.fetch_add(capacity, std::memory_order_relaxed);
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
    if (capacity_.load(std::memory_order_relaxed) <= kIdleSpareBlocks * kMinBlockEntries) return;
    Block* shared;
    {
        std::lock_guard<AdaptiveMutex> lock(lock_);
        shared = spare_;
        spare_ = nullptr;
        nextCapacity_ = kMinBlockEntries;
    }
    recycle(shared);
    // Keep a few of the smallest blocks; the rest, and every large one, go.
    Block* kept = nullptr;
    Block* excess = nullptr;
    size_t keptCount = 0;
    while (returned_ != nullptr) {
        Block* block = returned_;
        returned_ = block->next;
        bool keep = block->capacity == kMinBlockEntries && keptCount < kIdleSpareBlocks;
        block->next = keep ? kept : excess;
        (keep ? kept : excess) = block;
        if (keep) ++keptCount;
    }
    returned_ = kept;
    deleteChain(excess);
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
