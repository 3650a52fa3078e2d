// What the local participant drew, removed and undid, for the session's draw summary. The
// counters live under the statistics lock; the undo counters are read from the current page's
// undo manager on the work thread, where the managers live.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "shapes/IOvShapeObj.h"
#include "undo/COrvaneWbLocalCommandManager.h"

COrvaneWbExternalControllerImpl::PathSample COrvaneWbExternalControllerImpl::pathSample(const ShapePtr& shape) {
    PathSample sample;
    editShape(shape, [&](IOvShapeObj& s) {
        s.getType(sample.type);
        s.getPointNum(sample.points);
    });
    Nanos start = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        start = drawStart_;
    }
    sample.durationMs = static_cast<uint32_t>((nowNs() - start) / 1'000'000);
    return sample;
}

void COrvaneWbExternalControllerImpl::collectShapeObjDrawStats(const std::shared_ptr<IOvShapeObj>& shape) {
    if (!shape) return;
    const PathSample sample = pathSample(shape);
    std::lock_guard<std::mutex> lock(statsMutex_);
    ++stats_.drawn[sample.type];
    if (isPathType(sample.type)) stats_.addPath(sample.durationMs, sample.points);
}

void COrvaneWbExternalControllerImpl::collectPathDrawStats(const std::shared_ptr<IOvShapeObj>& shape) {
    if (!shape) return;
    const PathSample sample = pathSample(shape);
    std::lock_guard<std::mutex> lock(statsMutex_);
    stats_.addPath(sample.durationMs, sample.points);
}

StrokeStats COrvaneWbExternalControllerImpl::drawStats() {
    std::lock_guard<std::mutex> lock(statsMutex_);
    return stats_;
}

// The statistics lock is not held while the work loop reads the undo manager.
void COrvaneWbExternalControllerImpl::getStats(OrvaneWbExternalControllerStats& out, bool reset) {
    OrvaneWbLocalCommandStats undo;
    bool read = false;
    runOnWorkThread([&] {
        if (const auto manager = currentUndo_) {
            manager->getStats(undo, reset);
            read = true;
        }
    });
    std::lock_guard<std::mutex> lock(statsMutex_);
    if (read) undoStats_ = undo;
    static_cast<StrokeStats&>(out) = stats_;
    out.undoStats = undoStats_;
    if (!reset) return;
    stats_ = StrokeStats{};
    undoStats_ = OrvaneWbLocalCommandStats{};
}
