// Where an SDK engine's teardown runs when the host destroys the engine on a thread the library
// calls it on, and what such a destroy waits for:
//   - a destroy waits only for its own engine: a host callback of engine A that destroys A and then
//     waits for the host's UI thread is not held up by the UI thread destroying engine B meanwhile;
//   - a destroy inside a call the library makes out of itself on a thread its teardown stops (the
//     host's view proxy, or its channel asked for a sync request, on the engine's work thread) is
//     handed to a thread of its own. A test thread stands in for that work thread, and the
//     recording engine's destroy joins it, as a real engine's destroy joins its work thread.
#include "QuietViewProxy.h"
#include "RecordingEngine.h"
#include "engine/KelvoTeardownThreads.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "proxy/KelvoRenderProxyImpl.h"
#include "session/KelvoSessionWhiteboard.h"
#include "signal/RecordingSignalChannel.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

// Only bounds a failure.
constexpr auto kHangLimit = 20s;

KelvoSessionWhiteboard* sessionOf(IKelvoWhiteboard* board) { return static_cast<KelvoWhiteboardImpl*>(board)->session(); }

// A host callback that runs a step when the page numbers arrive.
class PageHost : public IKelvoWhiteboardCallback {
 public:
  explicit PageHost(std::function<void()> step) : step_(std::move(step)) {}
  void onPageNumUpdated(uint32_t, uint32_t) override { step_(); }

 private:
  std::function<void()> step_;
};

TEST(TeardownHandOff, ADestroyWaitsOnlyForItsOwnEngine) {
  RecordingEngine::instance().clear();
  IKelvoEngine* a = createKelvoEngine();
  IKelvoEngine* b = createKelvoEngine();
  IKelvoWhiteboard* boardA = a->createWhiteboard({"wa", 1280, 720});
  ASSERT_NE(b->createWhiteboard({"wb", 1280, 720}), nullptr);
  std::promise<void> aDestroyed;
  std::promise<void> uiDone;
  std::shared_future<void> uiDoneSeen = uiDone.get_future().share();
  std::atomic<bool> uiInTime{false};
  PageHost host([&] {
    destroyKelvoEngine(&a);
    aDestroyed.set_value();
    // The host's callback waits for its UI thread.
    uiInTime = uiDoneSeen.wait_for(kHangLimit) == std::future_status::ready;
  });
  ASSERT_EQ(boardA->setCallback(&host), 0);
  sessionOf(boardA)->onPageNumUpdated(2, 3);  // as A's engine reports it
  ASSERT_EQ(aDestroyed.get_future().wait_for(kHangLimit), std::future_status::ready);
  // Meanwhile the UI thread destroys an unrelated engine.
  destroyKelvoEngine(&b);
  uiDone.set_value();
  KelvoTeardownThreads::waitAll();
  EXPECT_TRUE(uiInTime) << "destroying B waited for A's teardown, which waited for A's callback";
  RecordingEngine::instance().clear();
}

// A host that ends every meeting by destroying its engine in a callback hands off one teardown per
// meeting. The wait for them at exit is registered with atexit at the first of them (and once more
// only after a platform library's first statics): one entry per hand-off would grow the exit list
// by one entry per meeting, without end.
TEST(TeardownHandOff, ManyHandOffsRegisterOneExitWait) {
  RecordingEngine::instance().clear();
  size_t afterFirst = 0;
  for (int meeting = 0; meeting < 5; ++meeting) {
    IKelvoEngine* sdk = createKelvoEngine();
    IKelvoWhiteboard* board = sdk->createWhiteboard({"wb", 1280, 720});
    std::promise<void> destroyed;
    PageHost host([&] {
      destroyKelvoEngine(&sdk);
      destroyed.set_value();
    });
    ASSERT_EQ(board->setCallback(&host), 0);
    sessionOf(board)->onPageNumUpdated(1, 1);
    ASSERT_EQ(destroyed.get_future().wait_for(kHangLimit), std::future_status::ready);
    KelvoTeardownThreads::waitAll();
    if (meeting == 0) {
      afterFirst = KelvoTeardownThreads::exitWaitRegistrations();
    }
  }
  EXPECT_GE(afterFirst, 1u);
  // Again only after a platform library's first statics (none here), never per teardown.
  EXPECT_EQ(KelvoTeardownThreads::exitWaitRegistrations(), afterFirst);
  RecordingEngine::instance().clear();
}

// The host's view proxy destroys the engine from inside a call.
class DestroyingViewProxy : public QuietViewProxy {
 public:
  explicit DestroyingViewProxy(std::function<void()> destroy) : destroy_(std::move(destroy)) {}
  void showPdfView(const char*) override { destroy_(); }

 private:
  std::function<void()> destroy_;
};

// The host's channel destroys the engine from inside a sync request.
class DestroyingChannel : public RecordingSignalChannel {
 public:
  std::function<void()> duringSync;
  int sync(const SignalSyncReq* request) override {
    const int result = RecordingSignalChannel::sync(request);
    if (duringSync) {
      duringSync();
    }
    return result;
  }
};

enum class CallOut { ViewProxy, SyncRequest };

class DestroyInCallOut : public ::testing::TestWithParam<CallOut> {};

TEST_P(DestroyInCallOut, TheDestroyIsHandedOffAndTheLibraryThreadGoesOn) {
  RecordingEngine::instance().clear();
  IKelvoEngine* sdk = createKelvoEngine();
  DestroyingChannel channel;
  ASSERT_EQ(sdk->setSignalChannel(&channel), 0);
  IKelvoWhiteboard* board = sdk->createWhiteboard({"wb", 1280, 720});
  ASSERT_NE(board, nullptr);
  KelvoSessionWhiteboard* session = sessionOf(board);
  std::promise<void> destroyed;
  const auto destroyHere = [&] {
    destroyKelvoEngine(&sdk);
    destroyed.set_value();
  };
  DestroyingViewProxy proxy(destroyHere);
  ASSERT_EQ(board->setViewProxy(&proxy), 0);
  channel.duringSync = destroyHere;

  std::promise<void> go;
  std::atomic<bool> returned{false};
  std::thread workThread([&, started = go.get_future()]() mutable {
    started.wait();
    if (GetParam() == CallOut::ViewProxy) {
      session->viewProxyAdapter()->showPdfView("wb-doc");
    } else {
      session->onSendData(R"({"id":"m1"})", OrvaneMsgSendType{}, true);
    }
    returned = true;
  });
  RecordingEngine::instance().setHook("destroyOrvaneWbEngine", [&workThread] {
    if (workThread.joinable() && workThread.get_id() != std::this_thread::get_id()) {
      workThread.join();
    }
  });
  go.set_value();
  ASSERT_EQ(destroyed.get_future().wait_for(kHangLimit), std::future_status::ready) << "the destroy did not return";
  EXPECT_EQ(sdk, nullptr);
  KelvoTeardownThreads::waitAll();
  EXPECT_TRUE(returned) << "the engine was destroyed without its work thread having ended";
  EXPECT_FALSE(workThread.joinable());
  RecordingEngine::instance().clear();
}

INSTANTIATE_TEST_SUITE_P(CallOuts, DestroyInCallOut, ::testing::Values(CallOut::ViewProxy, CallOut::SyncRequest));

}  // namespace
}  // namespace kelvo::testing
