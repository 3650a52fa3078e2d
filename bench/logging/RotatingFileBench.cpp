// Lines per second into the SDK's rotating log files (200-byte lines, default 10 MiB budget),
// beside the floor: the same lines written with fwrite + fflush to one file. Also the pause of
// the lines that rotate the files (p99 and max of every line's time), and one enabled info line
// with and without the file sink.
#include "SilencedStderr.h"
#include "foundation/LogMessage.h"
#include "log/KelvoLogManager.h"
#include "log/SessionFileRotatingLogSink.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr size_t kLineBytes = 200;

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

std::string Line() {
    return std::string(kLineBytes - 1, 'l') + "\n";
}

void BM_FloorFwriteFflush(benchmark::State& state) {
    BenchDir dir;
    FILE* file = std::fopen((dir.dir() + "/floor.log").c_str(), "w");
    const std::string line = Line();
    size_t written = 0;
    for (auto _ : state) {
        // One file for ever would outgrow the disk in a long run; start it again at the same size
        // as the rotating files' budget, which costs one truncate per 10 MiB like a rotation.
        if (written >= kelvo::KelvoLogManager::kDefaultMaxLogSize) {
            file = std::freopen(nullptr, "w", file);
            written = 0;
        }
        std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);
        written += line.size();
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLineBytes));
}
BENCHMARK(BM_FloorFwriteFflush);

void BM_RotatingSink(benchmark::State& state) {
    BenchDir dir;
    kelvo::SessionFileRotatingLogSink sink(dir.dir(), "kelvo", kelvo::KelvoLogManager::kDefaultMaxLogSize);
    sink.Init();
    const std::string line = Line();
    for (auto _ : state) {
        sink.WriteLine(line, LS_INFO, "KELVO");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLineBytes));
}
BENCHMARK(BM_RotatingSink);

// Every line timed on its own; the rotating lines are the slow tail.
void BM_RotationPause(benchmark::State& state) {
    BenchDir dir;
    kelvo::SessionFileRotatingLogSink sink(dir.dir(), "kelvo", kelvo::KelvoLogManager::kDefaultMaxLogSize);
    sink.Init();
    const std::string line = Line();
    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        sink.WriteLine(line, LS_INFO, "KELVO");
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
    }
    state.SetItemsProcessed(state.iterations());
}
// Enough lines for several rotations of the 1 MiB files.
BENCHMARK(BM_RotationPause)->Iterations(200000);

// One enabled info line: platform output (silenced) only, or also the file sink.
void BM_InfoLine(benchmark::State& state) {
    SilencedStderr silenced;
    BenchDir dir;
    kelvo::SessionFileRotatingLogSink sink(dir.dir(), "kelvo", kelvo::KelvoLogManager::kDefaultMaxLogSize);
    const bool withSink = state.range(0) != 0;
    if (withSink) {
        sink.Init();
        LogMessage::AddLogToStream(&sink, LS_INFO);
    }
    LogMessage::LogToDebug(LS_INFO);
    int i = 0;
    for (auto _ : state) {
        if (LogMessage::Loggable(LS_INFO)) {
            LogMessage(__FILE__, __LINE__, LS_INFO).stream() << "[0x1234] shape updated id=" << i++;
        }
    }
    LogMessage::LogToDebug(LS_NONE);
    if (withSink) {
        LogMessage::RemoveLogToStream(&sink);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InfoLine)->ArgName("file_sink")->Arg(0)->Arg(1);

}  // namespace
