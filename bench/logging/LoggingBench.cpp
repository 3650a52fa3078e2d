// Cost of one log statement: disabled, enabled with the platform output (hilog stand-in and
// standard error, both sent to /dev/null here) plus 0, 1 or 2 sinks, and sinks alone.
#include "foundation/LogMessage.h"
#include "SilencedStderr.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

class CountingSink : public LogSink {
public:
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& text, LoggingSeverity, const char*) override { bytes += text.size(); }
    size_t bytes = 0;
};

void logLines(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        ORVANE_LOG(LS_INFO) << "[" << static_cast<const void*>(&i) << "] shape updated id=" << i++ << " x=" << 1.5f;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LogDisabled(benchmark::State& state) {
    LogMessage::LogToDebug(LS_NONE);
    logLines(state);
}
BENCHMARK(BM_LogDisabled);

// Platform output on, plus the given number of sinks.
void BM_LogEnabled(benchmark::State& state) {
    SilencedStderr silenced;
    CountingSink sinks[2];
    for (int s = 0; s < state.range(0); ++s) {
        LogMessage::AddLogToStream(&sinks[s], LS_VERBOSE);
    }
    LogMessage::LogToDebug(LS_INFO);
    logLines(state);
    LogMessage::LogToDebug(LS_NONE);
    for (int s = 0; s < state.range(0); ++s) {
        LogMessage::RemoveLogToStream(&sinks[s]);
    }
}
BENCHMARK(BM_LogEnabled)->ArgName("sinks")->Arg(0)->Arg(1)->Arg(2);

// Platform output off: only the sinks receive the line.
void BM_LogSinksOnly(benchmark::State& state) {
    CountingSink sinks[2];
    for (int s = 0; s < state.range(0); ++s) {
        LogMessage::AddLogToStream(&sinks[s], LS_VERBOSE);
    }
    logLines(state);
    for (int s = 0; s < state.range(0); ++s) {
        LogMessage::RemoveLogToStream(&sinks[s]);
    }
}
BENCHMARK(BM_LogSinksOnly)->ArgName("sinks")->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
