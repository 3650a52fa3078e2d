// WriteAll over a stream that takes a few bytes at a time, fails, or stops taking bytes.
#include "log/ByteStream.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

// Takes at most `chunk` bytes per call; after `budget` calls it answers `after` with 0 bytes.
// A writer that is still calling after 10000 calls is stopped with an error.
class ScriptedStream : public ByteStream {
public:
    ScriptedStream(size_t chunk, int budget, StreamResult after) : chunk_(chunk), budget_(budget), after_(after) {}

    StreamState State() const override { return SS_OPEN; }
    StreamResult Read(void*, size_t, size_t*, int*) override { return SR_EOS; }
    StreamResult Write(const void* data, size_t length, size_t* written, int* error) override {
        ++calls;
        if (calls > 10000) {
            return SR_ERROR;  // ends a loop that would otherwise spin for ever
        }
        if (calls > budget_) {
            *written = 0;
            if (after_ == SR_ERROR && error != nullptr) *error = 28;
            return after_;
        }
        const size_t n = std::min(length, chunk_);
        taken.append(static_cast<const char*>(data), n);
        *written = n;
        return SR_SUCCESS;
    }
    void Close() override {}

    std::string taken;
    int calls = 0;

private:
    size_t chunk_;
    int budget_;
    StreamResult after_;
};

struct WriteAllCase {
    const char* label;
    size_t chunk;
    int budget;
    StreamResult after;
    StreamResult expected;
    size_t expectedWritten;
    int expectedCalls;
};

TEST(ByteStreamTest, WriteAllRepeatsUntilDoneAndStopsAtFailureOrNoProgress) {
    const std::string text = "0123456789abcdefghij";  // 20 bytes
    const WriteAllCase cases[] = {
        {"whole in pieces", 3, 100, SR_SUCCESS, SR_SUCCESS, 20, 7},
        {"error after two", 3, 2, SR_ERROR, SR_ERROR, 6, 3},
        {"end of stream after one", 3, 1, SR_EOS, SR_EOS, 3, 2},
        // A stream that keeps answering success without taking a byte must not hold the writer.
        {"no progress after two", 3, 2, SR_SUCCESS, SR_ERROR, 6, 3},
        {"no progress at once", 3, 0, SR_SUCCESS, SR_ERROR, 0, 1},
    };
    for (const WriteAllCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedStream stream(c.chunk, c.budget, c.after);
        size_t written = 99;
        int error = 0;
        EXPECT_EQ(stream.WriteAll(text.data(), text.size(), &written, &error), c.expected);
        EXPECT_EQ(written, c.expectedWritten);
        EXPECT_EQ(stream.taken, text.substr(0, c.expectedWritten));
        EXPECT_EQ(stream.calls, c.expectedCalls);
    }
}

}  // namespace
}  // namespace kelvo
