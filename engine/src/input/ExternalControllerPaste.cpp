// Copy and paste: the host keeps the copied shapes; paste puts a copy of each on the current
// page, owned by the local user and 20 units right of and below its source, sends it as final,
// adds its creation to the pending undo group and appends it to the selection. Work thread.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "input/ShapeRecordParts.h"
#include "shapes/IOvShapeObj.h"

namespace {
constexpr float kPasteOffset = 20.0f;
}  // namespace

int COrvaneWbExternalControllerImpl::onShapeCopy() { return 0; }

int COrvaneWbExternalControllerImpl::onShapePaste(std::vector<std::shared_ptr<IOvShapeObj>> shapes) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, shapes] { pasteShapes(shapes); })) return 0;
    return pasteShapes(shapes);
}

int COrvaneWbExternalControllerImpl::pasteShapes(const std::vector<ShapePtr>& shapes) {
    std::vector<ShapePtr> copies;
    for (const auto& source : shapes) {
        // No copy (no current page, or a null source): the others are still pasted.
        if (ShapePtr copy = source ? pasteOne(source) : nullptr) copies.push_back(std::move(copy));
    }
    std::vector<ShapePtr> selection;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        activeShapes_.insert(activeShapes_.end(), copies.begin(), copies.end());
        selection = activeShapes_;
    }
    callback_.call([&](Callback& cb) { cb.onShapeSelected(selection); });
    return 0;
}

COrvaneWbExternalControllerImpl::ShapePtr COrvaneWbExternalControllerImpl::pasteOne(const ShapePtr& source) {
    OvShapeObjInfo record = readRecord(source, inputparts::kAllButRegion);
    ShapePtr copy = controller_->createShapeObj(record.type, {0, 0});
    if (!copy) return nullptr;
    editShape(copy, [&](IOvShapeObj& s) {
        record.user = s.getUserId();
        s.setShapeInfo(record);
        OvRectRgn region;
        s.getShapeRect(region);
        s.setShapeRect({region.left + kPasteOffset, region.top + kPasteOffset, region.right + kPasteOffset,
                        region.bottom + kPasteOffset});
        s.getShapeInfo(record);
    });
    const OvShapeID id = copy->getShapeId();
    controller_->sendShapeObjInfo(id, record, true);
    recordGroupUpdate(id, OvShapeObjInfo{}, record);
    return copy;
}
