// Vanishing-pen strokes fade out over 4 s on a repeating 100 ms timer of the work loop and are
// then removed. Every participant removes the strokes it shows; only the creator of a stroke
// sends the clear message for it, so one stroke gives one clear however many participants show it
// (and a peer that keeps sending vanishing pens cannot make every receiver send clears).
#include "input/COrvaneWbExternalControllerImpl.h"

#include "evloop/EventLoop.h"
#include "evloop/Timer.h"
#include "shapes/IOvShapeObj.h"

namespace {
constexpr uint32_t kFadeTickMs = 100;
}  // namespace

void COrvaneWbExternalControllerImpl::onVanishPenUpdated(std::shared_ptr<IOvShapeObj> shape) {
    enterVanishingPen(std::move(shape));
}

void COrvaneWbExternalControllerImpl::enterVanishingPen(ShapePtr shape) {
    if (!shape) return;
    {
        std::lock_guard<std::mutex> lock(vanishMutex_);
        vanishingPens_.enter(std::move(shape), nowNs());
    }
    vanishpenDrawed();
}

void COrvaneWbExternalControllerImpl::vanishpenDrawed() {
    {
        std::lock_guard<std::mutex> lock(vanishMutex_);
        if (vanishTimer_ || vanishingPens_.empty()) return;
    }
    // Made and armed with no lock held; kept only when no other thread installed one meanwhile.
    std::unique_ptr<evloop::Timer> timer;
    loop_.call([&](evloop::EventLoop& loop) {
        timer = std::make_unique<evloop::Timer>(&loop);
        timer->schedule(kFadeTickMs, evloop::Timer::kRepeating, [this] { vanishTick(); });
    });
    if (!timer) return;
    std::lock_guard<std::mutex> lock(vanishMutex_);
    if (!vanishTimer_) vanishTimer_.swap(timer);
    // A timer not kept is destroyed (cancelled) here, after the lock: declared before it.
}

bool COrvaneWbExternalControllerImpl::vanishTimerRunning() {
    std::lock_guard<std::mutex> lock(vanishMutex_);
    return vanishTimer_ != nullptr;
}

void COrvaneWbExternalControllerImpl::vanishTick() {
    if (!initialised_) return;
    VanishingPens::Tick tick;
    {
        std::lock_guard<std::mutex> lock(vanishMutex_);
        tick = vanishingPens_.tick(nowNs());
    }
    for (const auto& fade : tick.fading) {
        editShape(fade.shape, [&](IOvShapeObj& s) {
            OvShapeObjStyle style;
            s.getStyle(style);
            style.lineColor.a = fade.alpha;
            s.setStyle(style);
        });
    }
    if (tick.expired.empty()) {
        controller_->onShapeUpdated();
    } else {
        removeExpiredPens(tick.expired);
    }
    // The last stroke gone: the timer stops, and the next vanishing pen starts a new one. A
    // callback may destroy its own timer.
    std::unique_ptr<evloop::Timer> stopped;
    std::lock_guard<std::mutex> lock(vanishMutex_);
    if (vanishingPens_.empty()) stopped.swap(vanishTimer_);
}

void COrvaneWbExternalControllerImpl::removeExpiredPens(const std::vector<ShapePtr>& expired) {
    const orvane::UserID self = localUser();
    std::vector<OvShapeID> ids;
    std::map<std::string, uint64_t> pageCounts;
    for (const auto& shape : expired) {
        const OvShapeID id = shape->getShapeId();
        controller_->clearShapeObj(id);
        if (!(id.user == self)) continue;
        ids.push_back(id);
        ++pageCounts[shape->getPageId()];
    }
    if (!ids.empty()) controller_->sendClearObjInfo(kOrvaneClearByIds, kOrvaneClearUnknown, self, pageCounts, ids);
}
