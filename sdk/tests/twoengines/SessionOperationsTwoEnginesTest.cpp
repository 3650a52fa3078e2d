// The session operations of participant A seen on participant B, both SDK engines on the real
// whiteboard engine joined to "room1" through the fake signalling server: a stroke drawn through
// A's bound drawer with A's tool, colour and width; pages added, inserted and removed; undo and redo.
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionGrayValues.h"
#include "twoengines/TwoSdkEngines.h"

#include <zorviwhiteboard/KelvoWbDrawer.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelvo::testing {
namespace {

class OperationsOnTwoEngines : public TwoSdkEngines {
 public:
  void SetUp() override {
    TwoSdkEngines::SetUp();
    if (HasFatalFailure()) return;
    drawer = createKelvoWbDrawer(a->board);
    ASSERT_NE(drawer, nullptr);
    ASSERT_EQ(a->board->setToolType(kToolPen), 0);
  }

  void TearDown() override {
    destroyKelvoWbDrawer(&drawer);
    TwoSdkEngines::TearDown();
  }

  // A sequence check every ten seconds: nothing here is lost on the way, so none runs within a test.
  void configure() override { KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000"); }

  // A pen stroke through A's drawer, then everything settled on both sides.
  void drawStroke() {
    ASSERT_EQ(drawer->touchBegin(100, 100), 0);
    for (int i = 1; i <= 5; ++i) {
      ASSERT_EQ(drawer->touchMove(100.0f + 20 * i, 100.0f + 10 * i, 20, 10), 0);
    }
    ASSERT_EQ(drawer->touchEnd(220, 160), 0);
    settle();
  }

  KelvoWbDrawerHandle* drawer = nullptr;
};

TEST_F(OperationsOnTwoEngines, AStrokeOfABoundDrawerReachesBWithAsToolColourAndWidth) {
  ASSERT_EQ(a->board->setColor(1.0f, 0.0f, 0.0f, 1.0f), 0);
  ASSERT_EQ(a->board->setLineWidth(7), 0);
  // The style setters are posted to A's sequence loop; the drawer draws on this thread, so the
  // stroke takes the new style once they have run.
  a->drain();
  drawStroke();
  const std::vector<std::shared_ptr<IOvShapeObj>> mine = a->shapes();
  ASSERT_EQ(mine.size(), 1u);
  const std::shared_ptr<IOvShapeObj> theirs = b->shape(mine[0]->getShapeId());
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->getUserId().userId, "user_a");
  OvShapeObjStyle own;
  mine[0]->getStyle(own);
  EXPECT_EQ(own.lineWidth, 7u);
  OvShapeObjStyle style;
  theirs->getStyle(style);
  EXPECT_EQ(style.lineWidth, 7u);
  EXPECT_FLOAT_EQ(style.lineColor.r, 1.0f);
  EXPECT_FLOAT_EQ(style.lineColor.g, 0.0f);
  EXPECT_FLOAT_EQ(style.lineColor.b, 0.0f);
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
}

TEST_F(OperationsOnTwoEngines, PagesAddedInsertedAndRemovedOnAAreCountedOnB) {
  ASSERT_EQ(a->board->getTotalPages(), 1);
  ASSERT_EQ(a->board->addPage(true), 0);
  settle();
  EXPECT_EQ(a->board->getTotalPages(), 2);
  EXPECT_EQ(b->board->getTotalPages(), 2);
  ASSERT_EQ(a->board->insertPage(1, false), 0);
  settle();
  EXPECT_EQ(b->board->getTotalPages(), 3);
  ASSERT_EQ(a->board->gotoPage(1), 0);
  EXPECT_EQ(a->board->getCurrentPage(), 1);
  ASSERT_EQ(a->board->removePage(2, true), 0);
  settle();
  EXPECT_EQ(a->board->getTotalPages(), 2);
  EXPECT_EQ(b->board->getTotalPages(), 2);
  // A page past the end is the engine's to refuse.
  EXPECT_NE(a->board->gotoPage(9), 0);
  EXPECT_NE(a->board->removePage(9, false), 0);
}

TEST_F(OperationsOnTwoEngines, UndoAndRedoOnATakeTheStrokeAwayFromBAndBringItBack) {
  drawStroke();
  ASSERT_EQ(a->shapes().size(), 1u);
  const OvShapeID id = a->shapes()[0]->getShapeId();
  ASSERT_NE(b->shape(id), nullptr);
  EXPECT_TRUE(a->board->canUndo());
  EXPECT_FALSE(a->board->canRedo());

  ASSERT_EQ(a->board->undo(), 0);
  settle();
  EXPECT_EQ(b->shape(id), nullptr);
  EXPECT_TRUE(a->board->canRedo());

  ASSERT_EQ(a->board->redo(), 0);
  settle();
  EXPECT_NE(b->shape(id), nullptr);
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
}

TEST_F(OperationsOnTwoEngines, AStrokeSelectedAndMovedThroughADrawerMovesOnB) {
  drawStroke();
  ASSERT_EQ(a->shapes().size(), 1u);
  const OvShapeID id = a->shapes()[0]->getShapeId();
  OvRectRgn before;
  b->shape(id)->getShapeRect(before);
  ASSERT_EQ(a->board->setToolType(kToolSelect), 0);
  ASSERT_EQ(drawer->touchBegin(100, 100), 0);
  ASSERT_EQ(drawer->touchMove(60, 60, 40, 40), 0);
  drawer->touchEnd(60, 60);
  settle();
  OvRectRgn mine;
  OvRectRgn theirs;
  a->shape(id)->getShapeRect(mine);
  b->shape(id)->getShapeRect(theirs);
  EXPECT_NE(theirs.left, before.left);
  EXPECT_FLOAT_EQ(theirs.left, mine.left);
  EXPECT_FLOAT_EQ(theirs.top, mine.top);
}

TEST_F(OperationsOnTwoEngines, ATextDrawnEditedAndRemovedThroughADrawerFollowsOnB) {
  KelvoTextFormat format{0, 24, {0, 0, 1, 1}};
  KelvoRect area{200, 200, 400, 260};
  ASSERT_EQ(drawer->drawText(&format, "hello", &area), 0);
  settle();
  ASSERT_EQ(a->shapes().size(), 1u);
  const OvShapeID id = a->shapes()[0]->getShapeId();
  ASSERT_NE(b->shape(id), nullptr);

  ASSERT_EQ(a->board->setToolType(kToolSelect), 0);
  KLString text(nullptr);
  KelvoRect found{};
  ASSERT_EQ(drawer->selectText(&format, &text, &found, 210, 210), 0);
  EXPECT_STREQ(text.data, "hello");
  ASSERT_EQ(drawer->editText(&format, "hello there", &found), 0);
  settle();
  OvTextInfo edited;
  b->shape(id)->getTextInfo(edited);
  EXPECT_EQ(edited.text, "hello there");

  ASSERT_EQ(drawer->selectText(&format, &text, &found, 210, 210), 0);
  ASSERT_EQ(drawer->editText(&format, "", nullptr), 0);  // empty text removes the shape
  settle();
  EXPECT_EQ(a->shape(id), nullptr);
  EXPECT_EQ(b->shape(id), nullptr);
}

// Local mode lets A draw without a channel: after A left, its strokes stay on A.
TEST_F(OperationsOnTwoEngines, InLocalModeAfterALeaveAsStrokeStaysOnA) {
  ASSERT_EQ(a->board->leave(0), 0);
  settle();
  ASSERT_EQ(a->board->setLocalMode(true), 0);
  EXPECT_TRUE(a->board->isLocalMode());
  const size_t before = a->shapes().size();
  drawStroke();
  EXPECT_EQ(a->shapes().size(), before + 1);
  EXPECT_TRUE(b->shapes().empty());
}

}  // namespace
}  // namespace kelvo::testing
