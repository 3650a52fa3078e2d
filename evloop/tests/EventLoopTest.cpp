#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LoopTestSupport.h"
#include "evloop/EventLoop.h"
#include "evloop/EventLoopImpl.h"

namespace evloop::test {
namespace {

TEST(EventLoopTest, TasksPostedFromOneThreadRunInOrder) {
    LoopThread runner;
    ASSERT_TRUE(runner.initialised());
    std::vector<int> seen;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(runner.loop().post([&seen, i] { seen.push_back(i); }), kEvOk);
    }
    ASSERT_EQ(runner.loop().sync([] {}), kEvOk);
    ASSERT_EQ(seen.size(), 1000u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(seen[i], i);
}

// Several producers at once, with plain, named and token tasks, over many blocks of the queue
// and twice (the second round reuses the emptied blocks): every task runs once, and each
// producer's tasks run in the order it posted them.
TEST(EventLoopTest, TasksOfManyProducersRunOnceInEachProducersOrder) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 3000;
    LoopThread runner;
    EventLoop& loop = runner.loop();
    EventLoop::Token token = loop.createToken();
    for (int round = 0; round < 2; ++round) {
        std::vector<std::vector<int>> seen(kProducers);  // written on the loop thread only
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&, p] {
                for (int i = 0; i < kPerProducer; ++i) {
                    Task task = [&seen, p, i] { seen[p].push_back(i); };
                    int rc = i % 7 == 0   ? loop.post(std::move(task), &token)
                             : i % 5 == 0 ? loop.post(std::move(task), nullptr, "named")
                                          : loop.post(std::move(task));
                    ASSERT_EQ(rc, kEvOk);
                }
            });
        }
        for (auto& t : producers) t.join();
        ASSERT_EQ(loop.sync([] {}), kEvOk);
        for (int p = 0; p < kProducers; ++p) {
            ASSERT_EQ(seen[p].size(), static_cast<size_t>(kPerProducer)) << "producer " << p;
            for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
        }
    }
}

// Each task is destroyed right after it has run, before the next one runs. A task that throws
// leaves the loop with the rest of its batch destroyed unrun (here across a block boundary), and
// the loop goes on with later posts.
TEST(EventLoopTest, TasksAreDestroyedAfterRunningAndAThrowDropsTheRestOfTheBatch) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    auto first = std::make_shared<int>(1);
    long countSeenBySecond = 0;
    loop.post([first] {});
    loop.post([&countSeenBySecond, &first] { countSeenBySecond = first.use_count(); });
    loop.loopOnce(0);
    EXPECT_EQ(countSeenBySecond, 1);

    auto captured = std::make_shared<int>(2);
    int runs = 0;
    for (int i = 0; i < 600; ++i) {
        loop.post([captured, &runs, i] {
            ++runs;
            if (i == 10) throw std::runtime_error("task failed");
        });
    }
    EXPECT_THROW(loop.loopOnce(0), std::runtime_error);
    EXPECT_EQ(runs, 11);
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_EQ(loop.post([&runs] { ++runs; }), kEvOk);
    loop.loopOnce(0);
    EXPECT_EQ(runs, 12);
}

// The queue keeps the memory of a burst of posts while the loop is busy; when the loop goes to
// sleep it keeps up to a bounded total for the next burst and lets the rest go. The burst is large
// enough to fill blocks of the largest size, whose tasks must run in order like any others.
TEST(EventLoopTest, QueueMemoryOfABurstIsReleasedWhenTheLoopGoesIdle) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    constexpr int kBurst = 400000;  // several times what an idle loop keeps
    static_assert(kBurst * sizeof(PostedTaskQueue::Entry) > 2 * PostedTaskQueue::kIdleSpareBytes);
    int runs = 0;
    int outOfOrder = 0;
    for (int i = 0; i < kBurst; ++i) {
        loop.post([&runs, &outOfOrder, i] {
            if (runs != i) ++outOfOrder;
            ++runs;
        });
    }
    size_t burstCapacity = loop.pimpl()->taskQueueCapacity();
    EXPECT_GE(burstCapacity, static_cast<size_t>(kBurst));
    loop.loopOnce(0);  // busy: runs the burst and keeps its blocks
    EXPECT_EQ(runs, kBurst);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(loop.pimpl()->taskQueueCapacity(), burstCapacity);
    loop.loopOnce(1);  // idle: nothing queued, the loop goes to sleep
    size_t idleCapacity = loop.pimpl()->taskQueueCapacity();
    EXPECT_LE(idleCapacity * sizeof(PostedTaskQueue::Entry), PostedTaskQueue::kIdleSpareBytes);
    EXPECT_GT(idleCapacity, 0u);
    // A smaller burst fits in the blocks kept: nothing new is made.
    int second = static_cast<int>(idleCapacity);
    for (int i = 0; i < second; ++i) loop.post([&runs] { ++runs; });
    EXPECT_EQ(loop.pimpl()->taskQueueCapacity(), idleCapacity);
    loop.loopOnce(0);
    EXPECT_EQ(runs, kBurst + second);
    EXPECT_EQ(loop.pimpl()->taskQueueCapacity(), idleCapacity);
}

// Tasks left in the queue, in blocks of every size, are destroyed unrun when the loop goes.
TEST(EventLoopTest, TasksOfALargeBacklogAreDestroyedWithTheLoop) {
    auto captured = std::make_shared<int>(0);
    int runs = 0;
    {
        EventLoop loop;
        ASSERT_TRUE(loop.init());
        for (int i = 0; i < 200000; ++i) loop.post([captured, &runs] { ++runs; });
        EXPECT_EQ(captured.use_count(), 200001);
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(captured.use_count(), 1);
}

TEST(EventLoopTest, TaskPostedByTaskRunsInNextIteration) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    std::vector<std::string> order;
    loop.post([&] {
        order.push_back("outer");
        loop.post([&] { order.push_back("inner"); });
    });
    loop.loopOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    loop.loopOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

// The next iteration runs every task queued before it: also one that a descriptor callback posts
// during the zero-length wait that tasks already queued have forced.
TEST(EventLoopTest, TaskPostedDuringTheZeroWaitRunsInTheNextIteration) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    int fd = ::eventfd(0, EFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::vector<std::string> order;
    ASSERT_EQ(loop.registerFd(fd, kEventRead, [&](uint32_t, void*, size_t) {
        uint64_t value = 0;
        EXPECT_EQ(::read(fd, &value, sizeof(value)), static_cast<ssize_t>(sizeof(value)));
        loop.post([&] { order.push_back("from-callback"); });
    }),
              kEvOk);
    loop.post([&] {
        order.push_back("first");
        loop.post([&] { order.push_back("from-task"); });  // queued: the wait below is zero-length
        uint64_t one = 1;
        EXPECT_EQ(::write(fd, &one, sizeof(one)), static_cast<ssize_t>(sizeof(one)));
    });
    loop.loopOnce(UINT32_MAX);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    loop.loopOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "from-task", "from-callback"}));
    loop.unregisterFd(fd, true);
}

// A task that drives the loop itself runs no queued task from inside: the batch it belongs to
// keeps its place in the queue, every task runs once, in the order posted.
TEST(EventLoopTest, IterationRunFromATaskLeavesTheQueueToTheRunningBatch) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    std::vector<std::string> order;
    loop.post([&] {
        order.push_back("a");
        loop.post([&] { order.push_back("c"); });
        loop.loopOnce(0);
        order.push_back("a-end");
    });
    loop.post([&] { order.push_back("b"); });
    loop.loopOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a-end", "b"}));
    loop.loopOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a-end", "b", "c"}));
}

// The loop goes to sleep between most of these round trips, and the next post races with it
// doing so: every post must still wake it (a lost wake-up leaves a caller waiting for ever).
TEST(EventLoopTest, PostsRacingWithTheLoopGoingToSleepAlwaysWakeIt) {
    constexpr int kCallers = 2;
    constexpr int kRoundTrips = 3000;
    LoopThread runner;
    EventLoop& loop = runner.loop();
    int ran = 0;  // loop thread only
    std::vector<std::thread> callers;
    std::vector<int> failures(kCallers, 0);
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int i = 0; i < kRoundTrips; ++i) {
                if (loop.sync([&ran] { ++ran; }) != kEvOk) ++failures[c];
            }
        });
    }
    for (auto& t : callers) t.join();
    ASSERT_EQ(loop.sync([] {}), kEvOk);
    EXPECT_EQ(ran, kCallers * kRoundTrips);
    for (int c = 0; c < kCallers; ++c) EXPECT_EQ(failures[c], 0) << "caller " << c;
}

TEST(EventLoopTest, AsyncRunsInlineOnLoopThreadAndPostsElsewhere) {
    LoopThread runner;
    EventLoop& loop = runner.loop();
    std::vector<std::string> order;
    ASSERT_EQ(loop.sync([&] {
        order.push_back("outer-begin");
        EXPECT_EQ(loop.async([&] { order.push_back("inner"); }), kEvOk);
        order.push_back("outer-end");
    }),
              kEvOk);
    EXPECT_EQ(order, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));

    std::thread::id ranOn;
    ASSERT_EQ(loop.async([&] { ranOn = std::this_thread::get_id(); }), kEvOk);
    ASSERT_EQ(loop.sync([] {}), kEvOk);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_NE(ranOn, std::thread::id());
}

TEST(EventLoopTest, EmptyTaskOnLoopThreadIsBadFunctionCall) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    EXPECT_THROW(loop.async(Task()), std::bad_function_call);
    EXPECT_THROW(loop.sync(Task()), std::bad_function_call);
}

TEST(EventLoopTest, SyncOnStoppedLoop) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    loop.stop();
    bool ran = false;
    EXPECT_EQ(loop.sync([&] { ran = true; }), kEvOk);  // loop thread: runs inline even when stopped
    EXPECT_TRUE(ran);

    ran = false;
    int rc = 0;
    std::thread other([&] { rc = loop.sync([&] { ran = true; }); });
    other.join();
    EXPECT_EQ(rc, kEvInvalidState);
    EXPECT_FALSE(ran);
}

TEST(EventLoopTest, PostAndPostDelayedRefusedAfterStop) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    loop.stop();
    auto captured = std::make_shared<int>(1);
    EXPECT_EQ(loop.post([captured] {}), kEvInvalidState);
    EXPECT_EQ(loop.postDelayed(5, [captured] {}), kEvInvalidState);
    EXPECT_EQ(captured.use_count(), 1);  // refused tasks are destroyed at once
    loop.reset();
    EXPECT_EQ(loop.post([] {}), kEvOk);
}

TEST(EventLoopTest, ExitSequenceRunsQueuedTasksOnceAndTraces) {
    TraceCapture trace(kTraceInfo);
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    int runs = 0;
    for (int i = 0; i < 3; ++i) loop.post([&] { ++runs; });
    bool delayedRan = false;
    loop.postDelayed(0, [&] { delayedRan = true; });
    loop.stop();
    loop.loop(UINT32_MAX);  // stopped already: no iteration, straight to the exit sequence
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(delayedRan);  // timers do not run after the stop
    loop.loop(UINT32_MAX);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(TraceCapture::has(kTraceInfo, loop.pimpl()->getObjKey() + ":: loop, stopped"));
    loop.reset();  // accepts posts again
    EXPECT_EQ(loop.post([&] { ++runs; }), kEvOk);
    loop.loopOnce(0);
    EXPECT_EQ(runs, 4);
}

TEST(EventLoopTest, ExitTraceOnlyAtLevelThreeOrMore) {
    TraceCapture trace(kTraceWarn);
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    loop.stop();
    loop.loop(UINT32_MAX);
    for (const auto& line : TraceCapture::lines()) {
        EXPECT_EQ(line.second.find("loop, stopped"), std::string::npos);
    }
}

TEST(EventLoopTest, LoopKeysAreNumberedFromTheObjectCounter) {
    EventLoop a;
    EventLoop b;
    uint64_t idA = a.pimpl()->getObjId();
    EXPECT_EQ(b.pimpl()->getObjId(), idA + 1);
    EXPECT_EQ(a.pimpl()->getObjKey(), "EventLoop_" + std::to_string(idA));
}

TEST(EventLoopTest, TokenOfAnotherOrDeadLoopIsRefused) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    EventLoop other;
    EventLoop::Token foreign = other.createToken();
    EXPECT_EQ(loop.post([] {}, &foreign), kEvInvalidArg);
    EXPECT_EQ(loop.postDelayed(1, [] {}, &foreign), kEvInvalidArg);

    EventLoop::Token dead;
    {
        EventLoop gone;
        dead = gone.createToken();
    }
    EXPECT_EQ(loop.post([] {}, &dead), kEvInvalidArg);
    std::thread([&] { EXPECT_EQ(loop.async([] {}, &dead), kEvInvalidArg); }).join();

    EventLoop::Token unbound;
    bool ran = false;
    EXPECT_EQ(loop.post([&] { ran = true; }, &unbound), kEvOk);
    loop.loopOnce(0);
    EXPECT_TRUE(ran);
}

// A foreign sync never waits for ever: it returns 0 when its task ran and -7 when it did not,
// also when the loop stops at the same moment.
TEST(EventLoopTest, SyncRacingWithStopNeverHangs) {
    for (int round = 0; round < 20; ++round) {
        LoopThread runner;
        std::atomic<int> ranCount{0};
        std::atomic<int> okCount{0};
        std::thread caller([&] {
            for (int i = 0; i < 200; ++i) {
                if (runner.loop().sync([&] { ++ranCount; }) == kEvOk) ++okCount;
            }
        });
        runner.loop().post([&runner] { runner.loop().stop(); });
        caller.join();
        runner.stopAndJoin();
        EXPECT_EQ(okCount.load(), ranCount.load());
    }
}

TEST(EventLoopTest, SyncOnNeverRunLoopIsReleasedWhenLoopIsDestroyed) {
    auto loop = std::make_unique<EventLoop>();
    auto impl = loop->pimpl();
    EventLoop::Impl* raw = impl.get();
    impl.reset();
    int rc = 1;
    bool ran = false;
    EventLoop* target = loop.get();
    std::thread caller([&rc, &ran, target] { rc = target->sync([&ran] { ran = true; }); });
    ASSERT_TRUE(spinUntil([&] { return raw->hasQueuedTasks(); }));
    loop.reset();
    caller.join();
    EXPECT_EQ(rc, kEvInvalidState);
    EXPECT_FALSE(ran);
}

TEST(EventLoopTest, SyncIsReleasedWhenLoopStopsBeforeRunningIt) {
    // Loop initialised but never run: stop() then the exit sequence runs the queued sync task.
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    int rc = 1;
    std::thread caller([&] { rc = loop.sync([] {}); });
    ASSERT_TRUE(spinUntil([&] { return loop.pimpl()->hasQueuedTasks(); }));
    loop.stop();
    loop.loop(UINT32_MAX);
    caller.join();
    EXPECT_EQ(rc, kEvOk);
}

TEST(EventLoopTest, ForeignUnregisterWithCloseReturnsAfterClose) {
    LoopThread runner;
    int fd = ::eventfd(0, EFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(runner.loop().registerFd(fd, kEventRead, [](uint32_t, void*, size_t) {}), kEvOk);
    EXPECT_EQ(runner.loop().unregisterFd(fd, true), kEvOk);
    errno = 0;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST(EventLoopTest, ForeignRegisterIsForwardedToLoopThread) {
    LoopThread runner;
    int fd = ::eventfd(0, EFD_NONBLOCK);
    Latch fired;
    ASSERT_EQ(runner.loop().registerFd(fd, kEventRead, [&](uint32_t events, void* data, size_t len) {
        EXPECT_EQ(events, kEventRead);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(len, 0u);
        uint64_t v;
        ASSERT_EQ(::read(fd, &v, sizeof(v)), 8);
        fired.open();
    }),
              kEvOk);
    uint64_t one = 1;
    ASSERT_EQ(::write(fd, &one, sizeof(one)), 8);
    EXPECT_TRUE(fired.wait());
    EXPECT_EQ(runner.loop().unregisterFd(fd, true), kEvOk);
}

class RecordingPending : public PendingObject {
public:
    RecordingPending(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onLoopExit() override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(EventLoopTest, ExitNotifiesPendingObjectsThenObservers) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    auto impl = loop.pimpl();
    std::vector<std::string> log;
    RecordingPending a(log, "a");
    RecordingPending b(log, "b");
    RecordingPending c(log, "c");
    impl->appendPendingObject(&a);
    impl->appendPendingObject(&b);
    impl->appendPendingObject(&c);
    impl->removePendingObject(&b);
    EventLoop::Token token = loop.createToken();
    EXPECT_EQ(impl->appendObserver([&](LoopActivity act) { log.push_back("obs1:" + std::to_string(int(act))); }, nullptr), kEvOk);
    EXPECT_EQ(impl->appendObserver([&](LoopActivity) { log.push_back("obs2"); }, token.pimpl()), kEvOk);
    EXPECT_EQ(impl->appendObserver([&](LoopActivity) { log.push_back("obs3"); }, nullptr), kEvOk);
    EXPECT_FALSE(token.pimpl()->expired());
    token.reset();  // removes obs2
    loop.stop();
    loop.loop(UINT32_MAX);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "obs1:0", "obs3"}));
    EXPECT_EQ(impl->appendObserver([](LoopActivity) {}, nullptr), kEvInvalidState);
}

TEST(EventLoopTest, ObserverTokenChecks) {
    EventLoop loop;
    EventLoop other;
    auto impl = loop.pimpl();
    EventLoop::Token foreign = other.createToken();
    EXPECT_EQ(impl->appendObserver([](LoopActivity) {}, foreign.pimpl()), kEvInvalidArg);
    EXPECT_EQ(impl->removeObserver(foreign.pimpl()), kEvInvalidState);
    EXPECT_EQ(impl->removeObserver(nullptr), kEvOk);

    EventLoop::Token token = loop.createToken();
    ASSERT_EQ(impl->appendObserver([](LoopActivity) {}, token.pimpl()), kEvOk);
    EXPECT_FALSE(token.pimpl()->expired());
    loop.stop();
    loop.loop(UINT32_MAX);  // the exit sequence pops the observer: its node is gone
    EXPECT_TRUE(token.pimpl()->expired());
}

TEST(EventLoopTest, DestroyingLoopDropsQueuedTasksAndCallsObservers) {
    auto captured = std::make_shared<int>(7);
    bool observed = false;
    std::vector<std::string> log;
    RecordingPending pending(log, "p");
    {
        EventLoop loop;
        loop.pimpl()->appendObserver([&](LoopActivity) { observed = true; }, nullptr);
        loop.pimpl()->appendPendingObject(&pending);
        ASSERT_EQ(loop.post([captured] { FAIL() << "must not run"; }), kEvOk);
        ASSERT_EQ(loop.postDelayed(10, [captured] { FAIL() << "must not run"; }), kEvOk);
        EXPECT_EQ(captured.use_count(), 3);
    }
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_TRUE(observed);
    EXPECT_EQ(log, (std::vector<std::string>{"p"}));
}

TEST(EventLoopTest, InSameThreadOnlyOnLoopThread) {
    EventLoop loop;
    EXPECT_FALSE(loop.inSameThread());  // never initialised
    ASSERT_TRUE(loop.init());
    EXPECT_TRUE(loop.inSameThread());
    bool elsewhere = true;
    std::thread([&] { elsewhere = loop.inSameThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST(EventLoopTest, MovedLoopKeepsItsImpl) {
    EventLoop a(PollType::kVPoll);
    auto impl = a.pimpl();
    EventLoop b(std::move(a));
    EXPECT_EQ(a.pimpl(), nullptr);
    EXPECT_EQ(b.pimpl(), impl);
    EXPECT_EQ(b.getPollType(), PollType::kVPoll);
    EXPECT_TRUE(b.isPollLT());
    EventLoop c;
    c = std::move(b);
    EXPECT_EQ(c.pimpl(), impl);
}

TEST(EventLoopTest, IdleLoopSleepsUntilPostOrStop) {
    LoopThread runner;
    Latch ran;
    ASSERT_EQ(runner.loop().post([&] { ran.open(); }), kEvOk);
    EXPECT_TRUE(ran.wait());
    runner.stopAndJoin();  // returns only because stop() woke the unbounded wait
    EXPECT_TRUE(runner.loop().stopped());
}

}  // namespace
}  // namespace evloop::test
