#pragma once
// A wait the process's exit runs before it destroys the statics that a teardown still running then
// may use. Exit runs the atexit functions and the destructors of statics in the reverse order of
// their registration, so the wait has to be registered after those statics were made.
//
// The library's own such statics are made by the owner's maker right before the first
// registration. Some are made by the platform's libraries on first use instead, at a time nobody
// chooses: the EGL display and what a render's first EGL set-up makes (the driver registers its
// own exit handler then). A wait registered before that would run after them. So arm(), called at
// every hand-off of a teardown, registers the wait once, and again only when such a first use came
// since the last registration (platformStaticsMade): a host that ends an engine after every meeting
// adds no exit-list entry per meeting.
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace orvane {

class ExitWait {
public:
    // wait runs at exit; makeStatics (may be null) makes the owner's statics before each
    // registration.
    ExitWait(void (*wait)(), void (*makeStatics)()) : wait_(wait), makeStatics_(makeStatics) {}
    ExitWait(const ExitWait&) = delete;
    ExitWait& operator=(const ExitWait&) = delete;

    // Registers the wait with atexit unless it is registered after every first use so far.
    // False when atexit refused it.
    bool arm();
    // How often the wait was registered in this process (tests).
    size_t registrations();

    // Called where a platform library first makes the statics above (the first EGL set-up of the
    // process); only the first call counts.
    static void platformStaticsMade();
    // Whether platformStaticsMade was called in this process (tests).
    static bool platformStaticsSeen();

private:
    void (*wait_)();
    void (*makeStatics_)();
    std::mutex mutex_;
    uint64_t registeredAt_ = 0;  // the first-use count at the last registration; 0: never
    size_t registrations_ = 0;
};

}  // namespace orvane
