#include "evloop/PostedTaskQueue.h"

#include <new>

namespace evloop {

PostedTaskQueue::~PostedTaskQueue() {
    { Batch leftover(*this, take(true)); }  // destroyed unrun
    deleteChain(spare_);
    deleteChain(returned_);
}

void PostedTaskQueue::deleteChain(Block* chain) {
    while (chain != nullptr) {
        Block* next = chain->next;
        delete chain;
        blockCount_.fetch_sub(1, std::memory_order_relaxed);
        chain = next;
    }
}

PostedTaskQueue::Push PostedTaskQueue::push(Task& task) {
    std::lock_guard<AdaptiveMutex> lock(lock_);
    if (closed_) return Push::kRefused;
    bool first = head_ == nullptr;
    if (tail_ == nullptr || tail_->count == kBlockEntries) {
        Block* block = spare_;
        if (block != nullptr) {
            spare_ = block->next;
            block->next = nullptr;
            block->count = 0;
        } else {
            block = new Block;  // rare: the loop hands its emptied blocks back
            blockCount_.fetch_add(1, std::memory_order_relaxed);
        }
        (tail_ != nullptr ? tail_->next : head_) = block;
        tail_ = block;
    }
    new (tail_->entry(tail_->count)) Entry{std::move(task)};
    ++tail_->count;
    // Sequentially consistent: ordered before the post's look at whether the loop waits.
    if (first) hasTasks_.store(true);
    return first ? Push::kFirst : Push::kAppended;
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
        returnedCount_ = 0;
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
        ++returnedCount_;
        chain = next;
    }
}

void PostedTaskQueue::trimSpare() {
    if (blockCount_.load(std::memory_order_relaxed) <= kIdleSpareBlocks) return;
    Block* shared;
    {
        std::lock_guard<AdaptiveMutex> lock(lock_);
        shared = spare_;
        spare_ = nullptr;
    }
    recycle(shared);
    Block* excess = nullptr;
    while (returnedCount_ > kIdleSpareBlocks) {
        Block* block = returned_;
        returned_ = block->next;
        --returnedCount_;
        block->next = excess;
        excess = block;
    }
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
