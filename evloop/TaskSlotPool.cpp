/*
 * Pools fixed-size blocks in two singly linked chains. take pops free_, and give pushes the owner
 * thread's frees onto returned_, up to kMaxSpare; other frees go to the heap. reclaim moves
 * returned_ into free_ only once free_ is empty. The destructor frees both chains.
 */
#include "evloop/TaskSlotPool.h"

namespace evloop {

TaskSlotPool::~TaskSlotPool() {
    freeChain(free_);
    freeChain(returned_);
}

void TaskSlotPool::freeChain(Block* chain) {
    while (chain != nullptr) {
        Block* next = chain->next;
        ::operator delete(chain);
        chain = next;
    }
}

void* TaskSlotPool::take() {
    if (Block* block = free_) {
        free_ = block->next;
        return block;
    }
    return ::operator new(kBlockSize);
}

void TaskSlotPool::give(void* block) {
    if (std::this_thread::get_id() != owner_.load() || returnedCount_ >= kMaxSpare) {
        ::operator delete(block);
        return;
    }
    auto* returned = static_cast<Block*>(block);
    returned->next = returned_;
    returned_ = returned;
    ++returnedCount_;
}

void TaskSlotPool::reclaim() {
    if (std::this_thread::get_id() != owner_.load() || returned_ == nullptr) return;
    if (free_ != nullptr) return;  // keep the chain until the shared one runs dry: bounds what is held
    free_ = returned_;
    returned_ = nullptr;
    returnedCount_ = 0;
}

}  // namespace evloop
