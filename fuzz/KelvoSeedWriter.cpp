// Writes the seed corpora of the kelvo_push and kelvo_result harnesses from a short exchange on the
// fake signalling server: two whiteboards "wb" on "room1" and an annotation "anno" on "room2" join,
// draw, clear, subscribe, send commands and leave; every sink call the server makes to them is
// written as one corpus file in the harnesses' input layout (see KelvoSinkHarness.h).
//   kelvo_fuzz_seeds <kelvo_push corpus dir> <kelvo_result corpus dir>
#include "ClientCalls.h"
#include "FakeSignalServer.h"
#include "RecordingSink.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using kelvo::fakeserver::FakeSignalServer;
using kelvo::fakeserver::testing::clearListOf;
using kelvo::fakeserver::testing::messageText;
using kelvo::fakeserver::testing::RecordingSink;
using kelvo::fakeserver::testing::SinkCallRecord;
using kelvo::fakeserver::testing::TestClient;

// Result entries in the order of the kelvo_result harness's table.
const std::map<std::string, int> kResultIndex = {
    {"onJoinResult", 0},      {"onLeaveResult", 1},       {"onClearResult", 2},
    {"onSyncResult", 3},      {"onSubscribeResult", 4},   {"onUnSubscribeResult", 5},
    {"onRefreshSubscriptionResult", 6}, {"onRequestResult", 7}, {"onStopResult", 8},
};
// Delivery entries in the order of the kelvo_push harness's switch.
const std::map<std::string, int> kPushIndex = {
    {"onMessagePushRecv", 0}, {"onDataRecv", 1}, {"onCmdRecv", 2},
    {"onSendCmdResult", 3},   {"onUserInfoUpdate", 4}, {"onStatusSync", 5},
};

std::string nul() { return std::string(1, '\0'); }

std::string pushInput(int index, const SinkCallRecord& c) {
  std::string ids;
  for (size_t i = 0; i < c.userIds.size(); ++i) ids += (i > 0 ? "\n" : "") + c.userIds[i];
  switch (index) {
    case 0: return std::string(1, '\0') + c.text;
    case 2: return std::string(1, '\2') + c.tag + nul() + c.from + nul() + c.cmd + nul() + c.text;
    case 4: return std::string(1, '\4') + c.tag + nul() + ids;
    case 5: return std::string(1, '\5') + c.tag;
    default: return std::string(1, static_cast<char>(index)) + c.tag + nul() + c.text;
  }
}

void write(const std::string& dir, const std::string& input) {
  std::ostringstream name;
  name << dir << "/seed-" << std::hex << std::hash<std::string>{}(input);
  std::ofstream(name.str(), std::ios::binary) << input;
}

void writeCalls(const RecordingSink& sink, const std::string& pushDir, const std::string& resultDir) {
  for (const SinkCallRecord& c : sink.calls()) {
    if (auto r = kResultIndex.find(c.slot); r != kResultIndex.end()) {
      write(resultDir, std::string(1, static_cast<char>(r->second | (c.success ? 0 : 0x80))) + c.tag + nul() + c.text);
    } else if (auto p = kPushIndex.find(c.slot); p != kPushIndex.end()) {
      write(pushDir, pushInput(p->second, c));
    }
  }
}

std::string pidOf(const RecordingSink& sink) {
  const auto results = sink.callsTo("onJoinResult");
  if (results.empty() || !results.back().success) return "";
  return nlohmann::json::parse(results.back().text)["participant"]["participantId"].get<std::string>();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <kelvo_push corpus dir> <kelvo_result corpus dir>\n", argv[0]);
    return 2;
  }
  FakeSignalServer server;
  server.setJoinBoardSize(1920, 1080);
  server.setUserInfoOnJoin(true);
  RecordingSink sinkA, sinkB, sinkC;
  TestClient a(server.endpoint("userA", "app")), b(server.endpoint("userB", "app")), c(server.endpoint("userC", "app"));
  a.channel->setSink(&sinkA);
  b.channel->setSink(&sinkB);
  c.channel->setSink(&sinkC);
  c.room = "room2";
  c.identity = "anno";
  c.type = 1;

  for (auto [client, sink] : {std::pair{&a, &sinkA}, {&b, &sinkB}, {&c, &sinkC}}) {
    client->join();
    server.drain();
    client->pid = pidOf(*sink);
  }
  a.sync(messageText("userA", "app", "s1"));
  a.sync(messageText("userA", "app", "s2", "object", true, "v2"));
  a.sync(messageText("userA", "app", "r1", "resource"));
  c.sync(messageText("userC", "app", "n1"));
  b.genericSync(messageText("userB", "app", "b1"));
  server.drain();
  a.clear("specific", "all", "object", clearListOf("room1", "userB", "app", "b1", false));
  a.clear("all", "all", "resource", "[]");
  b.subscribe(R"(["object"])");
  b.refresh(R"(["object","resource"])");
  b.unsubscribe(R"(["resource"])");
  a.sendCmd(b.pid.c_str(), "laser", R"({"x":1,"y":2})");
  a.broadcastCmd("page", "3");
  server.failNext(kelvo::fakeserver::RequestKind::Sync, "E1001", "message too large");
  b.sync(messageText("userB", "app", "b2"));
  b.genericJoin();
  b.stop();
  server.drain();
  b.leave();
  c.genericLeave();
  server.drain();

  for (const RecordingSink* sink : {&sinkB, &sinkC}) writeCalls(*sink, argv[1], argv[2]);
  return 0;
}
