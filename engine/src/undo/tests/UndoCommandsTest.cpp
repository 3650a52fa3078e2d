/*
 * Drives the create, update and group commands directly against a RecordingController. After each
 * undo or execute, the tests check the exact sequence of controller calls, the records and clear
 * messages sent, and the board against snapshots taken before and after the edit. The local
 * Fixture edits shapes on the board through partsOf, so each command sees the same masked before
 * and after records that a real edit reports. The group cases cover several shapes in one step,
 * shapes on two pages, a shape changed twice, and shapes created or removed inside the action. The
 * last test runs all three commands without a controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "undo/COrvaneWbCreateCommand.h"
#include "undo/COrvaneWbGroupCommand.h"
#include "undo/COrvaneWbUpdateCommand.h"
#include "undo/tests/RecordingController.h"

using namespace undotest;
using Calls = std::vector<std::string>;

namespace {

// Each test makes its own Fixture, so the board, call log and sent messages start empty.
struct Fixture {
  std::shared_ptr<RecordingController> target = std::make_shared<RecordingController>();
  // board is a reference into the controller, so writes here are what drawShapeObj and
  // clearShapeObj later change.
  std::map<OvShapeID, OvShapeObjInfo>& board = target->board;

  // Changes the parts in mask of a shape on the board, as a local edit does, and returns the
  // (before, after) pair of records that edit reports.
  template <class Set>
  std::pair<OvShapeObjInfo, OvShapeObjInfo> edit(const OvShapeID& id, uint16_t mask, Set set) {
    // board.at throws if id is not on the board, so edit only works on shapes already placed.
    OvShapeObjInfo& shape = board.at(id);
    OvShapeObjInfo before = partsOf(shape, mask);
    set(shape);
    // The after record is taken once set has run, so it reflects the edit, with flags equal to
    // mask.
    return {before, partsOf(shape, mask)};
  }
};

}  // namespace

// The create command's undo must clear locally before announcing the clear, and its redo must send
// the full record rather than a masked one.
TEST(UndoCreateCommand, UndoRemovesTheShapeWithOneClearMessageAndRedoSendsTheWholeRecord) {
  Fixture f;
  const OvShapeObjInfo rec = fullRecord("doc0-3", 5);
  f.board[sid("s1")] = rec;
  // The shape is already on the board because the command is recorded after the shape exists.
  COrvaneWbCreateCommand cmd(sid("s1"), rec, f.target);

  // undo calls clearShapeObj and then sendClearObjInfo once, and sends no object message.
  EXPECT_EQ(cmd.undo(), 0);
  EXPECT_EQ(f.target->calls, (Calls{"clear s1", "clearMsg s1"}));
  EXPECT_TRUE(f.board.empty());
  ASSERT_EQ(f.target->clearMsgs.size(), 1u);
  const ClearMsg& m = f.target->clearMsgs[0];
  EXPECT_EQ(m.clearType, 0u);
  EXPECT_EQ(m.reqType, static_cast<OrvaneClearReqType>(3));
  EXPECT_EQ(m.user, kMe);
  // One shape on page doc0-3 gives a count of 1 for that page.
  EXPECT_EQ(m.pageCounts, (std::map<std::string, uint64_t>{{"doc0-3", 1}}));
  EXPECT_EQ(m.ids, (std::vector<OvShapeID>{sid("s1")}));

  // forget clears the logs but keeps the board, so redo starts from the empty board that undo
  // left.
  f.target->forget();
  EXPECT_EQ(cmd.execute(), 0);
  EXPECT_EQ(f.target->calls, (Calls{"draw s1", "send s1"}));
  ASSERT_EQ(f.target->sent.size(), 1u);
  EXPECT_TRUE(sameRecord(f.target->sent[0].second, rec));
  EXPECT_TRUE(f.target->sentFinal[0]);
  // Redo recreates the shape, since the board no longer holds it, so drawShapeObj stores the whole
  // record.
  EXPECT_TRUE(sameBoard(f.board, {{sid("s1"), rec}}));
}

TEST(UndoUpdateCommand, UndoDrawsAndSendsTheBeforeRecordAndRedoTheAfterRecord) {
  Fixture f;
  const OvShapeObjInfo start = fullRecord("doc0-1", 2);
  f.board[sid("s1")] = start;
  // fullRecord with seed 2 has line width 2 % 7 + 1 = 3. The edit sets 40 and returns records
  // flagged with style only, carrying widths 3 and 40.
  auto [before, after] =
      f.edit(sid("s1"), kOvInfoStyle, [](OvShapeObjInfo& r) { r.style.lineWidth = 40; });
  // Snapshot of the board after the edit, to compare with the redo result.
  const auto edited = f.board;
  COrvaneWbUpdateCommand cmd(sid("s1"), before, after, f.target);

  EXPECT_EQ(cmd.undo(), 0);
  EXPECT_EQ(f.target->calls, (Calls{"draw s1", "send s1"}));
  EXPECT_TRUE(sameRecord(f.target->sent.at(0).second, before));
  EXPECT_TRUE(f.target->sentFinal.at(0));
  // Drawing the before record changes only the style part, so the width returns to 3 and every
  // other part stays as it was.
  EXPECT_TRUE(sameBoard(f.board, {{sid("s1"), start}}));

  EXPECT_EQ(cmd.execute(), 0);
  EXPECT_TRUE(sameRecord(f.target->sent.at(1).second, after));
  EXPECT_TRUE(sameBoard(f.board, edited));
}

// One group holds a move, a paste and a removal, and a single undo and a single redo must each
// handle all three.
TEST(UndoGroupCommand, MovedPastedAndRemovedShapesGoBackAndForthInOneStep) {
  Fixture f;
  const OvShapeObjInfo moved0 = fullRecord("doc0-1", 1);
  const OvShapeObjInfo removed0 = fullRecord("doc0-1", 3);
  f.board[sid("a-moved")] = moved0;
  f.board[sid("c-removed")] = removed0;
  const auto start = f.board;

  COrvaneWbGroupCommand group(f.target);
  auto [mb, ma] = f.edit(sid("a-moved"), kMove, [](OvShapeObjInfo& r) {
    r.points = {50, 50, 60, 70};
    r.rgn = {50, 50, 60, 70};
  });
  // Only the points and region parts are in these records.
  group.updateList(sid("a-moved"), mb, ma);
  const OvShapeObjInfo pasted = fullRecord("doc0-2", 9);
  f.board[sid("b-pasted")] = pasted;
  // An absent before marks a shape that did not exist before the action, so undo must clear it.
  group.updateList(sid("b-pasted"), absent(), pasted);
  f.board.erase(sid("c-removed"));
  // An absent after marks a removal: undo redraws removed0 and redo clears it.
  group.updateList(sid("c-removed"), removed0, absent());
  const auto end = f.board;

  EXPECT_EQ(group.undo(), 0);
  // Shapes are handled in id order (a, b, c), each drawn and sent or cleared as it comes. The
  // single clear message comes last and names every shape cleared in that pass.
  EXPECT_EQ(f.target->calls, (Calls{"draw a-moved", "send a-moved", "clear b-pasted",
                                    "draw c-removed", "send c-removed", "clearMsg b-pasted"}));
  EXPECT_TRUE(sameBoard(f.board, start));
  ASSERT_EQ(f.target->clearMsgs.size(), 1u);
  // Only the pasted shape was cleared, and it lives on doc0-2.
  EXPECT_EQ(f.target->clearMsgs[0].pageCounts, (std::map<std::string, uint64_t>{{"doc0-2", 1}}));
  EXPECT_EQ(f.target->clearMsgs[0].user, kMe);
  for (bool final : f.target->sentFinal) EXPECT_TRUE(final);

  f.target->forget();
  EXPECT_EQ(group.execute(), 0);
  // Redo follows the same id order; this time the removed shape is the one cleared, on doc0-1.
  EXPECT_EQ(f.target->calls, (Calls{"draw a-moved", "send a-moved", "draw b-pasted",
                                    "send b-pasted", "clear c-removed", "clearMsg c-removed"}));
  EXPECT_TRUE(sameBoard(f.board, end));
  ASSERT_EQ(f.target->clearMsgs.size(), 1u);
  EXPECT_EQ(f.target->clearMsgs[0].pageCounts, (std::map<std::string, uint64_t>{{"doc0-1", 1}}));
}

TEST(UndoGroupCommand, ShapesOnTwoPagesAreClearedWithOneMessageCountingEachPage) {
  // Redo of a removal across pages, and undo of a paste across pages.
  for (bool removal : {true, false}) {
    SCOPED_TRACE(removal ? "removal" : "paste");
    Fixture f;
    const orvane::UserID bob{"bob", "app"};
    // Two shapes belong to the first user on doc0-1, and one belongs to a second user on doc0-2.
    const std::vector<std::pair<OvShapeID, OvShapeObjInfo>> shapes = {
        {sid("x1"), fullRecord("doc0-1", 1)},
        {sid("x2"), fullRecord("doc0-1", 2)},
        {sid("y1", bob), fullRecord("doc0-2", 3, bob)}};
    COrvaneWbGroupCommand group(f.target);
    for (const auto& [id, rec] : shapes) {
      // In the removal pass the board starts empty, since the removal has already happened;
      // clearing absent shapes leaves it empty.
      if (removal) {
        group.updateList(id, rec, absent());
      } else {
        f.board[id] = rec;
        group.updateList(id, absent(), rec);
      }
    }
    // Each pass runs the direction that clears all three shapes.
    EXPECT_EQ(removal ? group.execute() : group.undo(), 0);
    EXPECT_TRUE(f.board.empty());
    ASSERT_EQ(f.target->clearMsgs.size(), 1u);
    const ClearMsg& m = f.target->clearMsgs[0];
    // Counts are kept per page, two shapes on doc0-1 and one on doc0-2, all in one message.
    EXPECT_EQ(m.pageCounts, (std::map<std::string, uint64_t>{{"doc0-1", 2}, {"doc0-2", 1}}));
    // Map order: alice's shapes before bob's; the message carries the last removed shape's user.
    EXPECT_EQ(m.ids, (std::vector<OvShapeID>{sid("x1"), sid("x2"), sid("y1", bob)}));
    EXPECT_EQ(m.user, bob);
    EXPECT_EQ(m.reqType, static_cast<OrvaneClearReqType>(3));

    // The other direction puts every shape back on its own page.
    EXPECT_EQ(removal ? group.undo() : group.execute(), 0);
    // Builds the expected board from the three original records.
    std::map<OvShapeID, OvShapeObjInfo> all(shapes.begin(), shapes.end());
    EXPECT_TRUE(sameBoard(f.board, all));
  }
}

namespace {

// One kind of change an action can make to a shape, at several distinct values.
struct PartChange {
  const char* name;
  uint16_t mask;
  void (*set)(OvShapeObjInfo&, int value);
};

// Five kinds of change; the nested loops below pair each with each, giving 25 combinations
// including the same kind twice.
const PartChange kPartChanges[] = {
    {"move", kMove,
     [](OvShapeObjInfo& r, int v) {
       // Value 1 puts the shape at 100 and value 2 at 200, so neither change matches the other or
       // the seed-4 start at 4.
       const float x = 100.0f * static_cast<float>(v);
       r.points = {x, x, x + 5, x + 8};
       r.rgn = {x, x, x + 5, x + 8};
     }},
    {"restyle", kOvInfoStyle,
     [](OvShapeObjInfo& r, int v) {
       r.style.lineWidth = static_cast<uint32_t>(20 + v);
       r.style.lineColor.r = 0.25f * static_cast<float>(v);
     }},
    {"text", kOvInfoText,
     [](OvShapeObjInfo& r, int v) { r.textInfo.text = "edit" + std::to_string(v); }},
    {"reorder", kOvInfoOrder,
     [](OvShapeObjInfo& r, int v) {
       // Value 1 gives front and value 2 gives back, each with a distinct orderTime.
       r.order = v % 2 ? kOvOrderFront : kOvOrderBack;
       r.orderTime = "later" + std::to_string(v);
     }},
    // The shape starts visible: hidden by the first change, shown by the second.
    {"visibility", kOvInfoVisible, [](OvShapeObjInfo& r, int v) { r.visible = v % 2 == 0; }},
};

}  // namespace

// A shape changed twice within one action: undo returns to the state before the first change, for
// the same part changed twice and for two different parts, whichever order; redo to the last state.
TEST(UndoGroupCommand, ShapeChangedTwiceUndoesToItsStateBeforeTheAction) {
  for (const PartChange& first : kPartChanges) {
    for (const PartChange& second : kPartChanges) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      Fixture f;
      f.board[sid("s")] = fullRecord("doc0-1", 4);
      const auto start = f.board;
      COrvaneWbGroupCommand group(f.target);
      // The first edit's before record holds the part as it was at the start.
      auto [b1, a1] = f.edit(sid("s"), first.mask, [&](OvShapeObjInfo& r) { first.set(r, 1); });
      group.updateList(sid("s"), b1, a1);
      auto [b2, a2] = f.edit(sid("s"), second.mask, [&](OvShapeObjInfo& r) { second.set(r, 2); });
      // The board after undo must equal start, so for any part that both changes touch, the first
      // change's before value has to win.
      group.updateList(sid("s"), b2, a2);
      const auto end = f.board;

      // Return values are not checked here; only the board is compared.
      group.undo();
      EXPECT_TRUE(sameBoard(f.board, start));
      group.execute();
      EXPECT_TRUE(sameBoard(f.board, end));
    }
  }
}

// A shape pasted or removed within the action must keep that lifecycle through undo and redo, even
// with a restyle before or after it.
TEST(UndoGroupCommand, ShapeCreatedOrRemovedWithinTheActionKeepsThatLifecycle) {
  const auto restyle = [](OvShapeObjInfo& r) { r.style.lineWidth = 77; };
  {
    SCOPED_TRACE("pasted, then restyled: undo removes it, redo brings the restyled shape");
    Fixture f;
    COrvaneWbGroupCommand group(f.target);
    f.board[sid("p")] = fullRecord("doc0-1", 6);
    // The before is absent and the after is the full seed-6 record, as a paste reports it.
    group.updateList(sid("p"), absent(), f.board[sid("p")]);
    auto [b, a] = f.edit(sid("p"), kOvInfoStyle, restyle);
    group.updateList(sid("p"), b, a);
    const auto end = f.board;
    group.undo();
    // Undo removes the pasted shape rather than only reverting its style.
    EXPECT_TRUE(f.board.empty());
    group.execute();
    EXPECT_TRUE(sameBoard(f.board, end));
  }
  {
    SCOPED_TRACE("restyled, then removed: redo removes it, undo brings the original shape");
    Fixture f;
    f.board[sid("r")] = fullRecord("doc0-1", 6);
    const auto start = f.board;
    COrvaneWbGroupCommand group(f.target);
    auto [b, a] = f.edit(sid("r"), kOvInfoStyle, restyle);
    group.updateList(sid("r"), b, a);
    // The removal's before is the restyled full record with width 77, taken before the erase.
    group.updateList(sid("r"), f.board[sid("r")], absent());
    f.board.erase(sid("r"));
    group.execute();
    EXPECT_TRUE(f.board.empty());
    group.undo();
    // Undo must bring back the seed-6 width of 6 % 7 + 1 = 7, not the 77 the removal saw.
    EXPECT_TRUE(sameBoard(f.board, start));
  }
}

// Each command is built with a null controller; the group first accepts a change so that it is not
// empty.
TEST(UndoCommands, WithoutControllerNothingIsDoneAndAnErrorReturned) {
  COrvaneWbGroupCommand group(nullptr);
  group.updateList(sid("s"), absent(), fullRecord("doc0-1", 1));
  COrvaneWbCreateCommand create(sid("s"), fullRecord("doc0-1", 1), nullptr);
  COrvaneWbUpdateCommand update(sid("s"), absent(), fullRecord("doc0-1", 1), nullptr);
  for (IOrvaneWbLocalCommand* cmd : std::vector<IOrvaneWbLocalCommand*>{&group, &create, &update}) {
    // -5 is kOrvaneUndoNoController, returned by execute and undo alike.
    EXPECT_EQ(cmd->execute(), -5);
    EXPECT_EQ(cmd->undo(), -5);
  }
}
