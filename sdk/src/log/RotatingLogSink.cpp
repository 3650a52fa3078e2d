/*
 * Passes each log line to an owned FileRotatingStream. Init opens the stream, and each write made
 * while it is open goes through WriteAll and then Flush. A write before Init, or one that stops
 * short, is reported on stderr.
 */
#include "RotatingLogSink.h"

#include <cstdio>

namespace kelvo {

RotatingLogSink::RotatingLogSink(std::unique_ptr<FileRotatingStream> stream) : stream_(std::move(stream)) {}

RotatingLogSink::~RotatingLogSink() = default;

bool RotatingLogSink::Init() {
    return stream_->Open();
}

void RotatingLogSink::WriteText(const std::string& text) {
    if (stream_->State() != SS_OPEN) {
        std::fprintf(stderr, "Init() must be called before adding this sink.\n");
        return;
    }
    size_t written = 0;
    if (stream_->WriteAll(text.data(), text.size(), &written, nullptr) != SR_SUCCESS) {
        std::fprintf(stderr, "Dropped the rest of a log line: %zu of %zu bytes written\n", written, text.size());
    }
    stream_->Flush();
}

// Severity and tag are ignored; the text is written as given.
void RotatingLogSink::WriteLine(const std::string& text, LoggingSeverity, const char*) {
    WriteText(text);
}

}  // namespace kelvo
