// The render-proxy adapter: engine view-proxy slot k reaches host slot k + 2 with texts as
// character pointers; without a host proxy nothing is forwarded and nothing is logged. Clearing the
// host proxy waits for a call still running on another thread, so the host may free it right after.
#include "SdkLogLines.h"
#include "proxy/KelvoRenderProxyImpl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kelvo;
using kelvo::testing::SdkLogLines;

namespace {

// Records each host slot with its arguments as text.
class RecordingViewProxy : public IKelvoViewProxy {
 public:
  std::vector<std::string> calls;
  bool opaque = true;

  void setOpaque(const char* wbId, bool value) override { add(2, {wbId, value ? "1" : "0"}); }
  bool getOpaque(const char* wbId) override {
    add(3, {wbId});
    return opaque;
  }
  void proxyCall4(const char* text, int64_t a, int64_t b) override {
    add(4, {text, std::to_string(a), std::to_string(b)});
  }
  void proxyCall5(const char* t1, const char* t2) override { add(5, {t1, t2}); }
  void proxyCall6(const char* text) override { add(6, {text}); }
  void proxyCall7(const char* t1, int64_t a, int64_t b, const char* t2) override {
    add(7, {t1, std::to_string(a), std::to_string(b), t2});
  }
  void openPdfView(const char* fileId, const char* path) override { add(8, {fileId, path}); }
  void showPdfView(const char* viewId) override { add(9, {viewId}); }
  void hidePdfView(const char* viewId) override { add(10, {viewId}); }
  void proxyCall11(const char* text) override { add(11, {text}); }
  void scrollPdfView(const char* fileId, uint32_t page, float offset) override {
    add(12, {fileId, std::to_string(page), std::to_string(offset)});
  }
  void scalePdfView(const char* fileId, float scale, float x, float y) override {
    add(13, {fileId, std::to_string(scale), std::to_string(x), std::to_string(y)});
  }
  void snapshotPdfPage(const char* fileId, const char* path, uint32_t page) override {
    add(14, {fileId, path, std::to_string(page)});
  }

 private:
  void add(int slot, const std::vector<std::string>& args) {
    std::string call = std::to_string(slot) + ":";
    for (const std::string& arg : args) {
      call += arg + "|";
    }
    calls.push_back(call);
  }
};

struct ForwardRow {
  std::function<void(IOrvaneViewProxy&)> call;  // through the engine's interface
  std::string expected;                          // host slot and arguments
};

std::vector<ForwardRow> forwardRows() {
  const int64_t big = 1LL << 40;
  return {
      {[](IOrvaneViewProxy& p) { p.setOpaque("wb", false); }, "2:wb|0|"},
      {[](IOrvaneViewProxy& p) { p.getOpaque("wb"); }, "3:wb|"},
      {[big](IOrvaneViewProxy& p) { p.operation2("a", big, -big); }, "4:a|1099511627776|-1099511627776|"},
      {[](IOrvaneViewProxy& p) { p.operation3("a", "b"); }, "5:a|b|"},
      {[](IOrvaneViewProxy& p) { p.operation4("c"); }, "6:c|"},
      {[](IOrvaneViewProxy& p) { p.operation5("a", 1, 2, "b"); }, "7:a|1|2|b|"},
      {[](IOrvaneViewProxy& p) { p.openPdfView("doc1", "/cache/doc1.pdf"); }, "8:doc1|/cache/doc1.pdf|"},
      {[](IOrvaneViewProxy& p) { p.showPdfView("v1"); }, "9:v1|"},
      {[](IOrvaneViewProxy& p) { p.hidePdfView("v1"); }, "10:v1|"},
      {[](IOrvaneViewProxy& p) { p.operation9("n"); }, "11:n|"},
      {[](IOrvaneViewProxy& p) { p.scrollPdfView("doc1", 3, 0.5f); }, "12:doc1|3|0.500000|"},
      {[](IOrvaneViewProxy& p) { p.scalePdfView("doc1", 2.0f, 0.25f, 0.75f); }, "13:doc1|2.000000|0.250000|0.750000|"},
      {[](IOrvaneViewProxy& p) { p.snapshotPdfPage("doc1", "/tmp/p.png", 2); }, "14:doc1|/tmp/p.png|2|"},
  };
}

TEST(RenderProxyAdapter, EngineSlotKReachesHostSlotKPlusTwo) {
  for (const ForwardRow& row : forwardRows()) {
    RecordingViewProxy host;
    KelvoRenderProxyImpl adapter;
    EXPECT_EQ(adapter.setViewProxy(&host), 0);
    row.call(adapter);
    EXPECT_EQ(host.calls, std::vector<std::string>{row.expected});
  }
}

TEST(RenderProxyAdapter, GetOpaqueAnswersWithTheHosts) {
  RecordingViewProxy host;
  KelvoRenderProxyImpl adapter;
  adapter.setViewProxy(&host);
  host.opaque = false;
  EXPECT_FALSE(adapter.getOpaque("wb"));
  host.opaque = true;
  EXPECT_TRUE(adapter.getOpaque("wb"));
}

TEST(RenderProxyAdapter, WithoutHostProxyNothingIsForwardedOrLogged) {
  SdkLogLines lines;
  RecordingViewProxy host;
  KelvoRenderProxyImpl adapter;
  IOrvaneViewProxy& engineSide = adapter;
  EXPECT_FALSE(engineSide.getOpaque("wb"));
  for (const ForwardRow& row : forwardRows()) {
    row.call(adapter);
  }
  EXPECT_EQ(lines.count("KelvoRenderProxyImpl"), 0u);
  // A proxy that was set and then cleared is not called any more.
  adapter.setViewProxy(&host);
  adapter.setViewProxy(nullptr);
  for (const ForwardRow& row : forwardRows()) {
    row.call(adapter);
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(lines.count("KelvoRenderProxyImpl::setViewProxy viewProxy: "), 2u);
}

// Holds its page snapshot call until the test lets it go, then records it like any other call.
class HeldViewProxy : public RecordingViewProxy {
 public:
  explicit HeldViewProxy(std::shared_future<void> release) : release_(std::move(release)) {}

  void snapshotPdfPage(const char* fileId, const char* path, uint32_t page) override {
    running.fetch_add(1);
    entered.set_value();
    release_.wait();
    RecordingViewProxy::snapshotPdfPage(fileId, path, page);
    running.fetch_sub(1);
  }

  std::promise<void> entered;
  std::atomic<int> running{0};

 private:
  std::shared_future<void> release_;
};

// The host clears its proxy on its own thread while the engine's thread is inside a call to it,
// then frees it, as the public header allows. The clear returns only once that call has ended.
TEST(RenderProxyAdapter, ClearingWaitsForACallInFlightOnAnotherThread) {
  std::promise<void> release;
  auto host = std::make_unique<HeldViewProxy>(release.get_future().share());
  std::future<void> entered = host->entered.get_future();
  KelvoRenderProxyImpl adapter;
  adapter.setViewProxy(host.get());

  std::thread engine([&adapter] { adapter.snapshotPdfPage("doc1", "/tmp/p.png", 0); });
  entered.wait();
  int runningWhenCleared = -1;
  std::thread hostThread([&] {
    adapter.setViewProxy(nullptr);
    runningWhenCleared = host->running.load();
    host.reset();
  });
  release.set_value();
  engine.join();
  hostThread.join();
  EXPECT_EQ(runningWhenCleared, 0);
}

// A host may clear (or replace) its proxy from inside a call to it: that call is on the clearing
// thread and is not waited for; later calls are dropped.
class SelfClearingViewProxy : public RecordingViewProxy {
 public:
  explicit SelfClearingViewProxy(KelvoRenderProxyImpl& adapter) : adapter_(adapter) {}
  void hidePdfView(const char* viewId) override {
    RecordingViewProxy::hidePdfView(viewId);
    adapter_.setViewProxy(nullptr);
  }

 private:
  KelvoRenderProxyImpl& adapter_;
};

TEST(RenderProxyAdapter, AHostMayClearItsProxyFromInsideACall) {
  KelvoRenderProxyImpl adapter;
  SelfClearingViewProxy host(adapter);
  adapter.setViewProxy(&host);
  adapter.hidePdfView("v1");
  adapter.showPdfView("v1");
  EXPECT_EQ(host.calls, std::vector<std::string>{"10:v1|"});
}

}  // namespace
