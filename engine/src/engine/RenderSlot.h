// Holds the engine's render (or external render) for the threads that call it while the work
// thread may replace or release it. A caller takes the pointer under the slot's own small mutex,
// never the engine's window mutex, and calls with no lock held; the owner swaps the pointer out and
// then waits until no call on another thread still uses the old object before destroying it, so a
// render is never used after its release and is destroyed by its owner's thread, not by the thread
// of its last caller. Calls made on the owner's own thread cannot be waited for: an object swapped
// out from inside a call made through it is destroyed only after that call (usedOnThisThread).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

template <class T>
class RenderSlot {
public:
    RenderSlot() = default;
    RenderSlot(const RenderSlot&) = delete;
    RenderSlot& operator=(const RenderSlot&) = delete;

    // Runs fn(object) when an object is held; returns whether it ran.
    template <class Fn>
    bool use(Fn&& fn) {
        T* target = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (target_ == nullptr) return false;
            target = target_;
            users_.push_back({std::this_thread::get_id(), target});
        }
        struct Leave {
            RenderSlot* slot;
            T* target;
            ~Leave() { slot->leave(target); }
        } leave{this, target};
        fn(*target);
        return true;
    }

    // Puts next in place and returns the object held before; calls already made through that
    // object may still be running.
    T* exchange(T* next) {
        std::lock_guard<std::mutex> lock(mutex_);
        T* previous = target_;
        target_ = next;
        return previous;
    }

    // How many calls on other threads use old right now.
    size_t usersOnOtherThreads(const T* old) {
        std::lock_guard<std::mutex> lock(mutex_);
        return countOthers(old);
    }

    // Whether a call on this thread uses old right now (the release was asked for from inside it).
    bool usedOnThisThread(const T* old) {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        return std::any_of(users_.begin(), users_.end(),
                           [&](const User& user) { return user.target == old && user.thread == self; });
    }

    // Returns once no call on another thread uses old; calls through a newer object do not delay it.
    void waitUntilUnused(const T* old) {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [&] { return countOthers(old) == 0; });
    }

    bool holds() {
        std::lock_guard<std::mutex> lock(mutex_);
        return target_ != nullptr;
    }

private:
    struct User {
        std::thread::id thread;
        const T* target;
    };

    size_t countOthers(const T* old) const {
        const std::thread::id self = std::this_thread::get_id();
        return static_cast<size_t>(std::count_if(users_.begin(), users_.end(), [&](const User& user) {
            return user.target == old && user.thread != self;
        }));
    }

    void leave(const T* target) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::thread::id self = std::this_thread::get_id();
            users_.erase(std::find_if(users_.begin(), users_.end(), [&](const User& user) {
                return user.thread == self && user.target == target;
            }));
        }
        idle_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    T* target_ = nullptr;
    std::vector<User> users_;  // one entry per call in progress
};
