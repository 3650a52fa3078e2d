// Holds a pointer to an object that several threads call through (a callback, a work loop) without
// holding any lock while the call runs. set() waits until calls made by other threads through the
// previous pointer have returned, so once set(nullptr) returns nothing reaches the old object any
// more and its owner may destroy it; a call that replaces the pointer from inside itself does not
// wait for itself.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

template <class T>
class InFlightSlot {
public:
    void set(T* target) {
        std::unique_lock<std::mutex> lock(mutex_);
        target_ = target;
        const std::thread::id self = std::this_thread::get_id();
        idle_.wait(lock, [&] {
            return std::all_of(callers_.begin(), callers_.end(), [&](std::thread::id id) { return id == self; });
        });
    }

    // Runs fn(object) when a pointer is set; returns whether it ran.
    template <class Fn>
    bool call(Fn&& fn) {
        T* target = nullptr;
        const std::thread::id self = std::this_thread::get_id();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (target_ == nullptr) return false;
            target = target_;
            callers_.push_back(self);
        }
        struct Leave {
            InFlightSlot* slot;
            std::thread::id id;
            ~Leave() { slot->leave(id); }
        } leave{this, self};
        fn(*target);
        return true;
    }

private:
    void leave(std::thread::id id) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            callers_.erase(std::find(callers_.begin(), callers_.end(), id));
        }
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    T* target_ = nullptr;
    std::vector<std::thread::id> callers_;  // one entry per call in progress
};
