#include "foundation/LogMessage.h"

#include "hilog/log.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDefaultTag = "KELVO";
constexpr unsigned int kLogDomain = 0x1234;
// The platform log cuts longer lines, so lines of this size or more go out in numbered pieces.
constexpr size_t kMaxSingleLine = 963;
constexpr size_t kPieceSize = 964;

// Plain words read on every statement without the mutex; relaxed order is enough because each
// is an independent switch and a statement racing with a change may see either value.
std::atomic<bool> log_thread_{true};
std::atomic<bool> log_timestamp_{true};
std::atomic<bool> log_to_stderr_{true};
std::atomic<int> g_dbg_sev{LS_NONE};
std::atomic<int> g_min_sev{LS_NONE};

struct StreamEntry {
    LogSink* sink;
    LoggingSeverity severity;
};

// The sink list and its recursive mutex. Created on first use and never destroyed, so static
// destructors of other objects may still log during process exit.
struct LogState {
    std::recursive_mutex mutex;
    std::vector<StreamEntry> streams;
};

LogState& state() {
    static LogState* s = new LogState();
    return *s;
}

// Created at library load, so the first logging threads never race to make it.
[[maybe_unused]] const LogState& g_log_state_at_load = state();

// The kernel id of the calling thread, asked of the kernel once per thread: a system call on
// every line would cost more than building the rest of it. The thread that calls fork becomes a
// new thread of the child, so the child forgets the copy and asks again.
thread_local int t_thread_id = 0;

void forgetThreadIdInChild() {
    t_thread_id = 0;
}

[[maybe_unused]] const int g_thread_id_fork_handler = pthread_atfork(nullptr, nullptr, &forgetThreadIdInChild);

char severityLetter(int severity) {
    static const char kLetters[] = "VDIWEFN";
    return severity >= LS_VERBOSE && severity <= LS_NONE ? kLetters[severity] : '-';
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last != nullptr ? last + 1 : path;
}

std::string errorText(int error) {
    char buffer[256];
    // GNU strerror_r: returns a pointer to the text (in buffer or a static string).
    return strerror_r(error, buffer, sizeof(buffer));
}

}  // namespace

LogMessage::LogMessage(const char* file, int line, LoggingSeverity severity)
    : LogMessage(file, line, severity, kDefaultTag) {}

LogMessage::LogMessage(const char* file, int line, LoggingSeverity severity, const char* tag)
    : severity_(severity), tag_(tag) {
    Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, LoggingSeverity severity, LogErrorContext context, int error)
    : severity_(severity), tag_(kDefaultTag) {
    Init(file, line);
    if (context != ERRCTX_NONE) {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "%08x", static_cast<unsigned int>(error));
        extra_ = std::string("[0x") + hex + "]";
        if (context == ERRCTX_ERRNO) {
            extra_.append(" ").append(errorText(error));
        }
    }
}

void LogMessage::Init(const char* file, int line) {
    if (log_timestamp_.load(std::memory_order_relaxed)) {
        PrintTimeStamp();
    }
    if (log_thread_.load(std::memory_order_relaxed)) {
        print_stream_ << "[" << CurrentThreadId() << "]";
    }
    print_stream_ << "[" << severityLetter(severity_) << "]";
    if (file != nullptr) {
        print_stream_ << "(" << baseName(file) << ":" << line << "): ";
    }
}

LogMessage::~LogMessage() {
    FinishPrintStream();
    const std::string line = print_stream_.str();
    if (severity_ >= g_dbg_sev.load(std::memory_order_relaxed)) {
        OutputToDebug(line, severity_, tag_);
    }
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The sinks registered when the walk starts each get the line once, in registration order. A
    // sink may log, register or unregister (itself or another) from inside WriteLine: the walk
    // goes over a copy of the list, and before each call checks that the entry is still
    // registered (the n-th registration of a sink counts while the sink has n entries), so a
    // removed sink, which may be gone already, is never called and no other sink is skipped.
    const std::vector<StreamEntry> walk = s.streams;
    for (size_t i = 0; i < walk.size(); ++i) {
        const StreamEntry& entry = walk[i];
        if (entry.severity > severity_) continue;
        const auto registrations = [&entry](const std::vector<StreamEntry>& list, size_t end) {
            size_t n = 0;
            for (size_t j = 0; j < end; ++j) n += list[j].sink == entry.sink;
            return n;
        };
        if (registrations(s.streams, s.streams.size()) <= registrations(walk, i)) continue;
        entry.sink->WriteLine(line, severity_, tag_);
    }
}

void LogMessage::PrintTimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[64];
    std::strftime(date, sizeof(date), "%F %T.", &local);
    char ms[8];
    std::snprintf(ms, sizeof(ms), "%03d", static_cast<int>(millis));
    print_stream_ << "[" << date << ms << "]";
}

void LogMessage::FinishPrintStream() {
    if (!extra_.empty()) {
        print_stream_ << " : " << extra_;
    }
    print_stream_ << "\n";
}

bool LogMessage::Loggable(LoggingSeverity severity) {
    return severity >= g_min_sev.load(std::memory_order_relaxed);
}

void LogMessage::LogToDebug(LoggingSeverity severity) {
    g_dbg_sev.store(severity, std::memory_order_relaxed);
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    UpdateMinLogSeverity();
}

LoggingSeverity LogMessage::GetLogToDebug() {
    return static_cast<LoggingSeverity>(g_dbg_sev.load(std::memory_order_relaxed));
}

LoggingSeverity LogMessage::GetLogToStream(LogSink* sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    int lowest = LS_NONE;
    for (const StreamEntry& entry : s.streams) {
        if ((sink == nullptr || entry.sink == sink) && entry.severity < lowest) {
            lowest = entry.severity;
        }
    }
    return static_cast<LoggingSeverity>(lowest);
}

void LogMessage::AddLogToStream(LogSink* sink, LoggingSeverity severity) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.streams.push_back({sink, severity});
    UpdateMinLogSeverity();
}

void LogMessage::RemoveLogToStream(LogSink* sink) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (auto it = s.streams.begin(); it != s.streams.end(); ++it) {
        if (it->sink == sink) {
            s.streams.erase(it);
            break;
        }
    }
    UpdateMinLogSeverity();
}

void LogMessage::LogThreads(bool on) {
    log_thread_.store(on, std::memory_order_relaxed);
}

void LogMessage::LogTimestamps(bool on) {
    log_timestamp_.store(on, std::memory_order_relaxed);
}

void LogMessage::ConfigureLogging(const char* text) {
    static const std::pair<const char*, LoggingSeverity> kLevels[] = {
        {"verbose", LS_VERBOSE}, {"debug", LS_DEBUG}, {"info", LS_INFO},  {"warning", LS_WARNING},
        {"error", LS_ERROR},     {"fatal", LS_FATAL}, {"none", LS_NONE},
    };
    LoggingSeverity current = LS_INFO;
    LoggingSeverity threshold = GetLogToDebug();
    std::istringstream words(text != nullptr ? text : "");
    std::string word;
    while (std::getline(words, word, ' ')) {
        if (word == "tstamp") {
            LogTimestamps(true);
        } else if (word == "thread") {
            LogThreads(true);
        } else if (word == "loglevel") {
            threshold = current;
        } else {
            for (const auto& [name, level] : kLevels) {
                if (word == name) {
                    current = level;
                }
            }
        }
    }
    LogToDebug(threshold);
}

void LogMessage::UpdateMinLogSeverity() {
    int lowest = g_dbg_sev.load(std::memory_order_relaxed);
    for (const StreamEntry& entry : state().streams) {
        if (entry.severity < lowest) {
            lowest = entry.severity;
        }
    }
    g_min_sev.store(lowest, std::memory_order_relaxed);
}

void LogMessage::OutputToDebug(const std::string& text, LoggingSeverity severity, const char* tag) {
    const size_t n = text.size();
    if (n <= kMaxSingleLine) {
        OH_LOG_Print(LOG_APP, LOG_INFO, kLogDomain, tag, "%{public}.*s", static_cast<int>(n), text.data());
    } else {
        const size_t count = (n + kPieceSize - 1) / kPieceSize;
        for (size_t i = 0; i < count; ++i) {
            const size_t offset = i * kPieceSize;
            const size_t length = std::min(kPieceSize, n - offset);
            OH_LOG_Print(LOG_APP, LOG_INFO, kLogDomain, tag, "[%{public}d/%{public}d] %{public}.*s",
                         static_cast<int>(i + 1), static_cast<int>(count), static_cast<int>(length),
                         text.data() + offset);
        }
    }
    if (log_to_stderr_.load(std::memory_order_relaxed)) {
        std::fwrite(text.data(), 1, n, stderr);
        std::fflush(stderr);
    }
}

int LogMessage::CurrentThreadId() {
    if (t_thread_id == 0) {
        t_thread_id = static_cast<int>(::syscall(SYS_gettid));
    }
    return t_thread_id;
}
