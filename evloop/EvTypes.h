// Types shared by every part of the event-loop library: result codes, event bits, backend kinds
// and the callable types for tasks and descriptor callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace evloop {

// Result codes of the whole library.
constexpr int kEvOk = 0;
constexpr int kEvSysError = -1;      // a system call of the backend failed
constexpr int kEvInvalidState = -7;  // above all: the loop is stopped
constexpr int kEvInvalidArg = -8;    // foreign or dead token, bad descriptor

// Readiness bits of a registered descriptor.
constexpr uint32_t kEventRead = 1;
constexpr uint32_t kEventWrite = 2;
constexpr uint32_t kEventError = 4;

// Which poll backend a loop waits in. Any value other than kVPoll and kSelectPoll gives epoll.
enum class PollType : int {
    kDefault = 0,
    kVPoll = 1,
    kEPoll = 2,
    kSelectPoll = 4,
};

// What a loop observer is told. The loop only reports that it has finished.
enum class LoopActivity : int {
    kLoopExit = 0,
};

// Callback of a registered descriptor: ready event bits, data pointer and length (the backends
// pass null and 0).
using IOCallback = std::function<void(uint32_t events, void* data, size_t len)>;

// A unit of work run on the loop thread.
using Task = std::function<void()>;

}  // namespace evloop
