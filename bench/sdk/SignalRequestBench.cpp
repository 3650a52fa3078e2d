// The outgoing path of one whiteboard message through the signalling adaptor (sync request to a
// channel that answers 0) at 200 B, 2 KB and 20 KB, in both request forms, beside its floor: the
// same tag serialised and, in the generic form, the builder's text parsed and the body written.
// Logging runs at info with the rotating file sink registered, and again with logging off.
#include "log/KelvoLogManager.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/SignalRequestBody.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace kelvo {
namespace {

constexpr const char* kBase = R"({"appId":"app","token":"0123456789abcdef"})";

class NullChannel final : public IKelvoSignalChannel {
 public:
  void setSink(IKelvoSignalChannelSink*) override {}
  int join(const SignalJoinReq*) override { return 0; }
  int leave(const SignalBasicReq*) override { return 0; }
  int clear(const SignalClearReq*) override { return 0; }
  int sync(const SignalSyncReq* r) override {
    benchmark::DoNotOptimize(r->message);
    return 0;
  }
  int subscribe(const SignalSubscribeReq*) override { return 0; }
  int unsubscribe(const SignalSubscribeReq*) override { return 0; }
  int refreshSubscription(const SignalSubscribeReq*) override { return 0; }
  int sendEventTracking(const SignalEventTrackingReq*) override { return 0; }
  KLString buildJoinRequest(const SignalRequestBaseParam*) override { return KLString(kBase); }
  KLString buildSyncRequest(const SignalRequestBaseParam*) override { return KLString(kBase); }
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override { return KLString(kBase); }
  int request(const char*, const char* body, const char*) override {
    benchmark::DoNotOptimize(body);
    return 0;
  }
  int stop(const SignalBasicReq*) override { return 0; }
  int sendCmdData(const SignalCmdReq*) override { return 0; }
  int broadcastCmdData(const SignalCmdReq*) override { return 0; }
};

class NoObjects final : public IKelvoSignalObjects {
 public:
  std::shared_ptr<IKelvoSignalTarget> findTarget(int32_t, const std::string&) override { return nullptr; }
  int32_t findTypeByChannel(const std::string&, std::string&) override { return -1; }
};

SignalTag benchTag() {
  SignalTag tag;
  tag.identity = "wb-0001";
  tag.channel = "room-0001";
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

void BM_Sync(benchmark::State& state, bool useNewApi, bool logOn) {
  logging(logOn);
  NullChannel channel;
  KelvoSignalHandler handler(std::make_shared<NoObjects>(), useNewApi, false);
  handler.setSignalChannel(&channel);
  const std::string text = message(static_cast<size_t>(state.range(0)));
  const SignalTag tag = benchTag();
  for (auto _ : state) {
    benchmark::DoNotOptimize(handler.sync(tag, text, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  logging(false);
}

void BM_Floor(benchmark::State& state, bool useNewApi) {
  const std::string text = message(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    SignalTag tag = benchTag();
    if (useNewApi) {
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
