/*
 * Exercises the poll backends one by one and through a running loop, along with the table-growth
 * rules of the list backends, their trace lines, and the event notifier. In each parameterised
 * backend test, SetUp builds a fresh backend with createIOPoll and initialises it. The test
 * registers descriptors with callbacks and calls wait, which delivers the ready bits to those
 * callbacks. Trace checks install a TraceCapture first, so the lines list holds only what the code
 * under test emits afterwards.
 */
#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "LoopTestSupport.h"
#include "evloop/EPoll.h"
#include "evloop/EventNotifier.h"
#include "evloop/IOPoll.h"
#include "evloop/SelectPoll.h"
#include "evloop/VPoll.h"

namespace evloop::test {
namespace {

// Owns both ends of a pipe. An end set to -1 is skipped on destruction, so a test that closes an
// end itself must store -1 there to avoid a second close.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        if (fds[0] >= 0) ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

// Runs once per PollType value. Every test starts from its own freshly created backend, and init
// must succeed before the body runs.
class BackendTest : public ::testing::TestWithParam<PollType> {
protected:
    void SetUp() override {
        poll = createIOPoll(GetParam());
        ASSERT_TRUE(poll->init());
    }
    std::unique_ptr<IOPoll> poll;
};

TEST_P(BackendTest, TypeAndTriggering) {
    // kDefault resolves to the epoll backend, and only that backend is edge triggered; the others
    // report level-triggered readiness.
    EXPECT_EQ(poll->getType(), GetParam() == PollType::kDefault ? PollType::kEPoll : GetParam());
    EXPECT_EQ(poll->isLevelTriggered(), poll->getType() != PollType::kEPoll);
    EXPECT_TRUE(poll->init());  // a second init succeeds at once
}

// An empty pipe's write end is writable at once, so the first wait reports only the write bit. The
// read end reports only after a byte has been written. Because the callbacks OR the bits into
// place, a repeated report still leaves the same value.
TEST_P(BackendTest, DeliversReadAndWriteReadiness) {
    Pipe p;
    uint32_t readBits = 0;
    uint32_t writeBits = 0;
    ASSERT_EQ(poll->registerFd(p.fds[0], kEventRead | kEventError, [&](uint32_t ev, void*, size_t) { readBits |= ev; }), kEvOk);
    ASSERT_EQ(poll->registerFd(p.fds[1], kEventWrite, [&](uint32_t ev, void*, size_t) { writeBits |= ev; }), kEvOk);
    ASSERT_EQ(poll->wait(1000), kEvOk);
    EXPECT_EQ(writeBits, kEventWrite);
    EXPECT_EQ(readBits, 0u);
    ASSERT_EQ(::write(p.fds[1], "x", 1), 1);
    ASSERT_EQ(poll->wait(1000), kEvOk);
    EXPECT_EQ(readBits, kEventRead);
    EXPECT_EQ(poll->unregisterFd(p.fds[0]), kEvOk);
    EXPECT_EQ(poll->unregisterFd(p.fds[1]), kEvOk);
}

TEST_P(BackendTest, BitsAreMaskedByRegisteredEvents) {
    Pipe p;
    int calls = 0;
    uint32_t bits = 0;
    // Events of 0 means no callback for this descriptor, even though the write end is writable.
    ASSERT_EQ(poll->registerFd(p.fds[1], 0, [&](uint32_t, void*, size_t) { ++calls; }), kEvOk);
    ASSERT_EQ(poll->registerFd(p.fds[0], kEventRead, [&](uint32_t ev, void*, size_t) { bits |= ev; }), kEvOk);
    ASSERT_EQ(::write(p.fds[1], "x", 1), 1);
    ::close(p.fds[1]);  // hang-up on the read end: never the error bit, it was not asked for
    p.fds[1] = -1;
    poll->wait(1000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bits & kEventError, 0u);
    // Data plus hang-up on the read end still yields only the read bit, because the reported bits
    // are masked by what was registered.
    EXPECT_EQ(bits, kEventRead);
}

TEST_P(BackendTest, UpdateChangesTheEvents) {
    Pipe p;
    uint32_t bits = 0;
    ASSERT_EQ(poll->registerFd(p.fds[1], kEventRead, [&](uint32_t ev, void*, size_t) { bits |= ev; }), kEvOk);
    // A timeout of 0 polls without blocking. The write end never becomes readable, so nothing is
    // reported until updateFd switches it to write.
    poll->wait(0);
    EXPECT_EQ(bits, 0u);
    ASSERT_EQ(poll->updateFd(p.fds[1], kEventWrite), kEvOk);
    poll->wait(1000);
    EXPECT_EQ(bits, kEventWrite);
}

// The callback removes its own registration while dispatch is running. The second, non-blocking
// wait proves that no further call arrives, even on level-triggered backends where the write end
// stays ready.
TEST_P(BackendTest, CallbackMayUnregisterItself) {
    Pipe p;
    int calls = 0;
    ASSERT_EQ(poll->registerFd(p.fds[1], kEventWrite, [&](uint32_t, void*, size_t) {
        ++calls;
        poll->unregisterFd(p.fds[1]);
    }),
              kEvOk);
    poll->wait(1000);
    poll->wait(0);
    EXPECT_EQ(calls, 1);
}

TEST_P(BackendTest, NotifyFromAnotherThreadEndsTheWait) {
    // The notify may land before or after wait starts; either way, the otherwise unbounded wait
    // must return.
    std::thread notifier([&] { poll->notify(); });
    EXPECT_EQ(poll->wait(UINT32_MAX), kEvOk);
    notifier.join();
}

TEST_P(BackendTest, UnregisterBeyondTableFailsWithTrace) {
    TraceCapture trace(kTraceInfo);
    // With N table entries, the highest valid index is N-1, so N is the first descriptor out of
    // range.
    int max = static_cast<int>(poll->pollItemCount()) - 1;
    EXPECT_EQ(poll->unregisterFd(max + 1), kEvInvalidArg);
    EXPECT_EQ(poll->unregisterFd(-1), kEvInvalidArg);
    std::string name = poll->getType() == PollType::kEPoll ? "EPoll" : (poll->getType() == PollType::kVPoll ? "VPoll" : "SelectPoll");
    auto& lines = TraceCapture::lines();
    // Only the lines from the first call are checked by position; the call with -1 appends more,
    // hence at least two. The info line comes before the warning.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(kTraceInfo, name + "::unregisterFd, fd=" + std::to_string(max + 1) + ", max_fd=" + std::to_string(max)));
    EXPECT_EQ(lines[1], std::make_pair(kTraceWarn, name + "::unregisterFd, failed, max_fd=" + std::to_string(max)));
}

TEST_P(BackendTest, NegativeDescriptorIsRefused) {
    // Refused before the callback is ever looked at, so a null callback is enough.
    EXPECT_EQ(poll->registerFd(-3, kEventRead, nullptr), kEvInvalidArg);
}

// kDefault runs as an instance of its own, alongside the three explicit backends.
INSTANTIATE_TEST_SUITE_P(AllBackends, BackendTest,
                         ::testing::Values(PollType::kDefault, PollType::kEPoll, PollType::kVPoll, PollType::kSelectPoll),
                         [](const auto& info) {
                             switch (info.param) {
                                 case PollType::kVPoll: return std::string("VPoll");
                                 case PollType::kSelectPoll: return std::string("SelectPoll");
                                 case PollType::kEPoll: return std::string("EPoll");
                                 default: return std::string("Default");
                             }
                         });

// Every backend delivers readiness through a running loop as well.
class LoopBackendTest : public ::testing::TestWithParam<PollType> {};

// Checks that each backend dispatches readiness through a loop running on its own thread.
TEST_P(LoopBackendTest, LoopDispatchesDescriptorAndWakesOnPost) {
    LoopThread runner(GetParam());
    ASSERT_TRUE(runner.initialised());
    // The descriptor is non-blocking, so the callback's read loop ends once the counter is drained
    // instead of blocking. Draining also stops a level-triggered backend from firing again.
    int fd = ::eventfd(0, EFD_NONBLOCK);
    Latch fired;
    ASSERT_EQ(runner.loop().registerFd(fd, kEventRead, [&](uint32_t ev, void*, size_t) {
        uint64_t v;
        while (::read(fd, &v, sizeof(v)) > 0) {
        }
        if (ev == kEventRead) fired.open();
    }),
              kEvOk);
    ASSERT_EQ(runner.loop().sync([] {}), kEvOk);  // registered by now
    uint64_t one = 1;
    ASSERT_EQ(::write(fd, &one, sizeof(one)), 8);
    // The Latch gives up after its default deadline instead of hanging the test.
    EXPECT_TRUE(fired.wait());
    EXPECT_EQ(runner.loop().unregisterFd(fd, true), kEvOk);
}

// kDefault is left out here. Instance names are the enum's integer values.
INSTANTIATE_TEST_SUITE_P(AllBackends, LoopBackendTest,
                         ::testing::Values(PollType::kEPoll, PollType::kVPoll, PollType::kSelectPoll),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

// The cases show that a table too small for the descriptor grows to whichever is larger: the old
// size plus 1024, or fd+1. For example, 0 entries and fd 30 give 1024, 0 and fd 5000 give 5001,
// 1024 and fd 1024 give 2048, and 1024 and fd 2048 give 2049. A descriptor that already fits
// leaves the size unchanged.
TEST(PollTableTest, GrowsInStepsOf1024OrToTheDescriptor) {
    struct Case {
        size_t before;
        int fd;
        size_t after;
    };
    for (const Case& c : {Case{0, 5000, 5001}, Case{0, 30, 1024}, Case{1024, 1024, 2048}, Case{1024, 2048, 2049}, Case{1024, 5, 1024}}) {
        VPoll poll;  // not initialised: the table holds only what the case registers
        // The argument is the highest descriptor to hold, so passing n-1 yields n entries.
        if (c.before > 0) poll.resizePollItems(static_cast<int>(c.before) - 1);
        ASSERT_EQ(poll.pollItemCount(), c.before);
        ASSERT_EQ(poll.registerFd(c.fd, kEventRead, nullptr), kEvOk);
        EXPECT_EQ(poll.pollItemCount(), c.after) << "fd " << c.fd << " from " << c.before;
    }
}

// Registering 1023 fits within the first growth step of 1024 entries. Removing a middle entry
// keeps the size, while removing the last one drops exactly that trailing entry.
TEST(PollTableTest, UnregisteringLastEntryShrinksTable) {
    for (PollType type : {PollType::kVPoll, PollType::kSelectPoll}) {
        auto poll = createIOPoll(type);
        ASSERT_EQ(poll->registerFd(3, kEventRead, nullptr), kEvOk);
        ASSERT_EQ(poll->registerFd(1023, kEventRead, nullptr), kEvOk);
        ASSERT_EQ(poll->pollItemCount(), 1024u);
        EXPECT_EQ(poll->unregisterFd(3), kEvOk);
        EXPECT_EQ(poll->pollItemCount(), 1024u);
        EXPECT_EQ(poll->unregisterFd(1023), kEvOk);
        EXPECT_EQ(poll->pollItemCount(), 1023u);
        // The list entry of 3 is gone: updating it now fails on the free entry.
        EXPECT_EQ(poll->updateFd(3, kEventWrite), kEvInvalidArg);
    }
}

// Three failure paths, each with its own trace: an empty table reports max_fd=-1, a free entry
// reports item_fd=-1, and a descriptor beyond the table reports max_fd=1023, because registering 4
// grew the table to 1024 entries.
TEST(PollTableTest, UpdateFailuresOfListBackends) {
    TraceCapture trace(kTraceWarn);
    for (PollType type : {PollType::kVPoll, PollType::kSelectPoll}) {
        auto poll = createIOPoll(type);
        std::string f = std::string(type == PollType::kVPoll ? "VPoll" : "SelectPoll") + "::updateFd, failed, fd=";
        // Cleared for each backend, so has() cannot match a line left over from the previous one.
        TraceCapture::lines().clear();
        EXPECT_EQ(poll->updateFd(4, kEventRead), kEvInvalidArg);  // empty table
        EXPECT_TRUE(TraceCapture::has(kTraceWarn, f + "4, max_fd=-1"));
        ASSERT_EQ(poll->registerFd(4, kEventRead, nullptr), kEvOk);
        EXPECT_EQ(poll->updateFd(5, kEventRead), kEvInvalidArg);  // free entry
        EXPECT_TRUE(TraceCapture::has(kTraceWarn, f + "5, item_fd=-1"));
        EXPECT_EQ(poll->updateFd(4000, kEventRead), kEvInvalidArg);
        EXPECT_TRUE(TraceCapture::has(kTraceWarn, f + "4000, max_fd=1023"));
        EXPECT_EQ(poll->updateFd(4, kEventWrite), kEvOk);
    }
}

TEST(PollTableTest, EPollUpdateOfUnknownDescriptorFails) {
    EPoll poll;
    ASSERT_TRUE(poll.init());
    // The epoll backend returns kEvSysError for an unknown descriptor of any value, where the list
    // backends return kEvInvalidArg.
    EXPECT_EQ(poll.updateFd(-1, kEventRead), kEvSysError);
    EXPECT_EQ(poll.updateFd(900, kEventRead), kEvSysError);
    EXPECT_EQ(poll.updateFd(100000, kEventRead), kEvSysError);
}

TEST(PollTableTest, EPollRegisterTraceLines) {
    TraceCapture trace(kTraceInfo);
    EPoll poll;
    ASSERT_TRUE(poll.init());
    Pipe p;
    ASSERT_EQ(poll.registerFd(p.fds[0], kEventRead, nullptr), kEvOk);
    uint32_t ev = 0x80000000u | 0x001u;  // EPOLLET | EPOLLIN
    EXPECT_TRUE(TraceCapture::has(kTraceInfo, "EPoll::registerFd, fd=" + std::to_string(p.fds[0]) + ", ev=" + std::to_string(ev)));
    EXPECT_EQ(poll.registerFd(100000, kEventRead, nullptr), kEvSysError);  // no such descriptor
    bool errorLine = false;
    for (const auto& line : TraceCapture::lines()) {
        // A prefix match, so whatever follows the event value on the error line does not matter.
        if (line.first == kTraceError && line.second.rfind("EPoll::registerFd error, fd=100000, ev=", 0) == 0) errorLine = true;
    }
    EXPECT_TRUE(errorLine);
}

TEST(PollTableTest, SelectPollRefusesDescriptorsBeyondItsSets) {
    SelectPoll poll;
    // Descriptors from FD_SETSIZE upward are refused without growing the table; FD_SETSIZE-1 is
    // the largest one accepted.
    EXPECT_EQ(poll.registerFd(FD_SETSIZE, kEventRead, nullptr), kEvInvalidArg);
    EXPECT_EQ(poll.registerFd(FD_SETSIZE + 4000, kEventRead, nullptr), kEvInvalidArg);
    EXPECT_EQ(poll.pollItemCount(), 0u);
    EXPECT_EQ(poll.registerFd(FD_SETSIZE - 1, kEventRead, nullptr), kEvOk);
}

TEST(PollTableTest, VPollRegisterTraceGivesNewIndex) {
    TraceCapture trace(kTraceInfo);
    VPoll poll;
    ASSERT_EQ(poll.registerFd(7, kEventRead, nullptr), kEvOk);
    ASSERT_EQ(poll.registerFd(7, kEventWrite, nullptr), kEvOk);
    EXPECT_TRUE(TraceCapture::has(kTraceInfo, "VPoll::registerFd, fd=7, events=1, index=0"));
    // The first registration of 7 reports index 0. Registering 7 again with new events is
    // accepted, yet the trace reports index -1.
    EXPECT_TRUE(TraceCapture::has(kTraceInfo, "VPoll::registerFd, fd=7, events=2, index=-1"));
}

// The notifier's counter adds up: the three notifies after init read back as 3, which shows the
// notify before init was ignored. onEvent drains the counter, so a later read finds nothing and
// returns -1.
TEST(NotifierTest, NotificationsAccumulateAndDrain) {
    EventNotifier notifier;
    EXPECT_FALSE(notifier.ready());
    notifier.notify();  // harmless before init
    ASSERT_TRUE(notifier.init());
    EXPECT_TRUE(notifier.ready());
    std::thread a([&] { notifier.notify(); });
    std::thread b([&] { notifier.notify(); });
    a.join();
    b.join();
    notifier.notify();
    uint64_t counter = 0;
    ASSERT_EQ(::read(notifier.getReadFD(), &counter, sizeof(counter)), 8);
    EXPECT_EQ(counter, 3u);
    notifier.notify();
    EXPECT_EQ(notifier.onEvent(kEventRead), 0);
    EXPECT_EQ(::read(notifier.getReadFD(), &counter, sizeof(counter)), -1);  // drained
}

}  // namespace
}  // namespace evloop::test
