// A log sink that writes every line into a rotating stream and flushes it, so nothing is lost
// when the process ends abruptly. Called under the engine's log mutex, one line at a time.
#pragma once

#include "FileRotatingStream.h"
#include "foundation/LogSink.h"

#include <memory>

namespace kelvo {

class RotatingLogSink : public LogSink {
public:
    explicit RotatingLogSink(std::unique_ptr<FileRotatingStream> stream);
    ~RotatingLogSink() override;

    void WriteText(const std::string& text) override;
    void WriteLine(const std::string& text, LoggingSeverity severity, const char* tag) override;
    // Opens the stream for writing (which deletes the files of an earlier run).
    virtual bool Init();

protected:
    FileRotatingStream& stream() { return *stream_; }

private:
    std::unique_ptr<FileRotatingStream> stream_;
};

}  // namespace kelvo
