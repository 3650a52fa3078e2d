/*
 * Keeps the local undo and redo stacks as bounded deques of shared commands. New steps arrive
 * through record, fed by the create, update and group callbacks, and each new step empties the
 * redo stack. undo and redo pop the newest command, run it, and move it to the other stack only if
 * it returns 0. The controller hears whether each stack is empty after a record, undo or redo, but
 * not after the clear calls.
 */
#include "undo/COrvaneWbLocalCommandManager.h"

#include <utility>

#include "undo/COrvaneWbCreateCommand.h"
#include "undo/COrvaneWbUpdateCommand.h"

COrvaneWbLocalCommandManager::COrvaneWbLocalCommandManager(
    std::shared_ptr<IOrvaneWbController> controller)
    : controller_(std::move(controller)) {}

COrvaneWbLocalCommandManager::~COrvaneWbLocalCommandManager() = default;

void COrvaneWbLocalCommandManager::pushBounded(CommandStack& stack,
                                               std::shared_ptr<IOrvaneWbLocalCommand> command) {
  stack.push_back(std::move(command));
  while (stack.size() > kMaxCommandSteps) stack.pop_front();
}

void COrvaneWbLocalCommandManager::notify() {
  if (controller_) controller_->onUndoRedoStatus(!undoStack_.empty(), !redoStack_.empty());
}

bool COrvaneWbLocalCommandManager::replay(CommandStack& from, CommandStack& to, bool asUndo) {
  // The command is taken off before it runs, so a null or failing command is simply not put back
  // anywhere.
  std::shared_ptr<IOrvaneWbLocalCommand> command = std::move(from.back());
  from.pop_back();
  if (!command) return false;
  const int result = asUndo ? command->undo() : command->execute();
  if (result != 0) return false;
  pushBounded(to, std::move(command));
  return true;
}

int COrvaneWbLocalCommandManager::undo() {
  // On an empty stack nothing runs and nothing is notified, and 0 is returned as for success.
  if (undoStack_.empty()) return 0;
  // undoCount_ counts only successful replays.
  if (replay(undoStack_, redoStack_, true)) ++undoCount_;
  notify();
  return 0;
}

int COrvaneWbLocalCommandManager::redo() {
  if (redoStack_.empty()) return 0;
  if (replay(redoStack_, undoStack_, false)) ++redoCount_;
  notify();
  return 0;
}

bool COrvaneWbLocalCommandManager::canUndo() const { return !undoStack_.empty(); }

bool COrvaneWbLocalCommandManager::canRedo() const { return !redoStack_.empty(); }

int COrvaneWbLocalCommandManager::clearUndoCommand() {
  undoStack_.clear();
  return 0;
}

int COrvaneWbLocalCommandManager::clearRedoCommand() {
  redoStack_.clear();
  return 0;
}

void COrvaneWbLocalCommandManager::record(std::shared_ptr<IOrvaneWbLocalCommand> command) {
  pushBounded(undoStack_, std::move(command));
  redoStack_.clear();
  // After a new step the undo stack is non-empty and the redo stack was just cleared, so the
  // status is known without reading the stacks.
  if (controller_) controller_->onUndoRedoStatus(true, false);
}

int COrvaneWbLocalCommandManager::onCreateCommandDone(OvShapeID id, const OvShapeObjInfo& info) {
  record(std::make_shared<COrvaneWbCreateCommand>(std::move(id), info, controller_));
  return 0;
}

int COrvaneWbLocalCommandManager::onUpdateCommandDone(OvShapeID id, const OvShapeObjInfo& before,
                                                      const OvShapeObjInfo& after) {
  record(std::make_shared<COrvaneWbUpdateCommand>(std::move(id), before, after, controller_));
  return 0;
}

int COrvaneWbLocalCommandManager::onGroupCommandBegin() {
  // Replacing the pointer drops any open group unrecorded; hasUpdates_ restarts so that an empty
  // group is never recorded.
  pendingGroup_ = std::make_shared<COrvaneWbGroupCommand>(controller_);
  hasUpdates_ = false;
  return 0;
}

int COrvaneWbLocalCommandManager::onGroupCommandUpdate(OvShapeID id, OvShapeObjInfo before,
                                                       OvShapeObjInfo after) {
  if (!pendingGroup_) return kNoPendingGroup;
  pendingGroup_->updateList(std::move(id), std::move(before), std::move(after));
  hasUpdates_ = true;
  return 0;
}

int COrvaneWbLocalCommandManager::onGroupCommandEnd() {
  if (!hasUpdates_) {
    pendingGroup_.reset();
    return 0;
  }
  // pendingGroup_ is not reset here, so the stack entry and pendingGroup_ share one object.
  record(pendingGroup_);
  hasUpdates_ = false;
  return 0;
}

int COrvaneWbLocalCommandManager::onGroupCommandCancel() {
  if (hasUpdates_ && pendingGroup_) {
    // Undo brings each shape back to its before record; its result is not checked.
    pendingGroup_->undo();
    hasUpdates_ = false;
  }
  pendingGroup_.reset();
  return 0;
}

void COrvaneWbLocalCommandManager::getStats(OrvaneWbLocalCommandStats& out, bool reset) {
  // The depth fields are snapshots taken at this call; reset zeroes them along with the counts,
  // while the stacks keep their entries.
  undoDepth_ = static_cast<uint32_t>(undoStack_.size());
  redoDepth_ = static_cast<uint32_t>(redoStack_.size());
  out = {undoCount_, redoCount_, undoDepth_, redoDepth_};
  if (reset) {
    undoCount_ = 0;
    redoCount_ = 0;
    undoDepth_ = 0;
    redoDepth_ = 0;
  }
}
