// View commands through the engine to the landed controller: sizes the controller refuses are
// refused before the render or the controller is told, offsets reach the controller as whole pixels.
#include <gtest/gtest.h>

#include <limits>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/RecordingRender.h"

namespace {

TEST(EngineRealControllerView, RefusedSizesReachNeitherTheRenderNorTheController) {
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine(1'000'000);
    auto renders = std::make_shared<enginetest::RenderRecorder>();
    engine.setRenderFactory(renders->factory());
    ASSERT_EQ(engine.initialize({}, nullptr, nullptr, &sink), 0);
    ASSERT_EQ(engine.addWhiteBoardView("xc-1"), 0);
    ASSERT_EQ(engine.loop().sync([] {}), 0);

    ASSERT_EQ(engine.setWhiteboardViewSize({640, 480}), 0);
    renders->log.clear();
    EXPECT_EQ(engine.setWhiteboardViewSize({-640, 480}), -4);
    EXPECT_EQ(engine.setWhiteboardViewSize({std::numeric_limits<float>::quiet_NaN(), 480}), -4);
    EXPECT_TRUE(renders->log.calls().empty());

    OvPoint offset;
    OvSize size;
    float scale = 0;
    ASSERT_EQ(engine.getWhiteboardViewInfo(offset, size, scale), 0);
    EXPECT_EQ(size.width, 640) << "the refused sizes changed nothing";
    EXPECT_EQ(size.height, 480);
    EXPECT_GT(scale, 0.0f);

    const OvPoint before = offset;
    ASSERT_EQ(engine.updateWhiteboardViewWithOffset(2.9f, -2.9f), 0);
    ASSERT_EQ(engine.getWhiteboardViewInfo(offset, size, scale), 0);
    // The view's offset moved by whole pixels (2, -2), in board units at the view's scale.
    EXPECT_FLOAT_EQ((offset.x - before.x) * scale, 2.0f);
    EXPECT_FLOAT_EQ((offset.y - before.y) * scale, -2.0f);
}

}  // namespace
