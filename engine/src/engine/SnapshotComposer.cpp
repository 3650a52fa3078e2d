/*
 * Collects the two image parts of a snapshot, lays the board part over the document page once both
 * paths are known, and reports the result through the completion. A lone part arms a one-shot
 * time-out that reports kTimedOut instead. Both outcomes call end() before the completion, so the
 * completion starts from empty state.
 */
#include "engine/SnapshotComposer.h"

#include <utility>

#include "engine/DocumentLayerBlend.h"
#include "foundation/LogMessage.h"

SnapshotComposer::SnapshotComposer(evloop::EventLoop& loop, Complete complete, const void* logTag)
    : loop_(loop), complete_(std::move(complete)), logTag_(logTag) {}

void SnapshotComposer::onPart(bool isDocumentLayer, const std::string& path, bool stretch) {
    (isDocumentLayer ? documentPath_ : boardPath_) = path;
    if (!documentPath_.empty() && !boardPath_.empty()) {
        compose(stretch);
    } else {
        startTimeout();
    }
}

void SnapshotComposer::compose(bool stretch) {
    // The composite replaces the board picture's file.
    const std::string documentPath = documentPath_;
    const std::string outPath = boardPath_;
    end();
    const int result = blendBoardOverDocument(documentPath, outPath, outPath, stretch);
    complete_(result, outPath);
}

void SnapshotComposer::startTimeout() {
    if (timerArmed_) return;
    if (!timer_) timer_ = std::make_unique<evloop::Timer>(&loop_);
    timerArmed_ = timer_->schedule(kPartTimeoutMs, evloop::Timer::kOneShot, [this] { onTimeout(); });
    if (!timerArmed_) ORVANE_LOG(LS_ERROR) << "[" << logTag_ << "] SnapshotComposer cannot start the time-out";
}

void SnapshotComposer::onTimeout() {
    timerArmed_ = false;
    ORVANE_LOG(LS_ERROR) << "COrvaneWbEngineImpl::onSnapshot_i timeout " << documentPath_ << ", " << boardPath_;
    // The file of the part that arrived stays where it is.
    end();
    complete_(kTimedOut, std::string());
}

void SnapshotComposer::end() {
    documentPath_.clear();
    boardPath_.clear();
    // This returns before timer_ is touched, and timer_ stays null until the first lone part arms
    // it.
    if (!timerArmed_) return;
    timerArmed_ = false;
    timer_->cancel();
}
