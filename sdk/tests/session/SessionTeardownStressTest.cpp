// Teardown through the public objects on the real whiteboard engine: an SDK engine with a
// whiteboard and an annotation is destroyed while work is in flight on every loop (posted setters
// on the sequence loop, engine tasks on the work thread, notifications on the notification loop),
// while a drawer keeps drawing on another thread and while host callbacks call back into their
// objects. No callback may run once destroyKelvoEngine has returned, none on the destroying thread.
#include "engine/IOrvaneWbEngine.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/KelvoWbDrawer.h>
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <random>
#include <thread>

namespace kelvo::testing {
namespace {

constexpr int kRounds = 200;

// What the hosts saw, shared by the callbacks of one round.
struct Watch {
  std::atomic<bool> destroyed{false};
  std::atomic<std::thread::id> destroyingThread{};
  std::atomic<int> late{0};
  std::atomic<int> onDestroyingThread{0};
  std::atomic<int> delivered{0};

  void check() {
    delivered.fetch_add(1);
    late.fetch_add(destroyed ? 1 : 0);
    onDestroyingThread.fetch_add(std::this_thread::get_id() == destroyingThread.load() ? 1 : 0);
  }
};

// A host callback that calls back into its object from each notification: getters that reach the
// engine on the notification thread, and a posted setter.
template <class Callback, class Object>
class ReenteringHost : public Callback {
 public:
  ReenteringHost(Object& object, Watch& watch) : object_(object), watch_(watch) {}
  void onPageNumUpdated(uint32_t, uint32_t) override { callBackIn(); }
  void onDrawEvent(uint32_t) override { callBackIn(); }
  void onUndoStatusChanged(bool) override { callBackIn(); }
  void onWndDestroyed(void*, void*) override { callBackIn(); }

 private:
  void callBackIn() {
    watch_.check();
    object_.getTotalPages();
    object_.canUndo();
    object_.getZoomScale();
    object_.setLineWidth(3);
  }
  Object& object_;
  Watch& watch_;
};

// The engine's own notifications of one session, reported from a render-like thread at full rate.
class RenderLikeThread {
 public:
  explicit RenderLikeThread(IOrvaneWbEngineSink& sink)
      : thread_([this, &sink] {
          for (uint32_t i = 0; !stop_; ++i) {
            sink.onPageNumUpdated(i, i + 1);
          }
        }) {}
  ~RenderLikeThread() { stop(); }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Queues work on the sequence loop (setters) and, through it, on the engine's work thread (a sync
// that makes the engine send), count times.
template <class Object>
void queueWork(Object& object, int count) {
  auto* session = object.session();
  for (int i = 0; i < count; ++i) {
    object.setLineWidth(static_cast<uint32_t>(i % 9 + 1));
    object.setColor(0.1f, 0.2f, 0.3f, 1.0f);
    session->runOnSequencePosted([session] {
      IOrvaneWbEngine* engine = session->engine();
      return engine != nullptr ? engine->onWhiteboardSynced(true) : 0;
    });
  }
}

TEST(SessionTeardownStress, PublicObjectsDestroyedWithWorkInFlightOnEveryLoop) {
  std::mt19937 random(12345);
  int delivered = 0;
  for (int round = 0; round < kRounds; ++round) {
    IKelvoEngine* sdk = createKelvoEngine();
    auto* board = static_cast<KelvoWhiteboardImpl*>(sdk->createWhiteboard(WBConfig{"wb-stress", 1280, 720}));
    auto* notes = static_cast<KelvoAnnotationImpl*>(sdk->createAnnotation(AnnoConfig{"an-stress", true, 0}));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(notes, nullptr);
    Watch watch;
    ReenteringHost<IKelvoWhiteboardCallback, KelvoWhiteboardImpl> boardHost(*board, watch);
    ReenteringHost<IKelvoAnnotationCallback, KelvoAnnotationImpl> notesHost(*notes, watch);
    ASSERT_EQ(board->setCallback(&boardHost), 0);
    ASSERT_EQ(notes->setCallback(&notesHost), 0);
    for (KelvoSessionBase* session : {static_cast<KelvoSessionBase*>(board->session()),
                                      static_cast<KelvoSessionBase*>(notes->session())}) {
      session->runOnSequenceWaiting([session] { return session->engine()->onWhiteboardJoined("ch", "n1"); });
    }
    KelvoWbDrawerHandle* drawer = createKelvoWbDrawer(board);
    ASSERT_NE(drawer, nullptr);

    // The drawer draws through the whole teardown; it only ever gets 0, -1 or -11.
    std::atomic<bool> stopDrawing{false};
    std::atomic<int> strangeDrawerResults{0};
    std::promise<void> drawing;
    std::thread drawerThread([&] {
      drawing.set_value();
      for (int i = 0; !stopDrawing; ++i) {
        const float at = static_cast<float>(i % 50);
        const int result = i % 3 == 0 ? drawer->pan(0, 0, 1, 1)
                           : i % 3 == 1 ? drawer->touchBegin(at, at)
                                        : drawer->touchEnd(at + 5, at + 5);
        strangeDrawerResults.fetch_add(result == 0 || result == -1 || result == -11 ? 0 : 1);
      }
    });
    drawing.get_future().wait();
    {
      RenderLikeThread boardRender(*board->session());
      RenderLikeThread notesRender(*notes->session());
      std::thread hostThread([&, count = static_cast<int>(random() % 60)] {
        queueWork(*board, count);
        queueWork(*notes, count);
      });
      hostThread.join();
    }  // the render-like threads stop here: what they reported is still queued

    watch.destroyingThread = std::this_thread::get_id();
    ASSERT_EQ(destroyKelvoEngine(&sdk), 0);
    watch.destroyed = true;
    stopDrawing = true;
    drawerThread.join();
    EXPECT_EQ(drawer->pan(0, 0, 1, 1), -11);
    destroyKelvoWbDrawer(&drawer);

    ASSERT_EQ(watch.late.load(), 0) << "round " << round;
    ASSERT_EQ(watch.onDestroyingThread.load(), 0) << "round " << round;
    ASSERT_EQ(strangeDrawerResults.load(), 0) << "round " << round;
    delivered += watch.delivered.load();
  }
  // Callbacks did run (and call back in) while the rounds were torn down.
  EXPECT_GT(delivered, 0);
}

}  // namespace
}  // namespace kelvo::testing
