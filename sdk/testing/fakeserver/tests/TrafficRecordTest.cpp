// The traffic record: order and content of requests and deliveries, JSON lines, and replay of a
// recorded run into an identical one.
#include <sstream>

#include "ServerFixture.h"
#include "TrafficReplay.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

// Adds a complete two-participant session and a comparison of deliveries that leaves out fields
// which differ between runs.
class TrafficRecord : public ServerFixture {
 protected:
  // A whole session of two participants in both request forms.
  void runSession(FakeSignalServer& server, TestClient& a, TestClient& b, RecordingSink& sinkA, RecordingSink& sinkB) {
    joinAndKeepPid(server, a, sinkA);
    // B joins in the generic form, so its pid comes from onRequestResult rather than onJoinResult.
    // The drain is needed before reading it.
    ASSERT_EQ(b.genericJoin(), 0);
    ASSERT_TRUE(server.drain());
    b.pid = json::parse(sinkB.callsTo("onRequestResult").back().text)["participant"]["participantId"];
    ASSERT_EQ(a.sync(messageText("userA", "app", "a1")), 0);
    ASSERT_EQ(b.genericSync(messageText("userB", "app", "b1")), 0);
    // A clears B's message "b1" in room1; the clear list names B as the message's owner.
    ASSERT_EQ(a.clear("specific", "all", "object", clearListOf("room1", "userB", "app", "b1", false)), 0);
    // The command is addressed to B's pid, which is why B's join result was drained first.
    ASSERT_EQ(a.sendCmd(b.pid.c_str(), "c", "d"), 0);
    ASSERT_EQ(a.track("{}"), 0);
    ASSERT_EQ(a.refresh(R"(["object"])"), 0);
    ASSERT_EQ(b.genericLeave(), 0);
    ASSERT_EQ(a.leave(), 0);
    // The final drain makes every delivery reach the record before the caller reads the traffic.
    ASSERT_TRUE(server.drain());
  }

  // Compares endpoint, slot, success, tag and text only; the delivery times of two runs differ.
  struct Seen {
    EndpointId endpoint;
    SinkSlot slot;
    bool success;
    std::optional<std::string> tag;
    std::optional<std::string> text;
    bool operator==(const Seen& o) const {
      return endpoint == o.endpoint && slot == o.slot && success == o.success && tag == o.tag && text == o.text;
    }
  };
  static std::vector<Seen> seen(const std::vector<RecordedDelivery>& deliveries) {
    std::vector<Seen> out;
    for (const RecordedDelivery& d : deliveries) out.push_back(Seen{d.endpoint, d.slot, d.success, d.tag, d.text});
    return out;
  }
};

TEST_F(TrafficRecord, RequestsAndDeliveriesAreRecordedInOrderWithTheirFields) {
  joinAndKeepPid(*server_, a_, sinkA_);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_TRUE(server_->drain());
  const auto entries = server_->traffic().entries();
  // Requests and deliveries share one ordered list of variants, so each index has a fixed kind.
  ASSERT_EQ(entries.size(), 5u);  // join, its result, sync, its result, the push
  const auto& join = std::get<RecordedRequest>(entries[0]);
  EXPECT_EQ(join.kind, RequestKind::Join);
  EXPECT_FALSE(join.generic);
  EXPECT_EQ(join.tag, a_.joinTag);
  // The recorded body holds `types` as a JSON string, the raw text the client passed, not as an
  // array.
  EXPECT_EQ(json::parse(join.body)["types"], R"(["resource","object"])");
  EXPECT_EQ(join.endpoint, server_->endpointId(a_.channel));
  EXPECT_FALSE(join.thread.empty());
  EXPECT_EQ(std::get<RecordedDelivery>(entries[1]).slot, SinkSlot::JoinResult);
  const auto& sync = std::get<RecordedRequest>(entries[2]);
  EXPECT_EQ(sync.kind, RequestKind::Sync);
  EXPECT_EQ(json::parse(sync.body)["message"], messageText("userA", "app", "a1"));
  EXPECT_EQ(std::get<RecordedDelivery>(entries[3]).slot, SinkSlot::SyncResult);
  const auto& push = std::get<RecordedDelivery>(entries[4]);
  EXPECT_EQ(push.slot, SinkSlot::MessagePushRecv);
  EXPECT_EQ(push.text, sinkA_.pushes().at(0));
  // LE rather than LT, because two entries can carry the same time.
  EXPECT_LE(join.timeNs, push.timeNs);
}

TEST_F(TrafficRecord, RefusedAndMalformedRequestsAreRecordedWithTheirResult) {
  // The next Leave is refused with -5; the refused request is still recorded with that result.
  server_->refuseNext(RequestKind::Leave, -5);
  EXPECT_EQ(a_.leave(), -5);
  // A path that matches no request kind leaves `kind` empty and is recorded with
  // kMalformedRequest.
  EXPECT_EQ(a_.channel->request("/nowhere", "[{}]", "t"), kMalformedRequest);
  const auto requests = server_->traffic().requests();
  // requests() holds only the two requests; neither produced a delivery to count here.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].result, -5);
  EXPECT_FALSE(requests[1].kind.has_value());
  EXPECT_EQ(requests[1].path, "/nowhere");
  EXPECT_EQ(requests[1].result, kMalformedRequest);
}

TEST_F(TrafficRecord, JsonLinesHoldOneObjectPerEntry) {
  b_.identity = "wbB";
  runSession(*server_, a_, b_, sinkA_, sinkB_);
  std::ostringstream out;
  server_->traffic().writeJsonLines(out);
  std::istringstream lines(out.str());
  std::string line;
  size_t requests = 0;
  size_t deliveries = 0;
  while (std::getline(lines, line)) {
    const json entry = json::parse(line);
    if (entry["direction"] == "request") {
      ++requests;
      EXPECT_TRUE(entry["kind"].is_string());
      EXPECT_TRUE(entry["body"].is_string());
    } else {
      ++deliveries;
      EXPECT_EQ(entry["direction"], "delivery");
      // rfind at position 0 checks that the slot name starts with "on".
      EXPECT_TRUE(entry["slot"].get<std::string>().rfind("on", 0) == 0);
    }
  }
  EXPECT_EQ(requests, server_->traffic().requests().size());
  EXPECT_EQ(deliveries, server_->traffic().deliveries().size());
  // The session's pushes come on top of the request results, so deliveries outnumber requests.
  EXPECT_GT(deliveries, requests);
}

TEST_F(TrafficRecord, ARecordedRunReplaysIntoAnIdenticalRun) {
  b_.identity = "wbB";
  runSession(*server_, a_, b_, sinkA_, sinkB_);
  const auto recorded = server_->traffic().requests();

  // Endpoints are created in the same order as in the fixture, so the recorded endpoint ids 1 and
  // 2 index this array as `endpoint - 1`.
  FakeSignalServer replayServer;
  RecordingSink replayA;
  RecordingSink replayB;
  IKelvoSignalChannel* channels[] = {replayServer.endpoint("userA", "app"), replayServer.endpoint("userB", "app")};
  channels[0]->setSink(&replayA);
  channels[1]->setSink(&replayB);
  for (const RecordedRequest& request : recorded) {
    // Each replayed request must return the result the recorded run got.
    EXPECT_EQ(replayRequest(*channels[request.endpoint - 1], request), request.result);
    ASSERT_TRUE(replayServer.drain());  // the original run waited for the pid between its joins
  }
  ASSERT_TRUE(replayServer.drain());
  // Both runs must produce the same deliveries in the same order, compared through Seen.
  EXPECT_EQ(seen(replayServer.traffic().deliveries()), seen(server_->traffic().deliveries()));
  const auto replayed = replayServer.traffic().requests();
  ASSERT_EQ(replayed.size(), recorded.size());
  // The streamed index names the first request whose body differs.
  for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(replayed[i].body, recorded[i].body) << i;
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
