// Bad numbers through the public whiteboard and its drawer on the real engine, where the engine's
// own checks decide: a zoom, a hot-zone size or a pinch it cannot use is refused with the mapped
// error and leaves the view as it was; NaN touch points draw nothing and break nothing.
#include "engine/IOrvaneWbEngine.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/KelvoWbDrawer.h>
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class PublicObjectBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk = createKelvoEngine();
    board = static_cast<KelvoWhiteboardImpl*>(sdk->createWhiteboard(WBConfig{"wb-bad", 1280, 720}));
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(engine()->setWhiteboardViewSize({1280, 720}), 0);
  }
  void TearDown() override { destroyKelvoEngine(&sdk); }

  IOrvaneWbEngine* engine() { return board->session()->engine(); }
  float hotZone() {
    float size = -1.0f;
    engine()->getOption(kOptionHotZoneSize, &size, sizeof(size));
    return size;
  }

  IKelvoEngine* sdk = nullptr;
  KelvoWhiteboardImpl* board = nullptr;
};

TEST_F(PublicObjectBadInput, ZoomValuesTheEngineCannotUseAreRefusedAndLeaveTheView) {
  const float before = board->getZoomScale();
  ASSERT_TRUE(std::isfinite(before));
  for (float scale : {kNaN, kInf, -kInf, 0.0f, -1.0f, 1e30f}) {
    SCOPED_TRACE(scale);
    EXPECT_NE(board->setZoomScale(scale), 0);
    EXPECT_NE(board->setZoomScaleWithTranslate(scale, 0, 0), 0);
    EXPECT_EQ(board->getZoomScale(), before);
  }
  EXPECT_NE(board->setZoomScaleWithTranslate(1.5f, kNaN, 0), 0);
  EXPECT_EQ(board->getZoomScale(), before);
  // A usable value still works after all of them.
  EXPECT_EQ(board->setZoomScale(1.5f), 0);
  EXPECT_FLOAT_EQ(board->getZoomScale(), 1.5f);
}

TEST_F(PublicObjectBadInput, HotZoneSizesTheEngineCannotUseAreRefusedAndLeaveTheSize) {
  float usable = 12.0f;
  ASSERT_EQ(board->setOption(15, &usable, sizeof(usable)), 0);
  for (float size : {kNaN, kInf, -1.0f}) {
    SCOPED_TRACE(size);
    float value = size;
    EXPECT_NE(board->setOption(15, &value, sizeof(value)), 0);
    EXPECT_EQ(hotZone(), usable);
  }
}

TEST_F(PublicObjectBadInput, NaNTouchPointsAndAZeroPinchBreakNothing) {
  KelvoWbDrawerHandle* drawer = createKelvoWbDrawer(board);
  ASSERT_NE(drawer, nullptr);
  ASSERT_EQ(board->setToolType(kToolPen), 0);
  const float before = board->getZoomScale();
  // No stroke starts at a NaN point, so there is none to end.
  EXPECT_EQ(drawer->touchBegin(kNaN, kNaN), -1);
  drawer->touchMove(kNaN, 10, kNaN, kInf);
  EXPECT_NE(drawer->touchEnd(kNaN, kNaN), 0);
  EXPECT_NE(drawer->scale(0, 100, 100), 0);
  EXPECT_NE(drawer->scale(kNaN, 100, 100), 0);
  EXPECT_EQ(board->getZoomScale(), before);
  // A real stroke afterwards is drawn.
  EXPECT_EQ(drawer->touchBegin(10, 10), 0);
  EXPECT_EQ(drawer->touchMove(40, 40, 30, 30), 0);
  EXPECT_EQ(drawer->touchEnd(80, 80), 0);
  destroyKelvoWbDrawer(&drawer);
}

}  // namespace
}  // namespace kelvo::testing
