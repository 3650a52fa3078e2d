// How a session hands engine reports to the host's callback: on the notification thread, in the
// order each producer reported them, window reports waited for, dropped without a callback, and
// nothing after teardown began.
#include "session/DeliveringSession.h"

#include "RecordingEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

// Records every page-count and undo report with the thread it came on.
class RecordingHost : public IKelvoWhiteboardCallback {
 public:
  // One delivered call: its kind, up to two numbers (page and total, or undo as 1 or 0), and the
  // thread that ran it.
  struct Report {
    std::string what;
    uint32_t a;
    uint32_t b;
    std::thread::id thread;
  };

  void onPageNumUpdated(uint32_t page, uint32_t total) override { add({"page", page, total, std::this_thread::get_id()}); }
  void onUndoStatusChanged(bool canUndo) override { add({"undo", canUndo ? 1u : 0u, 0, std::this_thread::get_id()}); }
  // The optional hook runs after the report is recorded, so a test can block inside a window
  // callback or capture its thread.
  void onWndCreated(void*, void*) override {
    add({"created", 0, 0, std::this_thread::get_id()});
    if (onCreated) {
      onCreated();
    }
  }
  void onWndDestroyed(void*, void*) override { add({"destroyed", 0, 0, std::this_thread::get_id()}); }

  // Returns a copy under the lock, so the test thread can read while the notification thread still
  // appends.
  std::vector<Report> reports() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }

  std::function<void()> onCreated;

 private:
  // Every override records through here, and the mutex guards the vector against a reader on
  // another thread.
  void add(Report report) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(std::move(report));
  }
  std::mutex mutex_;
  std::vector<Report> reports_;
};

// A window report waits for the host, so once it returns every report queued before it was delivered.
void flush(DeliveringSession& session) { session.onWndCreated(nullptr, nullptr); }

// Finds the notification thread by sending a window report to a probe host whose hook fulfils a
// promise. flush waits for the host, so the promise is set before the probe, which lives on this
// stack, is detached.
std::thread::id notifyThreadOf(DeliveringSession& session) {
  std::promise<std::thread::id> id;
  RecordingHost probe;
  probe.onCreated = [&] { id.set_value(std::this_thread::get_id()); };
  session.setCallback(&probe);
  flush(session);
  session.setCallback(nullptr);
  return id.get_future().get();
}

class NotificationDelivery : public ::testing::Test {
 protected:
  // RecordingEngine is reached through a static instance, so each test clears it first.
  void SetUp() override { RecordingEngine::instance().clear(); }
};

TEST_F(NotificationDelivery, ReportsOfFourProducersArriveOnTheNotificationThreadInEachProducersOrder) {
  DeliveringSession session("wb-1");
  const std::thread::id notifyThread = notifyThreadOf(session);
  RecordingHost host;
  session.setCallback(&host);
  constexpr uint32_t kProducers = 4;
  constexpr uint32_t kReports = 2000;
  std::vector<std::thread> producers;
  // Four threads each send 2000 page reports, with a as the producer number and b as 0..1999.
  // Producers may interleave, but each one's b must rise by one.
  for (uint32_t p = 0; p < kProducers; ++p) {
    producers.emplace_back([&session, p] {
      for (uint32_t i = 0; i < kReports; ++i) {
        session.onPageNumUpdated(p, i);
      }
    });
  }
  for (std::thread& producer : producers) {
    producer.join();
  }
  flush(session);
  // next[p] is the b expected next from producer p. After (2, 41) it becomes 42, so a lost or
  // reordered report from producer 2 fails the ASSERT.
  std::map<uint32_t, uint32_t> next;
  size_t pages = 0;
  for (const RecordingHost::Report& report : host.reports()) {
    // Every report, including the flush's "created", must run on the thread that notifyThreadOf
    // found.
    EXPECT_EQ(report.thread, notifyThread);
    if (report.what != "page") {
      continue;
    }
    ++pages;
    ASSERT_EQ(report.b, next[report.a]) << "producer " << report.a;
    next[report.a] = report.b + 1;
  }
  // 4 × 2000 = 8000 page reports, so the count also catches dropped reports.
  EXPECT_EQ(pages, size_t{kProducers} * kReports);
}

TEST_F(NotificationDelivery, ReportsOfOneThreadKeepTheirOrderAcrossKinds) {
  DeliveringSession session("wb-1");
  RecordingHost host;
  session.setCallback(&host);
  std::thread producer([&] {
    session.onUndoStatusChanged(true);
    session.onPageNumUpdated(3, 5);
  });
  producer.join();
  flush(session);
  const std::vector<RecordingHost::Report> reports = host.reports();
  // Three reports arrive: undo, page, and the flush's created. The undo sent first arrives first
  // even though it is a different kind.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].what, "undo");
  EXPECT_EQ(reports[1].what, "page");
  EXPECT_EQ(reports[1].a, 3u);
  EXPECT_EQ(reports[1].b, 5u);
}

// The first page report and flush come before any callback is set, and the second page report and
// flush come after it is cleared. Only the two flushes made while the host is set appear.
TEST_F(NotificationDelivery, AReportWithoutACallbackIsDroppedNotKept) {
  DeliveringSession session("wb-1");
  session.onPageNumUpdated(1, 2);
  flush(session);  // no callback yet: also dropped
  RecordingHost host;
  session.setCallback(&host);
  flush(session);
  session.setCallback(nullptr);
  session.onPageNumUpdated(4, 5);
  flush(session);
  session.setCallback(&host);
  flush(session);
  const std::vector<RecordingHost::Report> reports = host.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].what, "created");
  EXPECT_EQ(reports[1].what, "created");
}

TEST_F(NotificationDelivery, AWindowReportKeepsItsProducerWaitingUntilTheHostReturns) {
  DeliveringSession session("wb-1");
  RecordingHost host;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The hook tells the test it has entered and then blocks until released. This keeps the window
  // callback running while the producer is checked.
  host.onCreated = [&] {
    entered.set_value();
    released.wait();
  };
  session.setCallback(&host);
  std::atomic<bool> producerReturned{false};
  std::thread producer([&] {
    session.onWndCreated(nullptr, nullptr);
    producerReturned = true;
  });
  entered.get_future().wait();
  // The host has not returned, so the producer cannot have.
  EXPECT_FALSE(producerReturned.load());
  release.set_value();
  producer.join();
  EXPECT_TRUE(producerReturned.load());
}

// Inside a window callback, the producer waits on this very callback, so a waiting operation
// cannot finish. The session answers -1 without running it.
TEST_F(NotificationDelivery, AWaitingOperationFromAWindowCallbackIsRefusedInsteadOfWaiting) {
  DeliveringSession session("wb-1");
  RecordingHost host;
  int result = 0;
  bool operationRan = false;
  host.onCreated = [&] {
    result = session.runOnSequenceWaiting([&] {
      operationRan = true;
      return 0;
    });
  };
  session.setCallback(&host);
  // The window report comes from another thread, as an engine work thread would send it, so the
  // hook runs inside a real window callback.
  std::thread workThread([&] { session.onWndCreated(nullptr, nullptr); });
  workThread.join();
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(operationRan);
  // Outside a window callback the same operation runs.
  EXPECT_EQ(session.runOnSequenceWaiting([] { return 5; }), 5);
}

TEST_F(NotificationDelivery, ACallbackMaySetTheCallbackAndTheNewOneHearsTheNextReport) {
  DeliveringSession session("wb-1");
  RecordingHost second;
  // The first host replaces itself with the second inside its undo callback. The page report
  // queued after the undo must go to the second host, which also hears the flush, so it gets two
  // reports.
  struct Swapping : RecordingHost {
    DeliveringSession* session = nullptr;
    IKelvoWhiteboardCallback* next = nullptr;
    void onUndoStatusChanged(bool canUndo) override {
      RecordingHost::onUndoStatusChanged(canUndo);
      session->setCallback(next);
    }
  } first;
  first.session = &session;
  first.next = &second;
  session.setCallback(&first);
  std::thread producer([&] {
    session.onUndoStatusChanged(true);
    session.onPageNumUpdated(1, 1);
  });
  producer.join();
  flush(session);
  ASSERT_EQ(first.reports().size(), 1u);
  EXPECT_EQ(first.reports()[0].what, "undo");
  ASSERT_EQ(second.reports().size(), 2u);
  EXPECT_EQ(second.reports()[0].what, "page");
}

// The host is held inside its window callback while another thread clears the callback. The
// release comes only after the clearer has signalled, so the check after setCallback holds only if
// clearing waits for the running callback.
TEST_F(NotificationDelivery, ClearingTheCallbackWaitsForARunningCallback) {
  DeliveringSession session("wb-1");
  RecordingHost host;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> callbackFinished{false};
  host.onCreated = [&] {
    entered.set_value();
    released.wait();
    callbackFinished = true;
  };
  session.setCallback(&host);
  std::thread producer([&] { session.onWndCreated(nullptr, nullptr); });
  entered.get_future().wait();
  std::promise<void> clearing;
  std::thread clearer([&] {
    clearing.set_value();
    session.setCallback(nullptr);
    // Past setCallback the host may free its object: its callback must be over.
    EXPECT_TRUE(callbackFinished.load());
  });
  clearing.get_future().wait();
  release.set_value();
  clearer.join();
  producer.join();
}

// The session is destroyed at the end of the block. Its close-window hook emits onWndDestroyed
// from another thread during teardown, and that report must still reach the host, after the
// earlier page report and never on the test thread.
TEST_F(NotificationDelivery, TeardownClosesTheWindowWhileTheHostStillHears) {
  RecordingHost host;
  {
    DeliveringSession session("wb-1");
    session.setCallback(&host);
    session.onCloseWindow([&] {
      std::thread workThread([&] { session.onWndDestroyed(nullptr, nullptr); });
      workThread.join();
    });
    std::thread producer([&] { session.onPageNumUpdated(1, 1); });
    producer.join();
  }
  const std::vector<RecordingHost::Report> reports = host.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].what, "page");
  EXPECT_EQ(reports[1].what, "destroyed");
  for (const RecordingHost::Report& report : reports) {
    EXPECT_NE(report.thread, std::this_thread::get_id()) << report.what;
  }
}

// Only bounds a failure.
constexpr auto kHangLimit = std::chrono::seconds(20);

// The delivery on its own: a loop, a closing mark, a host.
class DeliveryAlone : public ::testing::Test {
 protected:
  // The loop starts before the host is set, so deliveries run on the loop's thread. TearDown stops
  // it.
  void SetUp() override {
    loop.start();
    delivery.setCallback(&host);
  }
  void TearDown() override { loop.stop(); }

  KelvoLoopThread loop;
  std::atomic<bool> closing{false};
  // loop and closing are declared above delivery, so member order constructs both before delivery
  // takes them.
  KelvoNotificationDelivery<IKelvoWhiteboardCallback> delivery{loop, closing};
  RecordingHost host;
};

// The posted task holds the notification thread, so all 50 reports queue behind it. closing is set
// before the release, so none of them reaches the host, and runWaiting returns only after the
// queue ahead of it has run.
TEST_F(DeliveryAlone, ReportsQueuedWhenClosingBeginsAreDropped) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  loop.post([released] { released.wait(); });  // the notification thread is busy
  for (uint32_t i = 0; i < 50; ++i) {
    delivery.deliver([i](IKelvoWhiteboardCallback& cb) { cb.onPageNumUpdated(i, 50); });
  }
  closing = true;
  release.set_value();
  loop.runWaiting([] { return 0; });
  EXPECT_TRUE(host.reports().empty());
}

// A window report queued behind a host callback that does not return (it destroyed the engine
// and waits for its UI thread, say): once the session releases the waiting producers, the producer
// (the engine's work thread, which the teardown joins) goes on and the report is dropped.
TEST_F(DeliveryAlone, ReleasingTheProducersDropsAWindowReportTheHostHasNotBegun) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  loop.post([released] { released.wait(); });  // the host callback that blocks
  std::promise<void> producerWentOn;
  std::thread producer([&] {
    delivery.deliverWaiting([](IKelvoWhiteboardCallback& cb) { cb.onWndDestroyed(nullptr, nullptr); });
    producerWentOn.set_value();
  });
  // Waits until the producer is waiting, so releaseWaiting reaches a producer that is really
  // blocked.
  delivery.waitForWaitingProducers(1);
  closing = true;
  delivery.releaseWaiting();
  // Bounded by kHangLimit, so a producer that never goes on fails the test instead of hanging it.
  // The blocked task is released only afterwards.
  const bool wentOn = producerWentOn.get_future().wait_for(kHangLimit) == std::future_status::ready;
  EXPECT_TRUE(wentOn) << "the producer waited for the blocked host callback";
  release.set_value();
  producer.join();
  loop.runWaiting([] { return 0; });
  EXPECT_TRUE(host.reports().empty());
}

// With closing set, neither kind of report reaches the host, even after the loop stops, when a
// report would otherwise run on the caller.
TEST_F(DeliveryAlone, AfterClosingNothingRunsOnTheCallingThreadEvenWithoutALoop) {
  closing = true;
  delivery.deliver([](IKelvoWhiteboardCallback& cb) { cb.onPageNumUpdated(1, 1); });
  delivery.deliverWaiting([](IKelvoWhiteboardCallback& cb) { cb.onWndDestroyed(nullptr, nullptr); });
  loop.stop();
  delivery.deliver([](IKelvoWhiteboardCallback& cb) { cb.onPageNumUpdated(2, 2); });
  EXPECT_TRUE(host.reports().empty());
}

// With the loop stopped and closing unset, deliver runs the callback on the calling thread: one
// report, on the test thread.
TEST_F(DeliveryAlone, WithTheLoopStoppedAndNotClosingTheCallerDeliversItself) {
  loop.stop();
  delivery.deliver([](IKelvoWhiteboardCallback& cb) { cb.onPageNumUpdated(1, 1); });
  const std::vector<RecordingHost::Report> reports = host.reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace kelvo::testing
