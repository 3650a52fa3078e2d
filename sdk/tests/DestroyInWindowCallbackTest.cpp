// A host that destroys its SDK engine inside onWndCreated or onWndDestroyed, the two callbacks that
// keep the engine's work thread waiting for the host. The destroy returns at once, the waiting
// work thread goes on, and the teardown (which destroys the engine, so joins its work thread) ends.
// A test thread stands in for the work thread: it delivers the window report into the session, and
// the recording engine's destroy joins it as a real engine's destroy joins its work thread.
#include "RecordingEngine.h"
#include "engine/KelvoTeardownThreads.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

// Only bounds a failure.
constexpr auto kHangLimit = 30s;

class WindowDestroyingHost : public IKelvoWhiteboardCallback {
 public:
  WindowDestroyingHost(IKelvoEngine*& sdk, bool onCreated) : sdk_(sdk), onCreated_(onCreated) {}
  std::future<void> destroyed() { return destroyed_.get_future(); }

  void onWndCreated(void*, void*) override {
    if (onCreated_) {
      destroyHere();
    }
  }
  void onWndDestroyed(void*, void*) override {
    if (!onCreated_) {
      destroyHere();
    }
  }

 private:
  void destroyHere() {
    destroyKelvoEngine(&sdk_);
    destroyed_.set_value();
  }

  IKelvoEngine*& sdk_;
  const bool onCreated_;
  std::promise<void> destroyed_;
};

TEST(DestroyInWindowCallback, TheDestroyReturnsAndTheWaitingWorkThreadGoesOn) {
  for (bool onCreated : {true, false}) {
    SCOPED_TRACE(onCreated ? "onWndCreated" : "onWndDestroyed");
    RecordingEngine::instance().clear();
    IKelvoEngine* sdk = createKelvoEngine();
    IKelvoWhiteboard* board = sdk->createWhiteboard({"wb", 1280, 720});
    ASSERT_NE(board, nullptr);
    KelvoSessionWhiteboard* session = static_cast<KelvoWhiteboardImpl*>(board)->session();
    WindowDestroyingHost host(sdk, onCreated);
    std::future<void> destroyed = host.destroyed();
    ASSERT_EQ(board->setCallback(&host), 0);

    std::promise<void> go;
    std::atomic<bool> producerReturned{false};
    std::thread workThread([&, started = go.get_future()]() mutable {
      started.wait();
      if (onCreated) {
        session->onWndCreated(nullptr, nullptr);
      } else {
        session->onWndDestroyed(nullptr, nullptr);
      }
      producerReturned = true;
    });
    RecordingEngine::instance().setHook("destroyOrvaneWbEngine", [&workThread] {
      if (workThread.joinable() && workThread.get_id() != std::this_thread::get_id()) {
        workThread.join();
      }
    });
    go.set_value();
    ASSERT_EQ(destroyed.wait_for(kHangLimit), std::future_status::ready) << "the destroy did not return";
    EXPECT_EQ(sdk, nullptr);
    KelvoTeardownThreads::waitAll();  // the handed-off teardown has ended
    EXPECT_TRUE(producerReturned) << "the engine was destroyed without its work thread having ended";
    EXPECT_FALSE(workThread.joinable());
    RecordingEngine::instance().clear();
  }
}

}  // namespace
}  // namespace kelvo::testing
