/*
 * Exercises COrvaneWbLocalCommandManager over a RecordingController. Shapes are placed on the
 * controller's board by hand and the manager is told about each finished edit. The tests then
 * check the status reports, the calls made on undo and redo, the board against snapshots, and the
 * counts and depths that getStats returns. Covered are the two stacks and how a new edit empties
 * redo, and groups with begin, update, end, cancel, a second begin and changes after the end. Also
 * covered are a command that cannot run, clearing the stacks, and the cap on stack size.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "undo/COrvaneWbLocalCommandManager.h"
#include "undo/tests/RecordingController.h"

using namespace undotest;
using Calls = std::vector<std::string>;
using Status = std::pair<bool, bool>;

namespace {

// Every test builds its own manager around a fresh controller.
struct Fixture {
  std::shared_ptr<RecordingController> target = std::make_shared<RecordingController>();
  COrvaneWbLocalCommandManager manager{target};
  // next gives each created shape both its id and its seed: the first is n0 from seed 0, the
  // second n1 from seed 1.
  int next = 0;

  // Draws a new shape on the board and records its creation.
  OvShapeID create(const std::string& page = "doc0-1") {
    OvShapeID id = sid("n" + std::to_string(next));
    target->board[id] = fullRecord(page, next++);
    // The manager is told only after the shape is on the board, as after a real draw.
    manager.onCreateCommandDone(id, target->board[id]);
    return id;
  }

  // Restyles a shape on the board; returns the (before, after) pair.
  std::pair<OvShapeObjInfo, OvShapeObjInfo> restyle(const OvShapeID& id, uint32_t width) {
    OvShapeObjInfo& shape = target->board.at(id);
    // As in the command tests, the records carry only the style part, with flags equal to
    // kOvInfoStyle.
    OvShapeObjInfo before = partsOf(shape, kOvInfoStyle);
    shape.style.lineWidth = width;
    return {before, partsOf(shape, kOvInfoStyle)};
  }

  void groupRestyle(const OvShapeID& id, uint32_t width) {
    auto [before, after] = restyle(id, width);
    // 0 means the change joined an open group; without one the manager returns -2, as the refusal
    // tests show.
    EXPECT_EQ(manager.onGroupCommandUpdate(id, before, after), 0);
  }

  // With reset true, getStats also zeroes the undo and redo counts; the depths are measured anew
  // on every call.
  OrvaneWbLocalCommandStats stats(bool reset = false) {
    OrvaneWbLocalCommandStats s;
    manager.getStats(s, reset);
    return s;
  }
};

void expectStats(const OrvaneWbLocalCommandStats& s, uint32_t undos, uint32_t redos,
                 uint32_t undoDepth, uint32_t redoDepth) {
  EXPECT_EQ(s.undoCount, undos);
  EXPECT_EQ(s.redoCount, redos);
  EXPECT_EQ(s.undoDepth, undoDepth);
  EXPECT_EQ(s.redoDepth, redoDepth);
}

}  // namespace

// An empty manager does nothing on undo or redo, makes no controller call, and still returns 0.
TEST(UndoManager, NewManagerHasNothingToUndoOrRedoAndStaysSilent) {
  Fixture f;
  EXPECT_FALSE(f.manager.canUndo());
  EXPECT_FALSE(f.manager.canRedo());
  EXPECT_EQ(f.manager.undo(), 0);
  EXPECT_EQ(f.manager.redo(), 0);
  EXPECT_TRUE(f.target->calls.empty());
  expectStats(f.stats(), 0, 0, 0, 0);
}

TEST(UndoManager, UndoAndRedoMoveCommandsBetweenStacksAndReportTheStatus) {
  Fixture f;
  const OvShapeID a = f.create();
  const OvShapeID b = f.create();
  // Each creation reports canUndo true and canRedo false.
  EXPECT_EQ(f.target->statuses, (std::vector<Status>{{true, false}, {true, false}}));

  f.target->forget();
  f.manager.undo();
  // The command runs before the status is reported.
  EXPECT_EQ(f.target->calls, (Calls{"clear " + b.id, "clearMsg " + b.id, "status 11"}));
  EXPECT_TRUE(f.manager.canUndo());
  EXPECT_TRUE(f.manager.canRedo());
  // One undo done, and one command on each stack.
  expectStats(f.stats(), 1, 0, 1, 1);

  f.target->forget();
  f.manager.undo();
  // After the last undo only redo remains, and the board is empty.
  EXPECT_EQ(f.target->statuses, (std::vector<Status>{{false, true}}));
  EXPECT_TRUE(f.target->board.empty());

  f.target->forget();
  f.manager.redo();
  EXPECT_EQ(f.target->calls, (Calls{"draw " + a.id, "send " + a.id, "status 11"}));
  // This is the redo of a's creation: two undos and one redo so far, with one command on each
  // stack.
  expectStats(f.stats(), 2, 1, 1, 1);

  // A new edit discards what was undone.
  f.target->forget();
  f.create();
  EXPECT_EQ(f.target->statuses, (std::vector<Status>{{true, false}}));
  EXPECT_FALSE(f.manager.canRedo());
  // The new creation raises the undo depth to 2 and empties redo, while the counts stay at 2 and
  // 1.
  expectStats(f.stats(), 2, 1, 2, 0);
}

TEST(UndoManager, UpdateIsUndoneAndRedone) {
  Fixture f;
  const OvShapeID a = f.create();
  const auto start = f.target->board;
  auto [before, after] = f.restyle(a, 50);
  // The update is recorded with the masked before and after records that restyle returned.
  f.manager.onUpdateCommandDone(a, before, after);
  const auto end = f.target->board;
  f.manager.undo();
  EXPECT_TRUE(sameBoard(f.target->board, start));
  f.manager.redo();
  EXPECT_TRUE(sameBoard(f.target->board, end));
}

// The group's undo returns kOrvaneUndoNoController. The manager's undo still returns 0, drops the
// command and counts no undo.
TEST(UndoManager, FailingCommandIsDroppedFromBothStacks) {
  // Without a controller a group cannot run, so its undo fails.
  COrvaneWbLocalCommandManager manager(nullptr);
  // Without a controller no status report can go out, so the stacks are checked directly.
  manager.onGroupCommandBegin();
  manager.onGroupCommandUpdate(sid("s"), absent(), fullRecord("doc0-1", 1));
  manager.onGroupCommandEnd();
  ASSERT_TRUE(manager.canUndo());
  EXPECT_EQ(manager.undo(), 0);
  EXPECT_FALSE(manager.canUndo());
  EXPECT_FALSE(manager.canRedo());
  OrvaneWbLocalCommandStats s;
  manager.getStats(s, false);
  expectStats(s, 0, 0, 0, 0);
}

TEST(UndoManager, GroupIsOneStepAndTwoRestylesUndoToTheOriginalStyle) {
  Fixture f;
  const OvShapeID a = f.create();
  const OvShapeID b = f.create();
  const auto start = f.target->board;
  f.target->forget();

  f.manager.onGroupCommandBegin();
  f.groupRestyle(a, 30);
  f.groupRestyle(b, 31);
  f.groupRestyle(a, 40);
  // Changes go into the open group and produce no calls until the end.
  EXPECT_TRUE(f.target->calls.empty());  // nothing is recorded before the end
  f.manager.onGroupCommandEnd();
  EXPECT_EQ(f.target->statuses, (std::vector<Status>{{true, false}}));
  const auto end = f.target->board;
  // Two creations plus the group make an undo depth of 3.
  expectStats(f.stats(), 0, 0, 3, 0);

  f.manager.undo();
  // a was restyled twice, and the undo restores its seed-0 width of 1 rather than 30.
  EXPECT_TRUE(sameBoard(f.target->board, start));
  f.manager.redo();
  EXPECT_TRUE(sameBoard(f.target->board, end));
  // One undo and one redo leave the group back on the undo stack, so the depths are 3 and 0.
  expectStats(f.stats(), 1, 1, 3, 0);
}

TEST(UndoManager, GroupWithoutChangesRecordsNothing) {
  Fixture f;
  f.manager.onGroupCommandBegin();
  f.manager.onGroupCommandEnd();
  EXPECT_FALSE(f.manager.canUndo());
  EXPECT_TRUE(f.target->calls.empty());
  // The group is gone: a change after the end has nowhere to go.
  EXPECT_EQ(f.manager.onGroupCommandUpdate(sid("s"), absent(), fullRecord("doc0-1", 1)), -2);
}

TEST(UndoManager, ChangeOutsideAnyGroupIsRefused) {
  Fixture f;
  EXPECT_EQ(f.manager.onGroupCommandUpdate(sid("s"), absent(), fullRecord("doc0-1", 1)), -2);
  // An end with no open group records nothing and sends nothing.
  f.manager.onGroupCommandEnd();
  EXPECT_FALSE(f.manager.canUndo());
  EXPECT_TRUE(f.target->calls.empty());
}

TEST(UndoManager, CancelRestoresTheShapesOnceAndRecordsNothing) {
  Fixture f;
  const OvShapeID a = f.create();
  const OvShapeID b = f.create();
  const auto start = f.target->board;
  f.target->forget();

  f.manager.onGroupCommandBegin();
  f.groupRestyle(a, 30);
  f.groupRestyle(b, 31);
  // Cancel draws and sends each before record in update order, with no status report since neither
  // stack changed.
  f.manager.onGroupCommandCancel();
  EXPECT_TRUE(sameBoard(f.target->board, start));
  EXPECT_EQ(f.target->calls,
            (Calls{"draw " + a.id, "send " + a.id, "draw " + b.id, "send " + b.id}));
  // A depth of 2 counts only the two creations.
  expectStats(f.stats(), 0, 0, 2, 0);

  // The cancelled group is gone for good.
  f.target->forget();
  // A second cancel and an end find no group and do nothing.
  f.manager.onGroupCommandCancel();
  f.manager.onGroupCommandEnd();
  EXPECT_TRUE(f.target->calls.empty());
  expectStats(f.stats(), 0, 0, 2, 0);
}

TEST(UndoManager, NewBeginDropsAnOpenGroupUnrecorded) {
  Fixture f;
  const OvShapeID a = f.create();
  const OvShapeID b = f.create();
  f.manager.onGroupCommandBegin();
  f.groupRestyle(a, 30);
  // The second begin discards the first group unrecorded, so a's change stays on the board but
  // belongs to no command.
  f.manager.onGroupCommandBegin();
  f.groupRestyle(b, 31);
  f.manager.onGroupCommandEnd();
  f.target->forget();
  f.manager.undo();
  // Undo reverts only b, and a keeps width 30.
  EXPECT_EQ(f.target->calls, (Calls{"draw " + b.id, "send " + b.id, "status 11"}));
  EXPECT_EQ(f.target->board.at(a).style.lineWidth, 30u);
}

TEST(UndoManager, ChangeAfterTheEndJoinsTheRecordedGroupUntilTheNextBegin) {
  Fixture f;
  const OvShapeID a = f.create();
  const OvShapeID b = f.create();
  const OvShapeID c = f.create();
  const auto start = f.target->board;
  f.manager.onGroupCommandBegin();
  f.groupRestyle(a, 30);
  f.manager.onGroupCommandEnd();
  // The group has ended but no new begin has come, so this change joins the group just recorded.
  f.groupRestyle(b, 31);               // e.g. a pasted image finishing its load
  // A depth of 4 counts three creations and one group.
  expectStats(f.stats(), 0, 0, 4, 0);  // still one step for the group

  f.manager.onGroupCommandBegin();
  f.groupRestyle(c, 32);
  f.manager.onGroupCommandEnd();
  const auto afterSecondGroup = f.target->board;
  f.manager.undo();
  // The second undo reverts both a and b as one step.
  f.manager.undo();
  EXPECT_TRUE(sameBoard(f.target->board, start));
  f.manager.redo();
  f.manager.redo();
  EXPECT_TRUE(sameBoard(f.target->board, afterSecondGroup));
}

TEST(UndoManager, StatisticsResetTheCountsAndMeasureTheDepthsAgain) {
  Fixture f;
  f.create();
  f.create();
  f.create();
  f.manager.undo();
  f.manager.undo();
  f.manager.redo();
  // Three creations, two undos and one redo give counts 2 and 1 and depths 2 and 1; this call then
  // zeroes the counts.
  expectStats(f.stats(true), 2, 1, 2, 1);
  // The counts are zero after the reset, and the depths are unchanged.
  expectStats(f.stats(), 0, 0, 2, 1);
}

TEST(UndoManager, ClearingTheStacksForgetsTheHistoryWithoutNotifying) {
  Fixture f;
  f.create();
  f.create();
  f.manager.undo();
  f.target->forget();
  // clearRedoCommand empties only the redo stack and reports no status.
  f.manager.clearRedoCommand();
  EXPECT_FALSE(f.manager.canRedo());
  EXPECT_TRUE(f.manager.canUndo());
  f.manager.clearUndoCommand();
  EXPECT_FALSE(f.manager.canUndo());
  EXPECT_TRUE(f.target->calls.empty());
  // Both stacks are empty, so undo and redo do nothing and make no calls.
  f.manager.undo();
  f.manager.redo();
  EXPECT_TRUE(f.target->calls.empty());
}

TEST(UndoManager, EachStackKeepsAtMostTheMaximumDroppingTheOldest) {
  Fixture f;
  // kMaxCommandSteps bounds each stack.
  const size_t max = COrvaneWbLocalCommandManager::kMaxCommandSteps;
  const OvShapeID oldest = f.create();
  // This makes max + 1 creations in total; pushing the last one drops the oldest from the undo
  // stack.
  for (size_t i = 0; i < max; ++i) f.create();
  EXPECT_EQ(f.stats().undoDepth, max);

  while (f.manager.canUndo()) f.manager.undo();
  // Every creation but the oldest was undone; the oldest is no longer in the history.
  EXPECT_TRUE(sameBoard(f.target->board, {{oldest, fullRecord("doc0-1", 0)}}));
  // The redo depth equals max because each undo moves one command across.
  expectStats(f.stats(), static_cast<uint32_t>(max), 0, 0, static_cast<uint32_t>(max));

  while (f.manager.canRedo()) f.manager.redo();
  // Redoing everything brings back each undone shape alongside the oldest, giving max + 1 shapes.
  EXPECT_EQ(f.target->board.size(), max + 1);
}
