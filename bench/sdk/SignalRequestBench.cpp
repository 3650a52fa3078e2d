// The outgoing path of one whiteboard message, as the engine's work thread takes it: the engine
// hands the message to its session's sink (onSendData), the session copies its request fields
// into a tag, and the signalling adaptor makes the sync request on a channel that answers 0. The
// SDK engine, whiteboard and session are the real ones (the recording engine stand-in stands in
// for the drawing engine only), joined to a channel before the timing starts. Messages of 200 B,
// 2 KB and 20 KB, in both request forms, at log level info with the rotating file sink registered
// and again with logging off. Each iteration checks that its request reached the channel.
//
// The floor, side by side: serialising the same tag and, in the generic form, parsing the
// builder's text and writing the body.
#include "RecordingEngine.h"
#include "engine/IOrvaneWbEngine.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "log/KelvoLogManager.h"
#include "session/KelvoSessionWhiteboard.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/SignalRequestBody.h"
#include "signal/SignalTag.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace kelvo {
namespace {

constexpr const char* kBase = R"({"appId":"app","token":"0123456789abcdef"})";
constexpr const char* kChannelId = "room-0001";
constexpr const char* kJoined = R"({"participant":{"participantId":"participant-0001"}})";

// A host channel that accepts every request, counts the syncs (in either form) and answers the
// join inline with a participant id, so the session's tag carries a channel and a pid.
class CountingChannel final : public IKelvoSignalChannel {
 public:
  size_t syncs = 0;  // syncs that reached the channel with a text

  void setSink(IKelvoSignalChannelSink* sink) override { sink_ = sink; }
  int join(const SignalJoinReq* r) override {
    sink_->onJoinResult(true, r->tag, kJoined);
    return 0;
  }
  int leave(const SignalBasicReq*) override { return 0; }
  int clear(const SignalClearReq*) override { return 0; }
  int sync(const SignalSyncReq* r) override {
    noteSync(r->message);
    return 0;
  }
  int subscribe(const SignalSubscribeReq*) override { return 0; }
  int unsubscribe(const SignalSubscribeReq*) override { return 0; }
  int refreshSubscription(const SignalSubscribeReq*) override { return 0; }
  int sendEventTracking(const SignalEventTrackingReq*) override { return 0; }
  KLString buildJoinRequest(const SignalRequestBaseParam*) override { return KLString(kBase); }
  KLString buildSyncRequest(const SignalRequestBaseParam*) override { return KLString(kBase); }
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override { return KLString(kBase); }
  int request(const char* api, const char* body, const char* tag) override {
    if (std::strcmp(api, kSignalJoinPath) == 0) {
      sink_->onRequestResult(true, tag, kJoined);
    } else if (std::strcmp(api, kSignalSyncPath) == 0) {
      noteSync(body);
    }
    return 0;
  }
  int stop(const SignalBasicReq*) override { return 0; }
  int sendCmdData(const SignalCmdReq*) override { return 0; }
  int broadcastCmdData(const SignalCmdReq*) override { return 0; }

 private:
  void noteSync(const char* text) {
    benchmark::DoNotOptimize(text);
    if (text != nullptr) ++syncs;
  }
  IKelvoSignalChannelSink* sink_ = nullptr;
};

// An SDK engine with one whiteboard joined to the channel, in the request form asked for.
class JoinedBoard {
 public:
  explicit JoinedBoard(bool generic) {
    KelvoGrayConfig::instance().setBoolValue(kGraySignalNewApi, generic);
    sdk_ = createKelvoEngine();
    sdk_->setSignalChannel(&channel);
    board_ = sdk_->createWhiteboard({"wb-0001", 1280, 720});
    board_->setUserInfo({"app", "user-7", "Name"});
    joined_ = board_->join(kChannelId) == 0;
    KelvoSessionWhiteboard* session = static_cast<KelvoWhiteboardImpl*>(board_)->session();
    engineSink_ = session->engine() != nullptr ? testing::sinkOf(session->engine()) : nullptr;
    KelvoGrayConfig::instance().setBoolValue(kGraySignalNewApi, false);
  }
  ~JoinedBoard() {
    board_->leave(0);
    sdk_->setSignalChannel(nullptr);
    destroyKelvoEngine(&sdk_);
  }
  bool ready() const { return joined_ && engineSink_ != nullptr; }
  // What the engine's work thread does with a message it made.
  void send(const std::string& message) { engineSink_->onSendData(message, 0, false); }

  CountingChannel channel;

 private:
  IKelvoEngine* sdk_ = nullptr;
  IKelvoWhiteboard* board_ = nullptr;
  IOrvaneWbEngineSink* engineSink_ = nullptr;
  bool joined_ = false;
};

SignalTag benchTag() {
  SignalTag tag;
  tag.identity = "wb-0001";
  tag.channel = kChannelId;
  tag.type = kSignalTagWhiteboard;
  tag.pid = "participant-0001";
  return tag;
}

// A stroke message of about size bytes in the envelope's shape.
std::string message(size_t size) {
  const std::string head = R"({"message":{"points":")";
  const std::string tail =
      R"("},"type":"object","zorviMessageIdDTO":{"channelId":"room-0001","messageId":"shape-42",)"
      R"("userDTO":{"appId":"app","userId":"user-7"}}})";
  const size_t fill = size > head.size() + tail.size() ? size - head.size() - tail.size() : 1;
  return head + std::string(fill, '7') + tail;
}

void logging(bool on) {
  static const std::string dir = (std::filesystem::temp_directory_path() / "zv_signal_bench_logs").string();
  std::filesystem::create_directories(dir);
  ConfigLogging(on ? LS_INFO : LS_NONE, dir.c_str(), 64 << 20);
}

void BM_Sync(benchmark::State& state, bool generic, bool logOn) {
  logging(logOn);
  {
    JoinedBoard board(generic);
    if (!board.ready()) {
      state.SkipWithError("the whiteboard did not join");
    }
    const std::string text = message(static_cast<size_t>(state.range(0)));
    size_t sent = 0;
    for (auto _ : state) {
      if (!board.ready()) break;
      board.send(text);
      if (board.channel.syncs != ++sent) {
        state.SkipWithError("a message did not reach the channel");
        break;
      }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  }
  logging(false);
}

void BM_Floor(benchmark::State& state, bool generic) {
  const std::string text = message(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    SignalTag tag = benchTag();
    if (generic) {
      tag.api = kSignalSyncPath;
      const KLString base(kBase);
      nlohmann::json parsed = nlohmann::json::parse(base.data, nullptr, false);
      std::string body = genericRequestBody(std::move(parsed), {{"message", text}, {"finalState", false}});
      benchmark::DoNotOptimize(body);
    }
    std::string tagText = tag.toJson();
    benchmark::DoNotOptimize(tagText);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_Floor, classic, false)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK_CAPTURE(BM_Sync, classic_info, false, true)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK_CAPTURE(BM_Sync, classic_off, false, false)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK_CAPTURE(BM_Floor, generic, true)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK_CAPTURE(BM_Sync, generic_info, true, true)->Arg(200)->Arg(2000)->Arg(20000);
BENCHMARK_CAPTURE(BM_Sync, generic_off, true, false)->Arg(200)->Arg(2000)->Arg(20000);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
