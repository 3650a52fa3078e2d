#include "undo/COrvaneWbGroupCommand.h"

#include <cstdint>
#include <string>
#include <vector>

#include "undo/OrvaneWbUndoConstants.h"

namespace {

// Copies the parts selected by mask from src into dst and marks them present in dst, so that a
// bit in a record's mask always comes with that part's data.
void takeParts(OvShapeObjInfo& dst, const OvShapeObjInfo& src, uint16_t mask) {
  if (mask & kOvInfoPoints) {
    dst.points = src.points;
    dst.rotation = src.rotation;
    dst.vflip = src.vflip;
    dst.hflip = src.hflip;
  }
  if (mask & kOvInfoStyle) dst.style = src.style;
  if (mask & kOvInfoText) dst.textInfo = src.textInfo;
  if (mask & kOvInfoOrder) {
    dst.order = src.order;
    dst.orderTime = src.orderTime;
  }
  if (mask & kOvInfoRegion) dst.rgn = src.rgn;
  if (mask & kOvInfoVisible) dst.visible = src.visible;
  if (mask & kOvInfoImage) dst.imageInfo = src.imageInfo;
  if (mask & kOvInfoMediaInfo) dst.mediaInfo = src.mediaInfo;
  if (mask & kOvInfoMediaPlay) dst.mediaPlay = src.mediaPlay;
  if (mask & kOvInfoFmtVersion) dst.fmtVersion = src.fmtVersion;
  if (mask & kOvInfoClip) {
    dst.clipData = src.clipData;
    dst.clipSegments = src.clipSegments;
  }
  dst.flags = static_cast<uint16_t>(dst.flags | mask);
}

}  // namespace

COrvaneWbGroupCommand::COrvaneWbGroupCommand(std::shared_ptr<IOrvaneWbController> controller)
    : controller_(std::move(controller)) {}

int COrvaneWbGroupCommand::execute() { return apply(true); }

int COrvaneWbGroupCommand::undo() { return apply(false); }

int COrvaneWbGroupCommand::updateList(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after) {
  auto it = changes_.find(id);
  if (it == changes_.end()) {
    changes_.emplace(std::move(id), std::make_pair(std::move(before), std::move(after)));
    return 0;
  }
  auto& [storedBefore, storedAfter] = it->second;

  // The stored before record is the shape's state when the action began. A part it already holds
  // stays; a part first touched by this later change is taken from this change's before record,
  // which is still the part's original state. A shape that did not exist yet stays absent, so
  // undo removes it.
  if (storedBefore.flags != 0) {
    takeParts(storedBefore, before, static_cast<uint16_t>(before.flags & ~storedBefore.flags));
  }

  // The stored after record is the latest state. A shape removed by this change ends absent; one
  // that reappears after an earlier removal takes the new record whole.
  if (after.flags == 0 || storedAfter.flags == 0) {
    storedAfter = std::move(after);
  } else {
    takeParts(storedAfter, after, after.flags);
  }
  return 0;
}

int COrvaneWbGroupCommand::apply(bool toAfter) {
  if (!controller_) return kOrvaneUndoNoController;

  std::map<std::string, uint64_t> pageCounts;
  std::vector<OvShapeID> removed;
  orvane::UserID clearUser;
  for (const auto& [id, change] : changes_) {
    const OvShapeObjInfo& target = toAfter ? change.second : change.first;
    const OvShapeObjInfo& other = toAfter ? change.first : change.second;
    if (target.flags != 0) {
      controller_->drawShapeObj(id, target);
      controller_->sendShapeObjInfo(id, target, true);
    } else {
      // The shape does not exist on this side: its page and creator come from the other record.
      controller_->clearShapeObj(id);
      ++pageCounts[other.pageId];
      removed.push_back(id);
      clearUser = other.user;
    }
  }
  if (!removed.empty()) {
    controller_->sendClearObjInfo(kOrvaneUndoClearType, kOrvaneUndoClearByIds, clearUser,
                                  pageCounts, removed);
  }
  return 0;
}
