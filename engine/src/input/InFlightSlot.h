// Holds a pointer to an object that several threads call through (a callback, a work loop) without
// holding any lock while the call runs: orvane::CallbackSlot for a plain pointer, whose calls get the
// object by reference. set() waits until calls made by other threads through the previous pointer
// have returned, so once set(nullptr) returns nothing reaches the old object any more and its owner
// may destroy it; a call that replaces the pointer from inside itself does not wait for itself.
#pragma once

#include <utility>

#include "foundation/CallbackSlot.h"

template <class T>
class InFlightSlot {
public:
    void set(T* target) { slot_.set(target); }

    // Runs fn(object) when a pointer is set; returns whether it ran.
    template <class Fn>
    bool call(Fn&& fn) {
        return slot_.call([&fn](T* target) { std::forward<Fn>(fn)(*target); });
    }
    // Whether a call through this slot runs on the calling thread (it is inside the target).
    bool callingOnThisThread() { return slot_.callingOnThisThread(); }

private:
    orvane::CallbackSlot<T*> slot_;
};
