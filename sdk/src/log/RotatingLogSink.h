// A log sink that writes every line into a rotating stream.
//
// Lines go through the file's stdio buffer rather than one write(2) each. They reach the file:
//   - with a line of warning or above (which flushes itself and every line before it);
//   - when the buffer fills;
//   - at a rotation (the finished file is closed);
//   - on Flush() and when the sink is deleted (its file is closed).
// The file's bytes and their order are the same as with a flush after every line; only the moment
// they reach the disk differs. A process that ends without running its destructors (a crash,
// _exit) loses at most the buffered info and debug lines.
//
// WriteLine is called under the engine's log mutex, one line at a time; Flush may come from any
// thread. The sink's own mutex guards the stream: it is taken inside the log mutex and never the
// other way round, and nothing is called out while it is held (the sink never logs).
#pragma once

#include "FileRotatingStream.h"
#include "foundation/LogSink.h"

#include <memory>
#include <mutex>

namespace kelvo {

class RotatingLogSink : public LogSink {
public:
    // Lines of this severity and above are flushed to the file at once.
    static constexpr LoggingSeverity kFlushSeverity = LS_WARNING;

    explicit RotatingLogSink(std::unique_ptr<FileRotatingStream> stream);
    ~RotatingLogSink() override;

    // A text written directly, with no severity to judge it by: written and flushed.
    void WriteText(const std::string& text) override;
    void WriteLine(const std::string& text, LoggingSeverity severity, const char* tag) override;
    // Opens the stream for writing (which deletes the files of an earlier run).
    virtual bool Init();
    // Hands every buffered line to the file.
    void Flush();

protected:
    FileRotatingStream& stream() { return *stream_; }

private:
    // Writes the whole text into the stream; the caller holds mutex_.
    void Append(const std::string& text);

    std::mutex mutex_;
    std::unique_ptr<FileRotatingStream> stream_;
};

}  // namespace kelvo
