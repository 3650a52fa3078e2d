// Steps that whole-collection changes apply to one document or to the pages of one document.
#include <algorithm>

#include "board/ViewLimits.h"
#include "controller/COrvaneWbControllerImpl.h"

namespace {

bool usableScale(float v) { return orvane::isSaneScaleValue(v); }

}  // namespace

void COrvaneWbControllerImpl::stepMinScale(OrvaneWbFile& file, float v) {
    if (!usableScale(v)) return;
    file.minScale = {std::min(v, file.maxScale.x), std::min(v, file.maxScale.y)};
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (currentFile.get() == &file) visionCtx.minScale = file.minScale;
}

void COrvaneWbControllerImpl::stepMaxScale(OrvaneWbFile& file, float v) {
    if (!usableScale(v)) return;
    file.maxScale = {std::max(v, file.minScale.x), std::max(v, file.minScale.y)};
    std::lock_guard<std::recursive_mutex> lock(docMutex);
    if (currentFile.get() == &file) visionCtx.maxScale = file.maxScale;
}

// Only the x component follows the factor now; the next view update applies it to both axes.
void COrvaneWbControllerImpl::stepViewBaseMinScale(OrvaneWbFile& file, float factor) {
    if (!usableScale(factor)) return;
    file.minScaleFactor = factor;
    file.minScale.x = factor * file.initScale.x;
}

void COrvaneWbControllerImpl::stepViewBaseMaxScale(OrvaneWbFile& file, float factor) {
    if (!usableScale(factor)) return;
    file.maxScaleFactor = factor;
    file.maxScale.x = factor * file.initScale.x;
}

// For each page with a canvas: the ids of its shapes of that type as every user sees them; the
// number found per page; and, unless only ordinary shapes (type 2) are cleared, the page itself.
void COrvaneWbControllerImpl::collectFileShapes(const OrvaneWbFile& file, OrvaneShapeObjType type,
                                                FileClearResult& out) {
    file.enumPageId([this, type, &out](void*, const std::string& pageId) {
        const std::shared_ptr<IOrvaneWbCanvas> canvas = getCanvasPtr(pageId);
        if (!canvas) return;
        const size_t before = out.ids.size();
        canvas->getShapeObjList(orvane::UserID{"admin", "admin"}, type, out.ids);
        if (out.ids.size() > before) {
            out.pageCounts[pageId] = out.ids.size() - before;
            out.total = out.ids.size();
        }
        if (type != 2) out.pageIds.push_back(pageId);
    }, nullptr);
}
