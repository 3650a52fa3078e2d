// Notification latency of a whiteboard session: a producer thread (standing in for the engine's
// work thread) reports a page count through the session's sink, and the host's callback notes
// when it runs on the notification thread. Each notification is sent once the previous one has
// arrived, so every one meets an idle loop; p50 and p99 over 100,000 are reported next to the
// floor, one EventLoop::async hand-off of an equal closure to an idle loop's thread, measured the
// same way in the same run. A second benchmark times how long onWndCreated keeps the producing
// thread waiting with an empty host callback.
#include "session/KelvoLoopThread.h"
#include "session/KelvoSessionWhiteboard.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNotifications = 100000;

int64_t nanosSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// The whiteboard session as its kind delivers page counts and window creation to the host.
class DeliveringWhiteboard final : public kelvo::KelvoSessionWhiteboard {
 public:
  DeliveringWhiteboard() : kelvo::KelvoSessionWhiteboard("bench", 1280, 720) { init(0, nullptr); }
  void onPageNumUpdated(uint32_t current, uint32_t total) override {
    delivery().deliver([current, total](kelvo::IKelvoWhiteboardCallback& host) { host.onPageNumUpdated(current, total); });
  }
  void onWndCreated(void* window, void* view) override {
    delivery().deliverWaiting([window, view](kelvo::IKelvoWhiteboardCallback& host) { host.onWndCreated(window, view); });
  }
};

// Notes the arrival of each numbered notification.
class ArrivalHost final : public kelvo::IKelvoWhiteboardCallback {
 public:
  void onPageNumUpdated(uint32_t index, uint32_t) override { arrive(index); }
  void arrive(uint32_t index) {
    latencies[index] = nanosSince(sent);
    arrived.store(index + 1, std::memory_order_release);
  }
  Clock::time_point sent;
  std::vector<int64_t> latencies = std::vector<int64_t>(kNotifications);
  std::atomic<uint32_t> arrived{0};
};

// Runs send(i) for each notification on a foreign thread, each once the previous one arrived.
void pingPong(ArrivalHost& host, const std::function<void(uint32_t)>& send) {
  host.arrived = 0;
  std::thread producer([&] {
    for (uint32_t i = 0; i < kNotifications; ++i) {
      host.sent = Clock::now();
      send(i);
      while (host.arrived.load(std::memory_order_acquire) != i + 1) {
        std::this_thread::yield();
      }
    }
  });
  producer.join();
}

double percentile(std::vector<int64_t> values, double fraction) {
  const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return static_cast<double>(values[at]);
}

void BM_NotificationLatencyAgainstAsyncFloor(benchmark::State& state) {
  for (auto _ : state) {
    ArrivalHost floorHost;
    kelvo::KelvoLoopThread idleLoop;
    idleLoop.start();
    pingPong(floorHost, [&](uint32_t i) {
      uint32_t total = 0;
      idleLoop.loop().async([&floorHost, i, total] { floorHost.onPageNumUpdated(i, total); });
    });
    idleLoop.stop();

    ArrivalHost sessionHost;
    DeliveringWhiteboard session;
    session.setCallback(&sessionHost);
    pingPong(sessionHost, [&](uint32_t i) { session.onPageNumUpdated(i, 0); });
    session.setCallback(nullptr);

    const double floorP50 = percentile(floorHost.latencies, 0.50);
    const double p50 = percentile(sessionHost.latencies, 0.50);
    state.counters["floor_p50_ns"] = floorP50;
    state.counters["floor_p99_ns"] = percentile(floorHost.latencies, 0.99);
    state.counters["p50_ns"] = p50;
    state.counters["p99_ns"] = percentile(sessionHost.latencies, 0.99);
    state.counters["p50_over_floor"] = p50 / floorP50;
  }
}
BENCHMARK(BM_NotificationLatencyAgainstAsyncFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

class EmptyHost final : public kelvo::IKelvoWhiteboardCallback {};

void BM_WndCreatedWait(benchmark::State& state) {
  EmptyHost host;
  DeliveringWhiteboard session;
  session.setCallback(&host);
  std::vector<int64_t> waits(kNotifications);
  for (auto _ : state) {
    std::thread producer([&] {
      for (int i = 0; i < kNotifications; ++i) {
        const Clock::time_point start = Clock::now();
        session.onWndCreated(nullptr, nullptr);
        waits[static_cast<size_t>(i)] = nanosSince(start);
      }
    });
    producer.join();
  }
  session.setCallback(nullptr);
  state.counters["p50_ns"] = percentile(waits, 0.50);
  state.counters["p99_ns"] = percentile(waits, 0.99);
}
BENCHMARK(BM_WndCreatedWait)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
