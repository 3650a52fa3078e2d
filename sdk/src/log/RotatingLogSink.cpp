#include "RotatingLogSink.h"

#include <cstdio>

namespace kelvo {

RotatingLogSink::RotatingLogSink(std::unique_ptr<FileRotatingStream> stream) : stream_(std::move(stream)) {}

RotatingLogSink::~RotatingLogSink() = default;

bool RotatingLogSink::Init() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stream_->Open();
}

void RotatingLogSink::WriteText(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Append(text);
    stream_->Flush();
}

void RotatingLogSink::WriteLine(const std::string& text, LoggingSeverity severity, const char*) {
    std::lock_guard<std::mutex> lock(mutex_);
    Append(text);
    if (severity >= kFlushSeverity) {
        stream_->Flush();
    }
}

void RotatingLogSink::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    stream_->Flush();
}

void RotatingLogSink::Append(const std::string& text) {
    if (stream_->State() != SS_OPEN) {
        std::fprintf(stderr, "Init() must be called before adding this sink.\n");
        return;
    }
    size_t written = 0;
    if (stream_->WriteAll(text.data(), text.size(), &written, nullptr) != SR_SUCCESS) {
        std::fprintf(stderr, "Dropped the rest of a log line: %zu of %zu bytes written\n", written, text.size());
    }
}

}  // namespace kelvo
