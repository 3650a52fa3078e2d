// What the exit host programs share (public headers and the shared library only, with the tests'
// latch): a signalling channel that answers each join and leave on a thread of its own, as a
// network channel does, and one meeting of a host that destroys its engine inside onLeaveResult.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include "Latch.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace exithost {

using zvtest::Latch;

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

// Leaves once joined; destroys the engine once left, then runs afterDestroy inside the callback,
// which opens destroyed (main goes on from there).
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
    afterDestroy();
  }

 protected:
  virtual void afterDestroy() { destroyed.open(); }
};

inline int fail(const char* what) {
  std::fprintf(stderr, "exit host: %s\n", what);
  return 1;
}

// One meeting: an engine with a board whose window is open joins room1 and leaves, and the host
// destroys the engine in onLeaveResult. Returns once the destroy has returned (the teardown it
// handed to a thread of the library may still run) and the channel's answering threads are joined:
// 0, or 1 with a line naming what failed. The host and the channel must outlive main.
inline int meetingEndedInOnLeaveResult(LeavingHost& host, AnsweringChannel& channel) {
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
  return host.leaveResult == 0 && host.engine == nullptr ? 0 : fail("leave failed or engine kept");
}

}  // namespace exithost
