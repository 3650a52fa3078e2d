// Two endpoints with recording sinks on one fake server, and helpers to read what they received.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ClientCalls.h"
#include "FakeSignalServer.h"
#include "RecordingSink.h"

namespace kelvo::fakeserver::testing {

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<FakeSignalServer>();
    sinkA_.clear();
    sinkB_.clear();
    a_.channel = server_->endpoint("userA", "app");
    b_.channel = server_->endpoint("userB", "app");
    c_.channel = server_->endpoint("userC", "app");
    a_.channel->setSink(&sinkA_);
    b_.channel->setSink(&sinkB_);
    c_.channel->setSink(&sinkC_);
  }
  void TearDown() override { server_.reset(); }

  // Joins through the classic form, waits for the result and keeps the pid it gave.
  static void joinAndKeepPid(FakeSignalServer& server, TestClient& client, RecordingSink& sink,
                             const std::string& types = R"(["resource","object"])") {
    ASSERT_EQ(client.join(types), 0);
    ASSERT_TRUE(server.drain());
    const auto results = sink.callsTo("onJoinResult");
    ASSERT_FALSE(results.empty());
    client.pid = nlohmann::json::parse(results.back().text)["participant"]["participantId"].get<std::string>();
  }
  void joinBoth() {
    joinAndKeepPid(*server_, a_, sinkA_);
    joinAndKeepPid(*server_, b_, sinkB_);
    sinkA_.clear();
    sinkB_.clear();
  }

  // The parsed body of a push text.
  static nlohmann::json pushBody(const std::string& push) {
    return nlohmann::json::parse(nlohmann::json::parse(push)["body"].get<std::string>());
  }
  // The sequence numbers of the sync pushes of one message type, in delivery order.
  static std::vector<int64_t> pushedSequences(const RecordingSink& sink, const std::string& type) {
    std::vector<int64_t> out;
    for (const std::string& push : sink.pushes()) {
      const auto body = pushBody(push);
      if (body.value("messageType", "") != type || !body.contains("finalSequences")) continue;
      for (const auto& n : body["finalSequences"]) out.push_back(n.get<int64_t>());
    }
    return out;
  }

  std::unique_ptr<FakeSignalServer> server_;
  RecordingSink sinkA_;
  RecordingSink sinkB_;
  RecordingSink sinkC_;  // a third participant, for the tests that need one
  TestClient a_;
  TestClient b_;
  TestClient c_;
};

}  // namespace kelvo::fakeserver::testing
