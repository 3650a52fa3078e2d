// Two SDK engines with the gray "tavrix" on, the fake server in its "tavrix" mode (a data
// "snapshot" end after every join). Gray values are process-wide, so this suite runs in a process
// of its own. Each join is followed by the server's snapshot end; a join after a leave starts the
// session on a new engine that keeps the user and role, and strokes still flow both ways.
#include "twoengines/TwoSdkEngines.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

class TavrixTwoEngines : public TwoSdkEngines {
 protected:
  void configure() override {
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
    server.setTavrixMode(true);
  }

  // The slots delivered to the participant's endpoint, in order.
  std::vector<fakeserver::SinkSlot> slotsOf(SdkParticipant& p) {
    std::vector<fakeserver::SinkSlot> slots;
    for (const fakeserver::RecordedDelivery& d : server.traffic().deliveries()) {
      if (d.endpoint == server.endpointId(p.endpoint)) slots.push_back(d.slot);
    }
    return slots;
  }

  void expectStrokeReaches(SdkParticipant& from, SdkParticipant& to) {
    std::shared_ptr<IOvShapeObj> drawn = drawStroke(from, 8);
    ASSERT_NE(drawn, nullptr);
    settle();
    std::shared_ptr<IOvShapeObj> received = to.shape(drawn->getShapeId());
    ASSERT_NE(received, nullptr) << from.userId << " to " << to.userId;
    EXPECT_EQ(received->getUserId().userId, from.userId);
    EXPECT_EQ(to.boardDigest(), from.boardDigest());
  }
};

TEST_F(TavrixTwoEngines, EachJoinResultIsFollowedByTheServersSnapshotEnd) {
  for (SdkParticipant* p : {a.get(), b.get()}) {
    const std::vector<fakeserver::SinkSlot> slots = slotsOf(*p);
    ASSERT_GE(slots.size(), 2u) << p->userId;
    EXPECT_EQ(slots[0], fakeserver::SinkSlot::JoinResult) << p->userId;
    EXPECT_EQ(slots[1], fakeserver::SinkSlot::DataRecv) << p->userId;
  }
  for (const fakeserver::RecordedDelivery& d : server.traffic().deliveries()) {
    if (d.slot != fakeserver::SinkSlot::DataRecv) continue;
    const nlohmann::json data = nlohmann::json::parse(d.text.value_or("{}"));
    EXPECT_EQ(data["type"], "snapshot");
    EXPECT_EQ(data["end"], true);
  }
  // Out of sync status on both sides: what each draws reaches the other.
  expectStrokeReaches(*a, *b);
  expectStrokeReaches(*b, *a);
}

TEST_F(TavrixTwoEngines, AJoinAfterALeaveStartsOnANewEngineWithTheSameUserAndRole) {
  ASSERT_EQ(a->board->setRoleType(kOrvaneRoleAdmin), 0);
  expectStrokeReaches(*a, *b);
  IOrvaneWbEngine* before = a->session().engine();
  ASSERT_EQ(a->board->leave(0), 0);
  settle();
  ASSERT_EQ(a->session().sessionState(), kSessionIdle);
  // Still the engine until the next join.
  EXPECT_EQ(a->session().engine(), before);

  ASSERT_EQ(a->board->join("room1"), 0);
  settle();
  ASSERT_EQ(a->session().sessionState(), kSessionJoined);
  // The old engine lived until the new one was installed, so the two never share an address.
  EXPECT_NE(a->session().engine(), before);
  EXPECT_EQ(a->engine().controller()->getUserRole(), kOrvaneRoleAdmin);
  ASSERT_EQ(a->engine().controller()->setWhiteboardViewSize({1280, 720}), 0);
  expectStrokeReaches(*a, *b);
  expectStrokeReaches(*b, *a);
}

}  // namespace
}  // namespace kelvo::testing
