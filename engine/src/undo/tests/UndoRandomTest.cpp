// Random edit sequences on a small board: every recorded edit, group and cancel, with undos and
// redos in between. Undoing everything must give back the starting board exactly, and redoing
// everything the board as the edits left it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "undo/COrvaneWbLocalCommandManager.h"
#include "undo/tests/RecordingController.h"

using namespace undotest;

namespace {

using Board = std::map<OvShapeID, OvShapeObjInfo>;

class RandomSession {
 public:
  explicit RandomSession(unsigned seed) : rng_(seed) {
    // A few shapes exist before the history starts, some of them another participant's.
    const orvane::UserID bob{"bob", "app"};
    for (int i = 0; i < 3; ++i) addShape(kMe);
    addShape(bob);
  }

  void randomStep() {
    const int roll = pick(100);
    if (roll < 15) {
      const OvShapeID id = addShape(kMe);
      manager_.onCreateCommandDone(id, board()[id]);
    } else if (roll < 40) {
      if (board().empty()) return;
      auto [id, before, after] = editSome();
      manager_.onUpdateCommandDone(id, before, after);
    } else if (roll < 70) {
      runGroup();
    } else if (roll < 85) {
      manager_.undo();
    } else {
      manager_.redo();
    }
  }

  Board& board() { return target_->board; }
  COrvaneWbLocalCommandManager& manager() { return manager_; }
  OvShapeID addShape(const orvane::UserID& user) {
    OvShapeID id = sid("s" + std::to_string(next_), user);
    const std::string page = pick(2) ? "doc0-1" : "doc0-2";
    board()[id] = fullRecord(page, next_++, user);
    return id;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Changes a random, non-empty set of parts of a random shape.
  std::tuple<OvShapeID, OvShapeObjInfo, OvShapeObjInfo> editSome() {
    auto it = board().begin();
    std::advance(it, pick(static_cast<int>(board().size())));
    static const uint16_t kPartGroups[] = {kMove, kOvInfoStyle, kOvInfoText, kOvInfoOrder,
                                           kOvInfoVisible};
    uint16_t mask = 0;
    while (mask == 0) {
      for (uint16_t g : kPartGroups) {
        if (pick(3) == 0) mask |= g;
      }
    }
    OvShapeObjInfo& shape = it->second;
    OvShapeObjInfo before = partsOf(shape, mask);
    const float v = static_cast<float>(pick(1000));
    if (mask & kOvInfoPoints) {
      shape.points = {v, v + 1, v + 2};
      shape.rgn = {v, v, v + 2, v + 2};
    }
    if (mask & kOvInfoStyle) {
      shape.style.lineWidth = static_cast<uint32_t>(pick(30) + 1);
      shape.style.lineColor.r = static_cast<float>(pick(5)) / 4;
    }
    if (mask & kOvInfoText) shape.textInfo.text = "x" + std::to_string(pick(1000));
    if (mask & kOvInfoOrder) {
      shape.order = static_cast<OvOrderType>(pick(4));
      shape.orderTime = std::to_string(pick(1000));
    }
    if (mask & kOvInfoVisible) shape.visible = pick(2) == 0;
    return {it->first, before, partsOf(shape, mask)};
  }

  // An action of a few changes, removals and creations, often touching the same shape again;
  // sometimes cancelled, which must leave the board as it was before the action.
  void runGroup() {
    const Board atBegin = board();
    manager_.onGroupCommandBegin();
    const int changes = pick(5);
    for (int i = 0; i < changes; ++i) {
      const int kind = pick(10);
      if (kind < 6 && !board().empty()) {
        auto [id, before, after] = editSome();
        manager_.onGroupCommandUpdate(id, before, after);
      } else if (kind < 8 && !board().empty()) {
        auto it = board().begin();
        std::advance(it, pick(static_cast<int>(board().size())));
        const OvShapeID id = it->first;
        manager_.onGroupCommandUpdate(id, it->second, absent());
        board().erase(it);
      } else {
        const OvShapeID id = addShape(kMe);
        manager_.onGroupCommandUpdate(id, absent(), board()[id]);
      }
    }
    if (pick(7) == 0) {
      manager_.onGroupCommandCancel();
      EXPECT_TRUE(sameBoard(board(), atBegin)) << "after a cancelled action";
    } else {
      manager_.onGroupCommandEnd();
    }
  }

  std::mt19937 rng_;
  std::shared_ptr<RecordingController> target_ = std::make_shared<RecordingController>();
  COrvaneWbLocalCommandManager manager_{target_};
  int next_ = 0;
};

}  // namespace

TEST(UndoRandomSequences, UndoingAllGivesTheStartAndRedoingAllGivesTheEnd) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomSession s(seed);
    const Board start = s.board();
    for (int step = 0; step < 40; ++step) s.randomStep();
    // End on a recorded edit, so that nothing undone is left waiting past the end state.
    const OvShapeID last = s.addShape(kMe);
    s.manager().onCreateCommandDone(last, s.board()[last]);
    const Board end = s.board();

    while (s.manager().canUndo()) s.manager().undo();
    ASSERT_TRUE(sameBoard(s.board(), start)) << "after undoing everything";
    while (s.manager().canRedo()) s.manager().redo();
    ASSERT_TRUE(sameBoard(s.board(), end)) << "after redoing everything";
  }
}
