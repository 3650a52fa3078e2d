// Vision share and follow between two whole engines on the relay: B follows what A shares,
// letterboxed into its own view, and stops following when A stops sharing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tests/EngineParticipant.h"

namespace {

using enginetest::EngineRelay;

struct View {
    OvPoint offset;
    OvSize size;
    float scale = 0;
};

View viewOf(COrvaneWbEngineImpl& engine) {
    View view;
    EXPECT_EQ(engine.getWhiteboardViewInfo(view.offset, view.size, view.scale), 0);
    return view;
}

void expectNear(float actual, float expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-3f * std::max(1.0f, std::fabs(expected))) << what;
}

// B's view shows A's visible board area whole and centred, scaled to fit B's view.
void expectShows(const View& follower, const View& sharer) {
    const float areaX = sharer.offset.x, areaY = sharer.offset.y;
    const float areaW = sharer.size.width / sharer.scale, areaH = sharer.size.height / sharer.scale;
    const float fit = std::min(follower.size.width / areaW, follower.size.height / areaH);
    expectNear(follower.scale, fit, "scale");
    const float shownW = follower.size.width / fit, shownH = follower.size.height / fit;
    expectNear(follower.offset.x, areaX - (shownW - areaW) / 2, "offset x");
    expectNear(follower.offset.y, areaY - (shownH - areaH) / 2, "offset y");
}

TEST(EngineVisionShare, BFollowsWhatAShares) {
    EngineRelay relay(2);
    auto& a = relay.at(0);
    auto& b = relay.at(1);
    ASSERT_EQ(a.engine().setWhiteboardViewSize({800, 600}), 0);
    ASSERT_EQ(b.engine().setWhiteboardViewSize({400, 400}), 0);
    ASSERT_EQ(a.engine().updateWhiteboardViewWithScale(2, {100, 100}), 0);
    ASSERT_EQ(a.engine().updateWhiteboardViewWithOffset(30.7f, -20.2f), 0);

    ASSERT_EQ(a.engine().startVisionShare(), 0);
    relay.settle();
    ASSERT_EQ(b.engine().startVisionFollow(), 0);
    b.drain();
    expectShows(viewOf(b.engine()), viewOf(a.engine()));
    // While following, B's own moves are refused by its controller, and the engine says so.
    EXPECT_EQ(b.engine().updateWhiteboardViewWithOffset(10, 10), 1);

    // A moves on: B follows.
    ASSERT_EQ(a.engine().updateWhiteboardViewWithOffset(-50, 25), 0);
    relay.settle();
    expectShows(viewOf(b.engine()), viewOf(a.engine()));

    // A stops sharing: B stops following and moves freely again.
    ASSERT_EQ(a.engine().stopVisionShare(), 0);
    relay.settle();
    EXPECT_EQ(b.sink().named("onVisionShareStop(").size(), 1u);
    const View before = viewOf(b.engine());
    EXPECT_EQ(b.engine().updateWhiteboardViewWithOffset(10, 10), 0);
    EXPECT_NE(viewOf(b.engine()).offset.x, before.offset.x);
    // Nobody shares now: following again changes nothing.
    ASSERT_EQ(b.engine().startVisionFollow(), 0);
    b.drain();
    EXPECT_EQ(b.engine().updateWhiteboardViewWithOffset(10, 10), 0);
}

TEST(EngineVisionShare, SyncVisionSendsOneVisionMessageOnlyWhileJoined) {
    EngineRelay relay(2);
    auto& a = relay.at(0);
    a.controller().setUserRole(kOrvaneRoleAdmin);
    ASSERT_EQ(a.engine().onWhiteboardLeft(0), 0);
    a.drain();
    EXPECT_EQ(a.engine().syncVision(), -6);
    ASSERT_EQ(a.engine().onWhiteboardJoined("ch1", a.node()), 0);
    a.drain();
    a.sink().clear();
    ASSERT_EQ(a.engine().syncVision(), 0);
    a.drain();
    const auto sent = a.sink().named("onSendData(");
    ASSERT_EQ(sent.size(), 1u);
    // The administrator's synchronised view is the current page's vision resource.
    EXPECT_NE(sent[0].text.find(R"("resourceType":"pageVision")"), std::string::npos) << sent[0].text;
}

}  // namespace
