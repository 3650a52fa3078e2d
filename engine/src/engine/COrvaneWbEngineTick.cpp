// The engine's tick on its work thread: the statistics line every fifth tick and the cursor and
// laser upkeep while joined or offline, and the delivery of the latest view region.
#include "engine/COrvaneWbEngineImpl.h"

#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"

namespace {
// The counter is raised before the comparison, so the statistics line comes on every fifth tick
// that has work due: ticks one to four leave the count at 1 to 4, the fifth reaches 5, logs and
// resets it to 0. Ticks with no work due neither count nor reset.
constexpr uint32_t kTicksPerStatsLine = 5;
constexpr uint32_t kJoined = 2;
}  // namespace

// In any other join state, outside offline mode, a tick only delivers the view region.
bool COrvaneWbEngineImpl::tickWorkDue() const { return joinState_ == kJoined || offlineMode_; }

void COrvaneWbEngineImpl::onTick() {
    if (tickWorkDue()) {
        if (++tickCount_ >= kTicksPerStatsLine) {
            outputStats();
            tickCount_ = 0;
        }
        // Cursor and laser upkeep is skipped without an input controller, but the statistics
        // counter still advances.
        if (inputController_) {
            inputController_->onCursorClear(false);
            inputController_->onLaserCheck();
        }
    }
    // Runs on every tick, even when no work is due, so view changes reach the host before joining
    // too.
    callbackNotify();
}

void COrvaneWbEngineImpl::callbackNotify() {
    DrawRegion region;
    {
        std::lock_guard<std::mutex> lock(viewNotifyMutex_);
        // The region is copied and the flag cleared under the mutex, so each change is reported at
        // most once.
        if (!regionPending_) return;
        region = pendingRegion_;
        regionPending_ = false;
    }
    // Called after the mutex is released: the sink may report back into the engine.
    sink_.call([&](IOrvaneWbEngineSink& sink) {
        sink.onWhiteboardViewUpdated(region.offsetX, region.offsetY, region.width, region.height, region.width2,
                                     region.height2);
    });
}

// Only the latest region is kept: with several updates between ticks, the next tick reports just
// the last one.
void COrvaneWbEngineImpl::onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvSize contentSize) {
    const EngineCalls::Scope inCall(calls_);
    const DrawRegion region{scrollPos.x, scrollPos.y, viewSize.width, viewSize.height, contentSize.width,
                            contentSize.height};
    std::lock_guard<std::mutex> lock(viewNotifyMutex_);
    // The flag is raised only for a region that differs from the stored one. Updates A, A give one
    // report; after A is reported, a further A gives none; A, B, A between ticks raises the flag
    // at B and reports A.
    if (!(region == pendingRegion_)) regionPending_ = true;
    pendingRegion_ = region;
}

void COrvaneWbEngineImpl::outputStats() {
    // Without a controller or input controller, the values from the previous statistics line are
    // logged again.
    if (controller_) controller_->getStats(controllerStats_);
    if (inputController_) actionCnt_ = inputController_->getActionCount();
    ORVANE_LOG_THIS(LS_INFO) << "WbStats: sendBytes=" << sendBytes_ << ",recvBytes=" << recvBytes_
                             << ",recvMsgCnt=" << recvMsgCnt_ << ",maxRecvMsgLen=" << maxRecvMsgLen_
                             << ",curLocalCnt=" << controllerStats_.curLocalCnt
                             << ",curTotalCnt=" << controllerStats_.curTotalCnt
                             << ",curVisibleCnt=" << controllerStats_.curVisibleCnt
                             << ",objMsgSendCnt=" << controllerStats_.objMsgSendCnt
                             << ",objMsgRecvCnt=" << controllerStats_.objMsgRecvCnt << ",actionCnt=" << actionCnt_;
}
