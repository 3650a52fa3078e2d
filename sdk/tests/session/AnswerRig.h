// A host of one SDK engine on the recording engine stand-in, with a whiteboard "wb" whose window
// "wnd" is open and a channel that answers nothing by itself: the test answers each request when it
// likes (at once, late, twice, out of order, refused or never) by handing the request's own tag
// back to the sink the engine registered, as a host's channel does. What the host is told is
// written down as short texts: "join 0", "join -1", "leave 0", "leave -1", "exception <code>".
#pragma once

#include "RecordingEngine.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionWhiteboard.h"
#include "signal/RecordingSignalChannel.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo::testing {

class ToldHost : public IKelvoWhiteboardCallback {
 public:
  void onJoinResult(int32_t result) override { note("join " + std::to_string(result)); }
  void onLeaveResult(int32_t result) override { note("leave " + std::to_string(result)); }
  void onException(const SignalException* exception) override {
    note(std::string("exception ") + (exception->code != nullptr ? exception->code : ""));
  }

  std::vector<std::string> told() {
    std::lock_guard<std::mutex> lock(mutex_);
    return told_;
  }
  void forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    told_.clear();
  }

 private:
  void note(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    told_.push_back(std::move(text));
  }

  std::mutex mutex_;
  std::vector<std::string> told_;
};

class AnswerRig {
 public:
  static constexpr const char* kWindow = "wnd";

  AnswerRig() {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "100000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
    sdk = createKelvoEngine();
    sdk->setSignalChannel(&channel);
    board = sdk->createWhiteboard({"wb", 1280, 720});
    board->setUserInfo({"app", "user_a", "Name_a"});
    board->setCallback(&host);
    EXPECT_EQ(board->open(kWindow), 0);
  }
  ~AnswerRig() {
    if (sdk != nullptr) {
      sdk->setSignalChannel(nullptr);
      destroyKelvoEngine(&sdk);
    }
  }
  AnswerRig(const AnswerRig&) = delete;
  AnswerRig& operator=(const AnswerRig&) = delete;

  KelvoSessionWhiteboard& session() { return *static_cast<KelvoWhiteboardImpl*>(board)->session(); }

  // A fresh start for the next case on the same engine: idle with no request waiting (a leave
  // without a request), the window open again, nothing recorded and nothing told (the previous
  // case has waited for its notifications). Any thread, the sequence thread included.
  void reset() {
    EXPECT_EQ(board->leave(1), 0);
    if (!boardOpen()) {
      EXPECT_EQ(board->open(kWindow), 0);
    }
    host.forget();
    channel.clearCalls();
    RecordingEngine::instance().clear();
    openAtClear_ = true;
  }

  // The tag of the index-th request of that kind ("join", "leave", "stop", "refreshSubscription").
  std::string tag(const std::string& kind, size_t index) {
    size_t seen = 0;
    for (const ChannelCall& call : channel.calls()) {
      if (call.kind == kind && seen++ == index) {
        return call.fields[0];
      }
    }
    ADD_FAILURE() << "no " << kind << " request #" << index;
    return "";
  }
  size_t requests(const std::string& kind) {
    size_t count = 0;
    for (const ChannelCall& call : channel.calls()) {
      count += call.kind == kind ? 1 : 0;
    }
    return count;
  }

  // The server's answers, with the tag the request carried.
  void answerJoin(const std::string& tag, bool ok, const std::string& participantId) {
    const std::string resp = ok ? R"({"participant":{"participantId":")" + participantId + R"("}})" : refusal();
    channel.sink()->onJoinResult(ok, tag.c_str(), resp.c_str());
  }
  void answerLeave(const std::string& tag, bool ok) {
    channel.sink()->onLeaveResult(ok, tag.c_str(), ok ? "{}" : refusal().c_str());
  }
  void answerStop(const std::string& tag, bool ok) {
    channel.sink()->onStopResult(ok, tag.c_str(), ok ? "{}" : refusal().c_str());
  }

  // What the host was told so far (every notification queued before has been delivered).
  std::vector<std::string> told() {
    session().waitForNotifications();
    return host.told();
  }
  int32_t state() { return session().sessionState(); }
  // The participant id and channel the session's next request carries.
  std::string participant() { return session().requestTag().pid; }
  std::string channelOfRequests() { return session().requestTag().channel; }
  // What the engine's record says: whether the window is open (added and not removed since), and
  // the channel and participant the engine was last told it joined with ("" when it was told it
  // left since).
  struct EngineView {
    bool boardOpen = false;
    std::string joined;
  };
  EngineView engineView() {
    EngineView view{openAtClear_, ""};
    for (const EngineCall& call : RecordingEngine::instance().calls()) {
      if (call.name == "addWhiteBoardView") {
        view.boardOpen = true;
      } else if (call.name == "removeWhiteBoardView") {
        view.boardOpen = false;
      } else if (call.name == "onWhiteboardJoined") {
        view.joined = call.args[1] + "/" + call.args[2];
      } else if (call.name == "onWhiteboardLeft") {
        view.joined.clear();
      }
    }
    return view;
  }
  bool boardOpen() { return engineView().boardOpen; }
  std::string engineJoined() { return engineView().joined; }

  static std::string refusal() { return R"({"code":"9","reason":"refused"})"; }

  // A request's tag as a server could change it: without its serial, with another serial (any
  // JSON value), on another channel.
  static std::string withoutSerial(const std::string& tag) {
    nlohmann::json changed = nlohmann::json::parse(tag);
    changed.erase("serial");
    return changed.dump();
  }
  static std::string withSerial(const std::string& tag, const nlohmann::json& serial) {
    nlohmann::json changed = nlohmann::json::parse(tag);
    changed["serial"] = serial;
    return changed.dump();
  }
  static std::string onChannel(const std::string& tag, const std::string& channel) {
    nlohmann::json changed = nlohmann::json::parse(tag);
    changed["channel"] = channel;
    return changed.dump();
  }
  static uint64_t serialOf(const std::string& tag) { return nlohmann::json::parse(tag).value("serial", uint64_t{0}); }

 private:
  // The window was open when the engine's record was last cleared.
  bool openAtClear_ = false;

 public:

  RecordingSignalChannel channel;
  ToldHost host;
  IKelvoEngine* sdk = nullptr;
  IKelvoWhiteboard* board = nullptr;
};

}  // namespace kelvo::testing
