// What a careless host does, written like a host (public headers, the platform stand-ins and the
// fake signalling server), each ending cleanly: a result code or a callback, no hang, nothing for
// the sanitizers to report.
//   - the SDK engine destroyed while its join result is still on the way;
//   - open before the XComponent's render is initialised;
//   - the surface destroyed in the middle of a stroke;
//   - one of three participants destroyed while another keeps drawing.
#include "FakeSignalServer.h"
#include "HostXComponentWindow.h"
#include "native_window/native_window_control.h"
#include "session/HostReports.h"
#include "session/WindowPictures.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace kelvo::testing {
namespace {

using fakeserver::FakeSignalServer;
using fakeserver::RequestKind;
using host::HostXComponentWindow;
using host::strokeScript;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Only guards against a hang; frames and callbacks are waited for.
constexpr auto kHangLimit = 60s;

// One participant: its SDK engine with its own endpoint, cache directory, whiteboard and callback.
struct Participant {
  Participant(FakeSignalServer& server, const std::string& user)
      : dir(std::filesystem::path(::testing::TempDir()) / ("misuse_" + user + "_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
    sdk = createKelvoEngine();
    endpoint = server.endpoint(user, "app");
    sdk->setSignalChannel(endpoint);
    sdk->setCachePath(dir.c_str());
    board = sdk->createWhiteboard({"wb", kWidth, kHeight});
    board->setUserInfo({"app", user.c_str(), ("Name_" + user).c_str()});
    board->setCallback(&host);
  }
  ~Participant() {
    destroyKelvoEngine(&sdk);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  Participant(const Participant&) = delete;
  Participant& operator=(const Participant&) = delete;

  // Joins "room1" and waits for the result.
  void join() {
    ASSERT_EQ(board->join("room1"), 0);
    ASSERT_EQ(host.waitFor("join "), "join 0");
  }
  size_t count(const std::string& prefix) {
    size_t n = 0;
    for (const std::string& report : host.reports()) {
      n += report.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
  }

  const std::filesystem::path dir;
  HostReports host;
  IKelvoEngine* sdk = nullptr;
  IKelvoSignalChannel* endpoint = nullptr;
  IKelvoWhiteboard* board = nullptr;
};

// The server keeps the join result (held back, or queued in manual mode) while the host destroys
// the engine; delivered afterwards it reaches no sink and no host callback.
TEST(HostMisuse, TheEngineDestroyedWithItsJoinResultInFlight) {
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual ? "manual deliveries" : "delayed join result");
    FakeSignalServer server;
    if (manual) {
      server.setManualMode(true);
    } else {
      server.delayNext(RequestKind::Join);
    }
    auto a = std::make_unique<Participant>(server, "user_a");
    ASSERT_EQ(a->board->join("room1"), 0);
    EXPECT_EQ(destroyKelvoEngine(&a->sdk), 0);
    EXPECT_EQ(a->sdk, nullptr);
    if (manual) {
      EXPECT_GT(server.pendingDeliveries(), 0u);
      while (server.step()) {
      }
    } else {
      EXPECT_EQ(server.releaseDelayed(), 1u);
      ASSERT_TRUE(server.drain());
    }
    EXPECT_EQ(a->count("join "), 0u) << "a join result reached a destroyed engine's host";
  }
}

// The host opens its board in an XComponent whose render it has not initialised yet: the call is
// taken (0), but the engine finds no such XComponent and shows nothing, as the public header says.
// Once the host has initialised the render, closing and opening again shows the board there.
TEST(HostMisuse, OpenBeforeTheRenderIsInitialised) {
  FakeSignalServer server;
  HostXComponentWindow view("wb-early", kWidth, kHeight);
  Participant a(server, "user_a");
  EXPECT_EQ(a.board->open("wb-early"), 0);
  view.show();
  EXPECT_EQ(a.board->close(), 0);
  ASSERT_EQ(a.board->open("wb-early"), 0);
  ASSERT_EQ(a.board->setBackgroundColor(0, 0, 1, 1), 0);
  EXPECT_TRUE(presentedCentre(view.window(), blue, kHangLimit)) << "the board never showed in the window";
  EXPECT_EQ(a.board->close(), 0);
}

// The surface goes while a finger is down and moving; the rest of the stroke arrives without a
// surface. Given a surface again, the board shows again.
TEST(HostMisuse, TheSurfaceDestroyedDuringAStroke) {
  FakeSignalServer server;
  HostXComponentWindow view("wb-stroke", kWidth, kHeight);
  view.show();
  Participant a(server, "user_a");
  ASSERT_EQ(a.board->open("wb-stroke"), 0);
  ASSERT_TRUE(zv::platform::waitForPresentedFrame(view.window(), 1, kHangLimit));
  ASSERT_EQ(a.board->setToolType(kToolPen), 0);
  // The finger goes down and makes ten moves; the surface goes; five moves and the lift follow.
  zv::platform::TouchScript script;
  script.down(0, 200, 200).moveTo(0, 400, 300, 10).moveTo(0, 600, 400, 5).up(0);
  const auto& events = script.events();
  const size_t beforeHide = 11;
  for (size_t i = 0; i < events.size(); ++i) {
    if (i == beforeHide) view.hide();
    view.touch(events[i]);
  }
  view.show();
  ASSERT_EQ(a.board->setBackgroundColor(0, 0, 1, 1), 0);
  EXPECT_TRUE(presentedCentre(view.window(), blue, kHangLimit)) << "no frame after the surface came back";
  EXPECT_EQ(a.board->close(), 0);
}

// A, B and C joined "room1"; C's engine is destroyed (no leave, no detach) on another thread while A
// draws; B keeps receiving A's strokes.
TEST(HostMisuse, AParticipantDestroyedWhileTheOthersKeepDrawing) {
  FakeSignalServer server;
  HostXComponentWindow view("wb-a", kWidth, kHeight);
  view.show();
  Participant a(server, "user_a");
  Participant b(server, "user_b");
  auto c = std::make_unique<Participant>(server, "user_c");
  ASSERT_EQ(a.board->open("wb-a"), 0);
  for (Participant* p : {&a, &b, c.get()}) {
    ASSERT_NO_FATAL_FAILURE(p->join());
  }
  ASSERT_TRUE(zv::platform::waitForPresentedFrame(view.window(), 1, kHangLimit));
  ASSERT_EQ(a.board->setToolType(kToolPen), 0);
  view.play(strokeScript(200, 200, 600, 400, 10));
  ASSERT_TRUE(server.drain());
  ASSERT_TRUE(b.host.waitFor("content"));
  const size_t seen = b.count("content");

  std::thread destroyer([&c] { destroyKelvoEngine(&c->sdk); });
  view.play(strokeScript(200, 400, 600, 200, 10));
  view.play(strokeScript(300, 100, 300, 600, 10));
  destroyer.join();
  EXPECT_EQ(c->sdk, nullptr);
  ASSERT_TRUE(server.drain());
  EXPECT_TRUE(b.host.waitFor("content", seen)) << "B heard nothing of A's later strokes";
  EXPECT_EQ(a.board->undo(), 0);

  EXPECT_EQ(a.board->close(), 0);
  for (Participant* p : {&a, &b}) {
    p->board->leave(0);
  }
  ASSERT_TRUE(server.drain());
  for (Participant* p : {&a, &b, c.get()}) {
    server.detach(p->endpoint);
  }
}

}  // namespace
}  // namespace kelvo::testing
