// Hands out turns in arrival order so that calls made from several threads reach an object one at a
// time and in the order they were asked for, while no mutex is held during the call itself: a
// caller takes a ticket under a small mutex, waits (with the mutex released) until its ticket is
// served, makes its call and then serves the next ticket.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace orvane {

class OrvaneCallTurns {
public:
    class Turn {
    public:
        explicit Turn(OrvaneCallTurns& turns) : turns_(turns) { ticket_ = turns_.waitForTurn(); }
        ~Turn() { turns_.finish(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        OrvaneCallTurns& turns_;
        uint64_t ticket_ = 0;
    };

    // Waits for the caller's turn; the turn ends when the returned object goes.
    Turn take() { return Turn(*this); }

private:
    uint64_t waitForTurn() {
        std::unique_lock<std::mutex> lock(mutex_);
        const uint64_t ticket = next_++;
        served_.wait(lock, [&] { return serving_ == ticket; });
        return ticket;
    }

    void finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++serving_;
        }
        served_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable served_;
    uint64_t next_ = 0;
    uint64_t serving_ = 0;
};

}  // namespace orvane
