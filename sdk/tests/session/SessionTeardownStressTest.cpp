// Teardown against the real whiteboard engine: while the engine's work thread sends messages (each
// reaches the host as a notification), a render-like thread reports page counts and windows and a
// host thread posts operations, the sessions are destroyed at a varying point. No host callback
// may run once a session's destruction has returned, none on the destroying thread, and every
// one on the session's notification thread.
#include "session/DeliveringSession.h"

#include "engine/IOrvaneWbEngine.h"
#include "resources/OrvaneCacheMgr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

namespace kelvo::testing {
namespace {

constexpr int kRounds = 200;

// Notes a callback that runs after its session was destroyed or on the destroying thread.
class WatchingHost : public IKelvoWhiteboardCallback {
 public:
  void onPageNumUpdated(uint32_t, uint32_t) override { check(); }
  void onDrawEvent(uint32_t) override {
    sends.fetch_add(1);
    check();
  }
  void onWndCreated(void*, void*) override { check(); }
  void onWndDestroyed(void*, void*) override { check(); }

  std::atomic<bool> destroyed{false};
  std::atomic<std::thread::id> destroyingThread{};
  std::atomic<int> late{0};
  std::atomic<int> onDestroyingThread{0};
  std::atomic<int> offNotifyThread{0};
  std::thread::id notifyThread;  // set before the host is installed
  std::atomic<int> delivered{0};
  std::atomic<int> sends{0};

 private:
  void check() {
    delivered.fetch_add(1);
    if (destroyed) {
      late.fetch_add(1);
    }
    if (std::this_thread::get_id() != notifyThread) {
      offNotifyThread.fetch_add(1);
    }
    if (std::this_thread::get_id() == destroyingThread.load()) {
      onDestroyingThread.fetch_add(1);
    }
  }
};

// A render-like thread: reports until the session closes its window.
class RenderLikeThread {
 public:
  explicit RenderLikeThread(DeliveringSession& session)
      : thread_([this, &session] {
          for (uint32_t i = 0; !stop_; ++i) {
            session.onPageNumUpdated(i, i + 1);
            if (i % 64 == 0) {
              session.onWndCreated(nullptr, nullptr);
            }
          }
        }) {}
  void stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  ~RenderLikeThread() { stop(); }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Board {
  Board(const char* id, const std::shared_ptr<orvane::OrvaneCacheMgr>& cache)
      : session(std::make_unique<DeliveringSession>(id, cache)), render(*session) {
    host.notifyThread = session->notifyThreadId();
    session->setCallback(&host);
    // unique_ptr::reset empties the pointer before the destructor runs: keep the object's address.
    session->onCloseWindow([this, closing = session.get()] {
      render.stop();
      closing->onWndDestroyed(nullptr, nullptr);
    });
  }
  WatchingHost host;
  std::unique_ptr<DeliveringSession> session;
  RenderLikeThread render;
};

TEST(SessionTeardownStress, NoCallbackRunsAfterDestructionOrOnTheDestroyingThread) {
  auto cache = std::make_shared<orvane::OrvaneCacheMgr>();
  std::mt19937 random(12345);
  long sendsHeard = 0;
  for (int round = 0; round < kRounds; ++round) {
    Board whiteboard("wb-stress", cache);
    Board annotation("anno-stress", cache);
    ASSERT_NE(whiteboard.session->engine(), nullptr);
    for (Board* board : {&whiteboard, &annotation}) {
      DeliveringSession& session = *board->session;
      session.runOnSequenceWaiting([&session] { return session.engine()->onWhiteboardJoined("ch", "n1"); });
    }
    // The host thread posts operations that make the engine's work thread send messages.
    const int posts = static_cast<int>(random() % 200);
    std::thread hostThread([&] {
      for (int i = 0; i < posts; ++i) {
        for (Board* board : {&whiteboard, &annotation}) {
          DeliveringSession& session = *board->session;
          session.runOnSequencePosted([&session] { return session.engine()->onWhiteboardSynced(true); });
        }
      }
    });
    hostThread.join();
    for (Board* board : {&whiteboard, &annotation}) {
      board->host.destroyingThread = std::this_thread::get_id();
      board->session.reset();
      board->host.destroyed = true;
    }
    for (Board* board : {&whiteboard, &annotation}) {
      ASSERT_EQ(board->host.late.load(), 0) << "round " << round;
      ASSERT_EQ(board->host.onDestroyingThread.load(), 0) << "round " << round;
      ASSERT_EQ(board->host.offNotifyThread.load(), 0) << "round " << round;
      sendsHeard += board->host.sends.load();
    }
  }
  // The engine's work thread did send while the sessions were torn down.
  EXPECT_GT(sendsHeard, 0);
}

}  // namespace
}  // namespace kelvo::testing
