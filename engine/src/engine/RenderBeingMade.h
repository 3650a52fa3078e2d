// The calls owed to the window's render while the engine makes it.
//
// A creation copies the kept render settings, has the factory make the render, configures it and
// only then stores it in the render slot. A setting that changes in between is in neither the copy
// nor a render its setter can find in the slot, so the setter hands its call here as well, and the
// creation applies the calls handed in before it stores the render. Both the hand-in and the
// creation's look before the store happen under the engine's window mutex, so a setter either finds
// the render in the slot or has its call applied before the render is stored.
//
// The creation looks once: when calls are owed, it closes the hand-in and applies them, and setters
// on other threads wait for the store meanwhile (a few render calls), so no later call overtakes an
// owed one and a stream of setters cannot keep the render from being stored. A setter on the
// closing thread itself (a report from inside one of those calls) does not wait: its call is owed
// and applied in turn.
//
// Not thread-safe by itself: every member is called with the engine's window mutex held. The calls
// taken out are run by the creation with no lock held.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ohos/IOrvaneWbRender.h"

class RenderBeingMade {
public:
    using Call = std::function<void(IOrvaneWbRender&)>;

    // A creation has copied the settings: calls handed in from now on are owed to its render.
    void begin() {
        state_ = State::kMaking;
        owed_.clear();
    }
    // The calls owed so far are being applied on this thread: setters elsewhere wait for end().
    void close() {
        state_ = State::kClosed;
        closer_ = std::this_thread::get_id();
    }
    // The render is stored or given up: nothing more is owed (its values stay kept for the next
    // render), and setters waiting for the store go on.
    void end() {
        state_ = State::kIdle;
        owed_.clear();
        stored_.notify_all();
    }
    // Waits, releasing `lock` (the window mutex) meanwhile, while another thread applies the calls
    // owed before storing the render.
    void waitWhileClosedElsewhere(std::unique_lock<std::mutex>& lock) {
        stored_.wait(lock, [this] { return state_ != State::kClosed || closer_ == std::this_thread::get_id(); });
    }
    // Keeps the call for the render being made; false when none is.
    bool owe(Call call) {
        if (state_ == State::kIdle) return false;
        owed_.push_back(std::move(call));
        return true;
    }
    // The calls handed in since the last take, in the order they came.
    std::vector<Call> take() { return std::exchange(owed_, {}); }

private:
    enum class State { kIdle, kMaking, kClosed };

    State state_ = State::kIdle;
    std::thread::id closer_;
    std::vector<Call> owed_;
    std::condition_variable stored_;
};
