// Two SDK engines on the recording engine stand-in join "room1" through the fake signalling
// server, send one message each way and leave. The server's traffic record, read back from its
// JSON lines, holds every request, result and push in the order a signalling service produces
// them: each result right after its request, carrying the request's tag, and each sync followed
// by its pushes to both participants, the sender included.
#include "FakeSignalServer.h"
#include "RecordingEngine.h"
#include "engine/IOrvaneWbEngine.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionWhiteboard.h"
#include "twoengines/ContentWatchHost.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using fakeserver::FakeSignalServer;
using nlohmann::json;

struct Engine {
  Engine(FakeSignalServer& server, const std::string& user, const std::filesystem::path& cache) {
    sdk = createKelvoEngine();
    endpoint = server.endpoint(user, "app");
    sdk->setSignalChannel(endpoint);
    std::filesystem::create_directories(cache);
    sdk->setCachePath(cache.c_str());
    board = sdk->createWhiteboard({"wb", 1280, 720});
    board->setUserInfo({"app", user.c_str(), ("Name_" + user).c_str()});
    board->setCallback(&host);
  }
  // What the engine's work thread does with a message the user made: hands it to its sink.
  void send(const std::string& message) {
    KelvoSessionWhiteboard* session = static_cast<KelvoWhiteboardImpl*>(board)->session();
    sinkOf(session->engine())->onSendData(message, 0, false);
  }

  IKelvoEngine* sdk = nullptr;
  IKelvoSignalChannel* endpoint = nullptr;
  IKelvoWhiteboard* board = nullptr;
  ContentWatchHost host;
};

std::string messageFrom(const std::string& user, const std::string& id) {
  return json{{"editor", "0"},
              {"message", {{"points", "1,2,3,4"}}},
              {"messageSettingsDTO", {{"autoDelete", false}}},
              {"type", "object"},
              {"zorviMessageIdDTO",
               {{"channelId", "room1"}, {"messageId", id}, {"userDTO", {{"appId", "app"}, {"userId", user}}}}}}
      .dump();
}

class RecordedSessionTraffic : public ::testing::Test {
 protected:
  void SetUp() override {
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    root = std::filesystem::temp_directory_path() / ("recorded_traffic_" + std::to_string(::getpid()));
    a = std::make_unique<Engine>(server, "user_a", root / "a");
    b = std::make_unique<Engine>(server, "user_b", root / "b");
    names[server.endpointId(a->endpoint)] = "A";
    names[server.endpointId(b->endpoint)] = "B";
  }
  void TearDown() override {
    server.drain();
    for (Engine* e : {a.get(), b.get()}) {
      server.detach(e->endpoint);
      destroyKelvoEngine(&e->sdk);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  void joinAndWait(Engine& e) {
    std::future<int32_t> joined = e.host.nextJoin();
    ASSERT_EQ(e.board->join("room1"), 0);
    ASSERT_TRUE(server.drain());
    EXPECT_EQ(joined.get(), 0);
  }
  void leaveAndWait(Engine& e) {
    std::future<int32_t> left = e.host.nextLeave();
    ASSERT_EQ(e.board->leave(0), 0);
    ASSERT_TRUE(server.drain());
    EXPECT_EQ(left.get(), 0);
  }

  // The JSON lines of the record, statistics uploads left out (several threads make them).
  std::vector<json> recordedLines() {
    std::ostringstream out;
    server.traffic().writeJsonLines(out);
    std::istringstream in(out.str());
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) {
      json entry = json::parse(line);
      if (entry["direction"] == "request" && entry["kind"] == "sendEventTracking") continue;
      lines.push_back(std::move(entry));
    }
    return lines;
  }
  // "request join A", "delivery onJoinResult A", ...
  std::string step(const json& entry) {
    const bool request = entry["direction"] == "request";
    return entry["direction"].get<std::string>() + " " +
           (request ? entry["kind"] : entry["slot"]).get<std::string>() + " " + names[entry["endpoint"].get<int>()];
  }

  FakeSignalServer server;
  std::filesystem::path root;
  std::unique_ptr<Engine> a;
  std::unique_ptr<Engine> b;
  std::map<int, std::string> names;
};

TEST_F(RecordedSessionTraffic, JoinSyncEachWayAndLeaveAreRecordedInTheServicesOrder) {
  joinAndWait(*a);
  joinAndWait(*b);
  a->send(messageFrom("user_a", "a1"));
  ASSERT_TRUE(server.drain());
  b->send(messageFrom("user_b", "b1"));
  ASSERT_TRUE(server.drain());
  leaveAndWait(*a);
  leaveAndWait(*b);

  const std::vector<json> lines = recordedLines();
  std::vector<std::string> steps;
  for (const json& entry : lines) steps.push_back(step(entry));
  const std::vector<std::string> expected{
      "request join A",        "delivery onJoinResult A",
      "request join B",        "delivery onJoinResult B",
      "request sync A",        "delivery onSyncResult A",
      "delivery onMessagePushRecv A", "delivery onMessagePushRecv B",
      "request sync B",        "delivery onSyncResult B",
      "delivery onMessagePushRecv A", "delivery onMessagePushRecv B",
      "request leave A",       "delivery onLeaveResult A",
      "request leave B",       "delivery onLeaveResult B",
  };
  ASSERT_EQ(steps, expected);

  // Each result carries its request's tag back; every request and result succeeded.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i]["direction"] != "request") continue;
    EXPECT_EQ(lines[i]["result"], 0) << steps[i];
    EXPECT_EQ(lines[i + 1]["tag"], lines[i]["tag"]) << steps[i + 1];
    EXPECT_TRUE(lines[i + 1]["success"].get<bool>()) << steps[i + 1];
  }
  // The pushes carry the message of the sync before them, numbered 1 and 2 on "object".
  const std::vector<std::pair<size_t, std::string>> pushes{{6, "a1"}, {7, "a1"}, {10, "b1"}, {11, "b1"}};
  for (const auto& [at, id] : pushes) {
    const json push = json::parse(lines[at]["text"].get<std::string>());
    EXPECT_EQ(push["channelId"], "room1");
    EXPECT_EQ(push["pushType"], "1");
    const json body = json::parse(push["body"].get<std::string>());
    EXPECT_EQ(body["messageType"], "object");
    EXPECT_EQ(body["finalSequences"], json::array({at < 10 ? 1 : 2}));
    const json message = json::parse(body["messages"][0].get<std::string>());
    EXPECT_EQ(message["zorviMessageIdDTO"]["messageId"], id) << at;
  }
  // The join tags name each engine's whiteboard; the join bodies subscribe to both types.
  const json joinTagOfB = json::parse(lines[2]["tag"].get<std::string>());
  EXPECT_EQ(joinTagOfB["channel"], "room1");
  EXPECT_EQ(joinTagOfB["identity"], "wb");
  EXPECT_EQ(joinTagOfB["type"], 0);
  EXPECT_EQ(json::parse(lines[2]["body"].get<std::string>())["types"], R"(["resource","object"])");
}

}  // namespace
}  // namespace kelvo::testing
