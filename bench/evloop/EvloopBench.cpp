// evloop compared with libuv, libevent and asio: cross-thread post throughput from 1 and from 4
// producer threads, sync round-trip latency, schedule+cancel of 100k timers and the wake-ups of an
// idle loop with a repeating timer. Prints every figure (the median of the runs; with
// --benchmark_repetitions, the median of the repetitions' figures) and the ratio
// evloop/best-of-the-others at the end (lower is better for all).
//
// Like with like: every library is handed the same task type (std::function<void()>, which is
// evloop's Task), runs it on one loop thread, and is woken by a post only when no wake-up is
// pending already (evloop: the post that finds the loop gone to sleep; libuv: uv_async_send;
// libevent: event_active of an already active event does nothing; asio: the scheduler interrupts
// its reactor once).
#include <event2/event.h>
#include <event2/thread.h>
#include <sys/resource.h>
#include <uv.h>

#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "evloop/EventLoop.h"
#include "evloop/Timer.h"
#include "evloop/Trace.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each post figure covers this many tasks in all, so with 4 producers every thread posts kPosts /
// 4 = 250000 of them.
constexpr int kPosts = 1000000;
constexpr int kRoundTrips = 20000;
constexpr int kTimers = 100000;
// With a 1000 ms period over a 3000 ms run, the repeating timer is due three times, so any wake-up
// count above that comes from the loop itself.
constexpr int kRepeatPeriodMs = 1000;
constexpr int kIdleRunMs = 3000;

// printSummary prints the columns in this order and picks the best value among every entry except
// "evloop", which it finds by name.
const char* const kLibs[] = {"evloop", "libuv", "libevent", "asio"};

struct Figure {
    const char* key;
    const char* title;
    const char* unit;
};
// The summary prints rows in this order; each key must equal the figure name given to record, or
// printSummary skips the row.
const Figure kFigures[] = {
    {"post1", "post 1M no-op tasks, 1 producer thread", "ms"},
    {"post4", "post 1M no-op tasks, 4 producer threads", "ms"},
    {"sync", "sync round trip", "us"},
    {"timers", "schedule+cancel 100k timers", "ms"},
    {"wakeups", "idle wake-ups, 1000 ms repeating timer over 3 s", "count"},
};

// figure -> library -> one value per run of the benchmark (--benchmark_repetitions runs it again)
std::map<std::string, std::map<std::string, std::vector<double>>> g_results;

// Post, sync and timer benches call this once per run, after their iterations; the wake-up benches
// call it once per iteration and run one. Every vector in g_results therefore holds at least one
// value.
void record(const std::string& figure, const std::string& lib, double value) { g_results[figure][lib].push_back(value); }

// Takes a copy because it sorts: {3, 1, 2} gives values[1] = 2, and {4, 1, 3, 2} gives (2 + 3) / 2
// = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// RUSAGE_THREAD counts only the calling thread, and each time it blocks and is woken again adds
// one voluntary switch. The difference over one loop run therefore counts that loop's sleeps.
long voluntarySwitches() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Waits for one task to have run, the same way for every library.
struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    // The wait predicate covers a set() that runs before wait() and also spurious wake-ups; wait()
    // clears done so the same Done can serve again.
    bool done = false;
    void set() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        cv.notify_one();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return done; });
        done = false;
    }
};

// ---- loops running on their own thread, with a cross-thread post ----

class EvloopRunner {
public:
    // The promise holds the constructor until init() has run on the loop thread, so no post
    // reaches a loop that is not initialised; ready lives on this stack and is used only before
    // that wait returns.
    EvloopRunner() {
        std::promise<void> ready;
        thread_ = std::thread([this, &ready] {
            loop_.init();
            ready.set_value();
            loop_.loop(UINT32_MAX);
        });
        ready.get_future().wait();
    }
    ~EvloopRunner() {
        // stop() is called from this thread and join() then waits for loop() to return.
        loop_.stop();
        thread_.join();
    }
    void post(std::function<void()> f) { loop_.post(std::move(f)); }
    // Uses evloop's own sync with an empty task, where the other runners post a Done and wait on
    // it.
    void sync() { loop_.sync([] {}); }

private:
    evloop::EventLoop loop_;
    std::thread thread_;
};

// libuv has no cross-thread post: the usual form is a locked queue drained by a uv_async_t.
class UvRunner {
public:
    // The async handle is set up before the thread starts. Being active, it keeps uv_run in
    // UV_RUN_DEFAULT from returning while the queue is empty.
    UvRunner() {
        uv_loop_init(&loop_);
        uv_async_init(&loop_, &async_, &UvRunner::onAsync);
        async_.data = this;
        thread_ = std::thread([this] { uv_run(&loop_, UV_RUN_DEFAULT); });
    }
    ~UvRunner() {
        // uv_close must run on the loop thread, so it goes through the queue. Once the async
        // handle closes, the loop has no active handles, uv_run returns and join() finishes, and
        // only then may uv_loop_close run.
        post([this] { uv_close(reinterpret_cast<uv_handle_t*>(&async_), nullptr); });
        thread_.join();
        uv_loop_close(&loop_);
    }
    void post(std::function<void()> f) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(f));
        }
        // uv_async_send may fold several sends into one onAsync call, which is why onAsync drains
        // the whole queue and not one task.
        uv_async_send(&async_);
    }
    void sync() {
        Done done;
        post([&done] { done.set(); });
        done.wait();
    }

private:
    static void onAsync(uv_async_t* handle) {
        auto* self = static_cast<UvRunner*>(handle->data);
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            // The swap takes every queued task in O(1) while holding the lock; producers then fill
            // a fresh queue.
            batch.swap(self->queue_);
        }
        // Tasks run without the lock, so a task that posts again neither deadlocks nor blocks the
        // producers; what it posts goes to the next wake-up.
        for (auto& f : batch) f();
    }
    uv_loop_t loop_;
    uv_async_t async_;
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::thread thread_;
};

// libevent: the same locked queue, drained by a user event activated from the posting thread.
class EventRunner {
public:
    EventRunner() {
        // A function-local static makes evthread_use_pthreads run once per process, before the
        // first event_base_new. libevent needs this so that event_active may be called from the
        // producer threads.
        static bool threads = (evthread_use_pthreads(), true);
        (void)threads;
        base_ = event_base_new();
        // With fd -1 the event never fires from I/O, only through event_active. EV_PERSIST keeps
        // it added after each callback, so event_base_dispatch keeps running while the queue is
        // empty.
        wake_ = event_new(base_, -1, EV_PERSIST | EV_READ, &EventRunner::onWake, this);
        event_add(wake_, nullptr);
        thread_ = std::thread([this] { event_base_dispatch(base_); });
    }
    ~EventRunner() {
        // Called from this thread to end event_base_dispatch; the event and base are freed only
        // after the loop thread has joined.
        event_base_loopbreak(base_);
        thread_.join();
        event_free(wake_);
        event_base_free(base_);
    }
    void post(std::function<void()> f) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(f));
        }
        event_active(wake_, EV_READ, 0);
    }
    void sync() {
        Done done;
        post([&done] { done.set(); });
        done.wait();
    }

private:
    static void onWake(evutil_socket_t, short, void* arg) {
        auto* self = static_cast<EventRunner*>(arg);
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            batch.swap(self->queue_);
        }
        for (auto& f : batch) f();
    }
    event_base* base_;
    event* wake_;
    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
    std::thread thread_;
};

class AsioRunner {
public:
    // The work guard keeps ctx_.run() from returning whenever no handler is queued.
    AsioRunner() : guard_(asio::make_work_guard(ctx_)) {
        thread_ = std::thread([this] { ctx_.run(); });
    }
    ~AsioRunner() {
        // Dropping the guard lets run() finish, and stop() ends it even if handlers are still
        // queued.
        guard_.reset();
        ctx_.stop();
        thread_.join();
    }
    void post(std::function<void()> f) { asio::post(ctx_, std::move(f)); }
    void sync() {
        Done done;
        post([&done] { done.set(); });
        done.wait();
    }

private:
    asio::io_context ctx_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;
};

// kPosts tasks in all, split over `producers` threads that start together; the time runs from
// their start until the loop has run every task (a sync queued after the last post).
template <typename Runner>
void benchPost(benchmark::State& state, const char* lib, int producers) {
    std::vector<double> times;
    for (auto _ : state) {
        // A fresh runner per iteration; its construction, its thread start and its destructor all
        // fall outside the timed span.
        Runner runner;
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            // Each producer counts itself ready, then spins until go, so thread creation stays
            // outside the timing and all producers start together.
            threads.emplace_back([&runner, &ready, &go, producers] {
                ++ready;
                while (!go.load()) std::this_thread::yield();
                // One std::function is copied into every post, as a caller that keeps its task
                // would do.
                std::function<void()> task = [] {};
                for (int i = 0; i < kPosts / producers; ++i) runner.post(task);
            });
        }
        while (ready.load() < producers) std::this_thread::yield();
        // The clock starts only after every producer is waiting on go.
        auto start = Clock::now();
        go.store(true);
        for (auto& t : threads) t.join();
        // The sync goes in after every producer has joined, and returns once the loop has reached
        // it behind all the posted tasks.
        runner.sync();
        double ms = msSince(start);
        // With UseManualTime this value, in seconds, is the time the framework reports.
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    double mid = median(times);
    // The median is in ms, so 50 ms gives 1000000 / 50 / 1000 = 20 Mtasks/s.
    state.counters["Mtasks/s"] = kPosts / mid / 1000.0;
    record(producers == 1 ? "post1" : "post4", lib, mid);
}

template <typename Runner>
void benchSync(benchmark::State& state, const char* lib) {
    std::vector<double> times;
    for (auto _ : state) {
        Runner runner;
        // One untimed round trip first, so the loop thread is running before the clock starts.
        runner.sync();
        auto start = Clock::now();
        for (int i = 0; i < kRoundTrips; ++i) runner.sync();
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    // Median ms over kRoundTrips: 100 ms gives 100 * 1000 / 20000 = 5 us per round trip.
    double us = median(times) * 1000.0 / kRoundTrips;
    state.counters["us/round-trip"] = us;
    record("sync", lib, us);
}

// ---- timers: schedule and cancel on the loop's own thread, loop not running ----

std::vector<uint32_t> timerDelays() {
    // A fixed seed gives every library the same delays in every run.
    std::mt19937 rng(12345);
    std::vector<uint32_t> delays(kTimers);
    // rng() % 60000 is 0 to 59999, so delays run from 1 to 60000 ms and none is 0.
    for (auto& d : delays) d = 1 + rng() % 60000;  // spread over the wheel's levels 0 to 1
    return delays;
}

void benchTimersEvloop(benchmark::State& state) {
    auto delays = timerDelays();
    std::vector<double> times;
    for (auto _ : state) {
        evloop::EventLoop loop;
        loop.init();
        // reserve keeps emplace_back from reallocating, so every Timer stays where it was built;
        // building them all happens before the clock starts.
        std::vector<evloop::Timer> timers;
        timers.reserve(kTimers);
        for (int i = 0; i < kTimers; ++i) timers.emplace_back(&loop);
        auto start = Clock::now();
        for (int i = 0; i < kTimers; ++i) timers[i].schedule(delays[i], evloop::Timer::kOneShot, [] {});
        for (int i = 0; i < kTimers; ++i) timers[i].cancel();
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    record("timers", "evloop", median(times));
}

void benchTimersUv(benchmark::State& state) {
    auto delays = timerDelays();
    std::vector<double> times;
    for (auto _ : state) {
        uv_loop_t loop;
        uv_loop_init(&loop);
        // Handles are built and initialised before the clock, as for evloop.
        std::vector<uv_timer_t> timers(kTimers);
        for (auto& t : timers) uv_timer_init(&loop, &t);
        auto start = Clock::now();
        for (int i = 0; i < kTimers; ++i) uv_timer_start(&timers[i], [](uv_timer_t*) {}, delays[i], 0);
        for (int i = 0; i < kTimers; ++i) uv_timer_stop(&timers[i]);
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        // Closed handles are released only by a uv_run pass, and uv_loop_close fails while handles
        // remain, so the close, run and loop_close must come in this order.
        for (auto& t : timers) uv_close(reinterpret_cast<uv_handle_t*>(&t), nullptr);
        uv_run(&loop, UV_RUN_DEFAULT);
        uv_loop_close(&loop);
    }
    record("timers", "libuv", median(times));
}

void benchTimersEvent(benchmark::State& state) {
    auto delays = timerDelays();
    std::vector<double> times;
    for (auto _ : state) {
        event_base* base = event_base_new();
        std::vector<event*> timers(kTimers);
        for (auto& t : timers) t = evtimer_new(base, [](evutil_socket_t, short, void*) {}, nullptr);
        auto start = Clock::now();
        for (int i = 0; i < kTimers; ++i) {
            // Splits milliseconds into seconds and microseconds: 1500 ms gives {1, 500000}.
            timeval tv{static_cast<time_t>(delays[i] / 1000), static_cast<suseconds_t>((delays[i] % 1000) * 1000)};
            evtimer_add(timers[i], &tv);
        }
        for (int i = 0; i < kTimers; ++i) evtimer_del(timers[i]);
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        for (auto* t : timers) event_free(t);
        event_base_free(base);
    }
    record("timers", "libevent", median(times));
}

void benchTimersAsio(benchmark::State& state) {
    auto delays = timerDelays();
    std::vector<double> times;
    for (auto _ : state) {
        asio::io_context ctx;
        std::vector<asio::steady_timer> timers;
        timers.reserve(kTimers);
        for (int i = 0; i < kTimers; ++i) timers.emplace_back(ctx);
        auto start = Clock::now();
        for (int i = 0; i < kTimers; ++i) {
            timers[i].expires_after(std::chrono::milliseconds(delays[i]));
            timers[i].async_wait([](const asio::error_code&) {});
        }
        for (int i = 0; i < kTimers; ++i) timers[i].cancel();
        ctx.run();  // cancelled waits complete with operation_aborted: part of asio's cancel
        double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
    }
    record("timers", "asio", median(times));
}

// ---- idle wake-ups: the loop runs on this thread with one repeating timer ----

void benchWakeEvloop(benchmark::State& state) {
    for (auto _ : state) {
        evloop::EventLoop loop;
        loop.init();
        // stopper ends the loop after kIdleRunMs; without it loop() would go on with the repeating
        // timer.
        evloop::Timer repeat(&loop);
        evloop::Timer stopper(&loop);
        repeat.schedule(kRepeatPeriodMs, evloop::Timer::kRepeating, [] {});
        stopper.schedule(kIdleRunMs, evloop::Timer::kOneShot, [&loop] { loop.stop(); });
        long before = voluntarySwitches();
        // The loop runs on this thread, so voluntarySwitches() measures the loop's own sleeps.
        loop.loop(UINT32_MAX);
        record("wakeups", "evloop", static_cast<double>(voluntarySwitches() - before));
    }
}

void benchWakeUv(benchmark::State& state) {
    for (auto _ : state) {
        uv_loop_t loop;
        uv_loop_init(&loop);
        uv_timer_t repeat;
        uv_timer_t stopper;
        uv_timer_init(&loop, &repeat);
        uv_timer_init(&loop, &stopper);
        uv_timer_start(&repeat, [](uv_timer_t*) {}, kRepeatPeriodMs, kRepeatPeriodMs);
        // With a repeat of 0 the stopper fires once; uv_stop makes uv_run return although repeat
        // is still active.
        uv_timer_start(&stopper, [](uv_timer_t* t) { uv_stop(t->loop); }, kIdleRunMs, 0);
        long before = voluntarySwitches();
        uv_run(&loop, UV_RUN_DEFAULT);
        record("wakeups", "libuv", static_cast<double>(voluntarySwitches() - before));
        // Both handles are closed after the measurement, and the second uv_run lets the closes
        // complete before uv_loop_close.
        uv_close(reinterpret_cast<uv_handle_t*>(&repeat), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&stopper), nullptr);
        uv_run(&loop, UV_RUN_DEFAULT);
        uv_loop_close(&loop);
    }
}

void benchWakeEvent(benchmark::State& state) {
    for (auto _ : state) {
        event_base* base = event_base_new();
        // fd -1 with EV_PERSIST and a timeout makes a timer that stays added after each firing,
        // with no I/O.
        event* repeat = event_new(base, -1, EV_PERSIST, [](evutil_socket_t, short, void*) {}, nullptr);
        timeval period{kRepeatPeriodMs / 1000, (kRepeatPeriodMs % 1000) * 1000};
        event_add(repeat, &period);
        timeval runFor{kIdleRunMs / 1000, (kIdleRunMs % 1000) * 1000};
        // Ends event_base_dispatch after runFor; the persisting repeat would keep it running
        // otherwise.
        event_base_loopexit(base, &runFor);
        long before = voluntarySwitches();
        event_base_dispatch(base);
        record("wakeups", "libevent", static_cast<double>(voluntarySwitches() - before));
        event_free(repeat);
        event_base_free(base);
    }
}

void benchWakeAsio(benchmark::State& state) {
    for (auto _ : state) {
        asio::io_context ctx;
        asio::steady_timer repeat(ctx);
        asio::steady_timer stopper(ctx);
        // ec is set when the wait is cancelled or aborted, and then the timer is not armed again.
        std::function<void(const asio::error_code&)> rearm = [&](const asio::error_code& ec) {
            if (ec) return;
            // The next expiry counts from the previous one, not from now, so lateness in one
            // callback does not shift the later ones.
            repeat.expires_at(repeat.expiry() + std::chrono::milliseconds(kRepeatPeriodMs));
            repeat.async_wait(rearm);
        };
        repeat.expires_after(std::chrono::milliseconds(kRepeatPeriodMs));
        repeat.async_wait(rearm);
        stopper.expires_after(std::chrono::milliseconds(kIdleRunMs));
        // ctx.stop() makes run() return although repeat still has a wait pending.
        stopper.async_wait([&ctx](const asio::error_code&) { ctx.stop(); });
        long before = voluntarySwitches();
        ctx.run();
        record("wakeups", "asio", static_cast<double>(voluntarySwitches() - before));
    }
}

template <typename Runner>
void registerPost(const char* lib, int producers) {
    // Builds names such as "post1M/libuv/4producers".
    std::string name = "post1M/";
    name += lib;
    name += "/";
    name += std::to_string(producers);
    name += "producers";
    // UseManualTime makes each iteration's SetIterationTime the reported time, and 5 iterations
    // give benchPost five values for its median.
    benchmark::RegisterBenchmark(name.c_str(), [lib, producers](benchmark::State& s) { benchPost<Runner>(s, lib, producers); })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
}

void printSummary() {
    std::printf("\n%-50s %10s %10s %10s %10s   %s\n", "figure (lower is better)", "evloop", "libuv", "libevent", "asio",
                "evloop/best");
    for (const Figure& figure : kFigures) {
        auto found = g_results.find(figure.key);
        if (found == g_results.end()) continue;
        const auto& row = found->second;
        std::string title = std::string(figure.title) + " [" + figure.unit + "]";
        std::printf("%-50s", title.c_str());
        // -1 marks that no other library has a value yet.
        double best = -1;
        for (const char* lib : kLibs) {
            auto it = row.find(lib);
            if (it == row.end()) {
                std::printf(" %10s", "-");
                continue;
            }
            double value = median(it->second);
            std::printf(" %10.3f", value);
            if (std::string(lib) != "evloop" && (best < 0 || value < best)) best = value;
        }
        auto mine = row.find("evloop");
        // best > 0 also skips the ratio when the best value is 0, as a wake-up count could be,
        // avoiding a division by zero.
        if (mine != row.end() && best > 0) {
            // Lower is better on every row, so evloop at 40 against a best of 50 prints 0.80.
            std::printf("   %.2f\n", median(mine->second) / best);
        } else {
            std::printf("   -\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    evloop::setTraceLevel(evloop::kTraceWarn);  // keep the loops' info lines out of the figures
    // Benchmarks run in registration order: both producer counts for all four libraries, then
    // sync, timers and wake-ups.
    for (int producers : {1, 4}) {
        registerPost<EvloopRunner>("evloop", producers);
        registerPost<UvRunner>("libuv", producers);
        registerPost<EventRunner>("libevent", producers);
        registerPost<AsioRunner>("asio", producers);
    }

    benchmark::RegisterBenchmark("sync/evloop", [](benchmark::State& s) { benchSync<EvloopRunner>(s, "evloop"); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/libuv", [](benchmark::State& s) { benchSync<UvRunner>(s, "libuv"); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/libevent", [](benchmark::State& s) { benchSync<EventRunner>(s, "libevent"); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sync/asio", [](benchmark::State& s) { benchSync<AsioRunner>(s, "asio"); })->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark("timers100k/evloop", benchTimersEvloop)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timers100k/libuv", benchTimersUv)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timers100k/libevent", benchTimersEvent)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("timers100k/asio", benchTimersAsio)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

    // One iteration, since each one runs the loop for the full kIdleRunMs.
    benchmark::RegisterBenchmark("idleWakeups/evloop", benchWakeEvloop)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("idleWakeups/libuv", benchWakeUv)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("idleWakeups/libevent", benchWakeEvent)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("idleWakeups/asio", benchWakeAsio)->Iterations(1)->Unit(benchmark::kMillisecond);

    // Runs after registration so that command-line flags such as --benchmark_filter apply to
    // everything registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed after every run is done, from what record collected.
    printSummary();
    return 0;
}
