// A host of libZorviWhiteboard (public headers and the shared library only) that does what the
// public header shows: it opens its board's window, joins, leaves, destroys the engine inside
// onLeaveResult and returns from main at once. The teardown that destroy handed to a thread of the
// library is still running then; it must end before the library's statics are destroyed, so the
// process exits 0 (under the sanitizers too). The host's channel answers each join and leave on a
// thread of its own, as a network channel does.
#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One event a thread waits for.
class Latch {
 public:
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Answers join and leave on a thread of its own; every other request is taken with 0.
class AnsweringChannel : public kelvo::IKelvoSignalChannel {
 public:
  ~AnsweringChannel() override { finish(); }

  void finish() {
    std::vector<std::thread> answering;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      answering.swap(threads_);
    }
    for (std::thread& thread : answering) {
      thread.join();
    }
  }

  void setSink(kelvo::IKelvoSignalChannelSink* sink) override {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = sink;
  }
  int join(const kelvo::SignalJoinReq* req) override {
    answer(req->tag, true);
    return 0;
  }
  int leave(const kelvo::SignalBasicReq* req) override {
    answer(req->tag, false);
    return 0;
  }
  int clear(const kelvo::SignalClearReq*) override { return 0; }
  int sync(const kelvo::SignalSyncReq*) override { return 0; }
  int subscribe(const kelvo::SignalSubscribeReq*) override { return 0; }
  int unsubscribe(const kelvo::SignalSubscribeReq*) override { return 0; }
  int refreshSubscription(const kelvo::SignalSubscribeReq*) override { return 0; }
  int sendEventTracking(const kelvo::SignalEventTrackingReq*) override { return 0; }
  kelvo::KLString buildJoinRequest(const kelvo::SignalRequestBaseParam*) override { return kelvo::KLString("{}"); }
  kelvo::KLString buildSyncRequest(const kelvo::SignalRequestBaseParam*) override { return kelvo::KLString("{}"); }
  kelvo::KLString buildLeaveRequest(const kelvo::SignalRequestBaseParam*) override { return kelvo::KLString("{}"); }
  int request(const char*, const char*, const char*) override { return 0; }
  int stop(const kelvo::SignalBasicReq*) override { return 0; }
  int sendCmdData(const kelvo::SignalCmdReq*) override { return 0; }
  int broadcastCmdData(const kelvo::SignalCmdReq*) override { return 0; }

 private:
  void answer(const char* tag, bool join) {
    std::lock_guard<std::mutex> lock(mutex_);
    kelvo::IKelvoSignalChannelSink* sink = sink_;
    threads_.emplace_back([sink, tag = std::string(tag), join] {
      if (join) {
        sink->onJoinResult(true, tag.c_str(), R"({"participant":{"participantId":"p1"}})");
      } else {
        sink->onLeaveResult(true, tag.c_str(), "{}");
      }
    });
  }

  std::mutex mutex_;
  kelvo::IKelvoSignalChannelSink* sink_ = nullptr;
  std::vector<std::thread> threads_;
};

// Leaves once joined; destroys the engine once left.
class LeavingHost : public kelvo::IKelvoWhiteboardCallback {
 public:
  kelvo::IKelvoEngine* engine = nullptr;
  Latch joined;
  Latch destroyed;
  int joinResult = -99;
  int leaveResult = -99;

  void onJoinResult(int32_t result) override {
    joinResult = result;
    joined.open();
  }
  void onLeaveResult(int32_t result) override {
    leaveResult = result;
    destroyKelvoEngine(&engine);
    destroyed.open();
  }
};

// Static: the channel outlives main, so nothing the library may still hold points at a stack
// object; its answering threads are joined before main returns.
AnsweringChannel channel;
LeavingHost host;

int fail(const char* what) {
  std::fprintf(stderr, "exit host: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  host.engine = createKelvoEngine();
  if (host.engine == nullptr) {
    return fail("no engine");
  }
  host.engine->setSignalChannel(&channel);
  kelvo::IKelvoWhiteboard* board = host.engine->createWhiteboard({"board", 800, 600});
  if (board == nullptr) {
    return fail("no whiteboard");
  }
  if (board->setUserInfo({"app", "user_a", "Name_a"}) != 0 || board->setCallback(&host) != 0) {
    return fail("user or callback refused");
  }
  if (board->open("exit-host-window") != 0) {
    return fail("window not opened");
  }
  if (board->join("room1") != 0) {
    return fail("join refused");
  }
  host.joined.wait();
  if (host.joinResult != 0) {
    return fail("join failed");
  }
  if (board->leave(0) != 0) {
    return fail("leave refused");
  }
  host.destroyed.wait();
  channel.finish();
  // Back to the process's exit at once: the engine's teardown runs on a thread of the library.
  return host.leaveResult == 0 && host.engine == nullptr ? 0 : fail("leave failed or engine kept");
}
