// Doubly linked FIFO of shared nodes. Callers may keep a node (for instance weakly) and remove it
// from the middle later. The queue itself is not locked: its owner guards it.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace evloop {

template <typename T>
class DLQueue {
public:
    struct Node {
        explicit Node(T v) : value(std::move(v)) {}
        T value;
        bool linked = false;
        std::weak_ptr<Node> prev;
        std::shared_ptr<Node> next;
    };
    using NodePtr = std::shared_ptr<Node>;

    DLQueue() = default;
    DLQueue(const DLQueue&) = delete;
    DLQueue& operator=(const DLQueue&) = delete;
    ~DLQueue() {
        // Unlink iteratively so a long queue is not freed by deep recursion.
        NodePtr node = std::move(head_);
        tail_.reset();
        while (node) {
            NodePtr next = std::move(node->next);
            node->prev.reset();
            node->linked = false;
            node = std::move(next);
        }
    }

    NodePtr enqueue(T value) {
        auto node = std::make_shared<Node>(std::move(value));
        if (tail_) {
            node->prev = tail_;
            tail_->next = node;
        } else {
            head_ = node;
        }
        tail_ = node;
        node->linked = true;
        ++count_;
        return node;
    }

    NodePtr front() const { return head_; }
    bool empty() const { return !head_; }
    size_t size() const { return count_.load(); }

    void pop_front() {
        if (!head_) return;
        NodePtr node = head_;
        head_ = node->next;
        if (head_) {
            head_->prev.reset();
        } else {
            tail_.reset();
        }
        node->next.reset();
        node->prev.reset();
        node->linked = false;
        --count_;
    }

    // False when the node is not in a queue (no neighbours and not the head).
    bool remove(const NodePtr& node) {
        NodePtr prev = node->prev.lock();
        if (!prev && !node->next && node != head_) return false;
        if (prev) {
            prev->next = node->next;
        } else {
            head_ = node->next;
        }
        if (node->next) {
            node->next->prev = prev;
        } else {
            tail_ = prev;
        }
        node->next.reset();
        node->prev.reset();
        node->linked = false;
        --count_;
        return true;
    }

private:
    NodePtr head_;
    NodePtr tail_;
    std::atomic<size_t> count_{0};
};

}  // namespace evloop
