#pragma once
// History of the local participant's own edits on one page: a stack of done commands and one of
// undone commands, the action group being collected, and usage counters. No lock: it is used only
// on the engine's work thread, where its commands also call the controller.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "controller/IOrvaneWbController.h"
#include "undo/COrvaneWbGroupCommand.h"
#include "undo/IOrvaneWbLocalCommand.h"

struct OrvaneWbLocalCommandStats {
  uint32_t undoCount = 0;
  uint32_t redoCount = 0;
  uint32_t undoDepth = 0;
  uint32_t redoDepth = 0;
};

class COrvaneWbLocalCommandManager {
 public:
  // Steps each stack keeps; pushing one more drops the oldest, so a long session's history stays
  // bounded.
  static constexpr size_t kMaxCommandSteps = 100;

  // controller may be empty: nothing is then notified, and commands have nothing to work on.
  explicit COrvaneWbLocalCommandManager(std::shared_ptr<IOrvaneWbController> controller);
  ~COrvaneWbLocalCommandManager();

  COrvaneWbLocalCommandManager(const COrvaneWbLocalCommandManager&) = delete;
  COrvaneWbLocalCommandManager& operator=(const COrvaneWbLocalCommandManager&) = delete;

  // Reverts the newest done command. A command that fails is dropped from the history. Always 0.
  int undo();
  // Re-applies the newest undone command; same rules as undo.
  int redo();
  bool canUndo() const;
  bool canRedo() const;
  // Forget the history without notifying (clearing the history or the page).
  int clearUndoCommand();
  int clearRedoCommand();

  int onCreateCommandDone(OvShapeID id, const OvShapeObjInfo& info);
  int onUpdateCommandDone(OvShapeID id, const OvShapeObjInfo& before, const OvShapeObjInfo& after);

  // Opens a new action group, dropping an open one unrecorded.
  int onGroupCommandBegin();
  // Adds one shape's change to the open group; -2 when no group is open.
  int onGroupCommandUpdate(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after);
  // Records the open group as one step when it holds changes. The group stays open, so a change
  // reported before the next begin joins the recorded step.
  int onGroupCommandEnd();
  // Reverts the open group's changes and drops it; nothing is recorded.
  int onGroupCommandCancel();

  // Counts of successful undos and redos since the last reset, and the stacks' current sizes.
  void getStats(OrvaneWbLocalCommandStats& out, bool reset);

  static constexpr int kNoPendingGroup = -2;

 private:
  using CommandStack = std::deque<std::shared_ptr<IOrvaneWbLocalCommand>>;

  // Pushes onto a stack, dropping the oldest entries beyond kMaxCommandSteps.
  static void pushBounded(CommandStack& stack, std::shared_ptr<IOrvaneWbLocalCommand> command);
  // Records a new step: a new edit discards every undone one.
  void record(std::shared_ptr<IOrvaneWbLocalCommand> command);
  // Moves the newest command of from onto to when run succeeds on it; a failing command is dropped.
  bool replay(CommandStack& from, CommandStack& to, bool asUndo);
  void notify();

  std::shared_ptr<IOrvaneWbController> controller_;
  CommandStack undoStack_;  // newest at the back
  CommandStack redoStack_;  // newest at the back
  std::shared_ptr<COrvaneWbGroupCommand> pendingGroup_;
  bool hasUpdates_ = false;
  uint32_t undoCount_ = 0;
  uint32_t redoCount_ = 0;
  uint32_t undoDepth_ = 0;
  uint32_t redoDepth_ = 0;
};
