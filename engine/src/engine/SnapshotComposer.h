// The engine's snapshot of a page whose background is a PDF document. Such a snapshot comes in two
// parts, each an image file: the document page, which the host's PDF viewer renders, and the
// board's own drawing, which the controller renders off-screen. The composer keeps the part that
// arrived first, lays the board over the document page once the other arrives, and gives up
// after a time-out when it does not.
//
// Threads: every member runs on the engine's work thread, where the time-out fires too, so the
// composer needs no lock. The engine moves parts and ends there (COrvaneWbEngineImpl::onSnapshot_i).
// The completion is called with no state of the composer in use: it may end the snapshot or
// start a new one from its call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "evloop/EventLoop.h"
#include "evloop/Timer.h"

class SnapshotComposer {
public:
    // The result and the path of the composed picture; -2 and an empty path after the time-out.
    using Complete = std::function<void(int result, const std::string& path)>;
    static constexpr uint32_t kPartTimeoutMs = 5000;
    static constexpr int kTimedOut = -2;

    SnapshotComposer(evloop::EventLoop& loop, Complete complete, const void* logTag);
    SnapshotComposer(const SnapshotComposer&) = delete;
    SnapshotComposer& operator=(const SnapshotComposer&) = delete;

    // Stores the part's path (a later part of the same layer replaces an earlier one). With both
    // parts present it composes them and completes; otherwise it starts the time-out unless it
    // already runs, so the time-out counts from the first lone part.
    void onPart(bool isDocumentLayer, const std::string& path, bool stretch);
    // Forgets a pending part and stops the time-out: the snapshot ended (composed, timed out, or
    // completed in one part by the controller). The next lone part starts a full time-out.
    void end();

private:
    void compose(bool stretch);
    void startTimeout();
    void onTimeout();

    evloop::EventLoop& loop_;
    Complete complete_;
    const void* logTag_;
    std::string documentPath_;
    std::string boardPath_;
    // Made at the first lone part; destroyed with the composer, before the engine's loop.
    std::unique_ptr<evloop::Timer> timer_;
    bool timerArmed_ = false;
};
