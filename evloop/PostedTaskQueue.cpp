#include "evloop/PostedTaskQueue.h"

#include <new>

namespace evloop {

PostedTaskQueue::~PostedTaskQueue() {
    { Batch leftover(*this, take(true)); }  // destroyed unrun
    Block* block = spare_;
    while (block != nullptr) {
        Block* next = block->next;
        delete block;
        block = next;
    }
}

PostedTaskQueue::Push PostedTaskQueue::push(Task& task) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return Push::kRefused;
    bool first = head_ == nullptr;
    if (tail_ == nullptr || tail_->count == kBlockEntries) {
        Block* block = spare_;
        if (block != nullptr) {
            spare_ = block->next;
            --spareCount_;
            block->next = nullptr;
            block->count = 0;
        } else {
            block = new Block;
        }
        (tail_ != nullptr ? tail_->next : head_) = block;
        tail_ = block;
    }
    new (tail_->entry(tail_->count)) Entry{std::move(task)};
    ++tail_->count;
    if (first) hasTasks_.store(true, std::memory_order_relaxed);
    return first ? Push::kFirst : Push::kAppended;
}

PostedTaskQueue::Block* PostedTaskQueue::take(bool close) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (close) closed_ = true;
    Block* chain = head_;
    head_ = tail_ = nullptr;
    hasTasks_.store(false, std::memory_order_relaxed);
    return chain;
}

void PostedTaskQueue::reopen() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
}

void PostedTaskQueue::recycle(Block* chain) {
    Block* excess = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (chain != nullptr) {
            Block* next = chain->next;
            if (spareCount_ < kMaxSpareBlocks) {
                chain->next = spare_;
                spare_ = chain;
                ++spareCount_;
            } else {
                chain->next = excess;
                excess = chain;
            }
            chain = next;
        }
    }
    while (excess != nullptr) {
        Block* next = excess->next;
        delete excess;
        excess = next;
    }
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
