/*
 * Keeps each vanishing-pen stroke with the time its fade started, and on each tick sorts the
 * strokes into those still fading, each with an alpha from its elapsed time, and those past their
 * lifetime, which leave the table.
 */
#include "input/VanishingPens.h"

namespace {
constexpr float kFadeMs = 4000.0f;
constexpr int64_t kNsPerMs = 1'000'000;
}  // namespace

void VanishingPens::enter(std::shared_ptr<IOvShapeObj> shape, int64_t nowNs) {
    if (shape) pens_[std::move(shape)] = nowNs;
}

VanishingPens::Tick VanishingPens::tick(int64_t nowNs) {
    Tick out;
    for (auto it = pens_.begin(); it != pens_.end();) {
        const int64_t elapsed = nowNs - it->second;
        if (elapsed < kLifetimeNs) {
            out.fading.push_back({it->first, alphaAfter(elapsed)});
            ++it;
        } else {
            out.expired.push_back(it->first);
            it = pens_.erase(it);
        }
    }
    return out;
}

float VanishingPens::alphaAfter(int64_t elapsedNs) {
    // Cut to whole milliseconds: 1,500,400,000 ns gives 1500 ms, so the alpha is 1 − 1500/4000 =
    // 0.625.
    const int64_t ms = elapsedNs / kNsPerMs;
    return 1.0f - static_cast<float>(ms) / kFadeMs;
}
