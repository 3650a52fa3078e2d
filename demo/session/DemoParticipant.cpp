/*
 * Wires one participant to the in-process signalling server: the constructor creates the engine,
 * gives it the server endpoint and cache path, creates a kDemoWidth×kDemoHeight board, and
 * registers callback_ for its events. join blocks on callback_ for the result; closeAndLeave and
 * detachFrom let the owner order teardown before the destructor destroys the engine.
 */
#include "DemoParticipant.h"

#include "DemoLimits.h"

DemoParticipant::DemoParticipant(kelvo::fakeserver::FakeSignalServer& server, const std::string& userId,
                                 const std::string& userName, const std::filesystem::path& cacheDir)
    : engine_(createKelvoEngine()), endpoint_(server.endpoint(userId, kDemoAppId)) {
  std::filesystem::create_directories(cacheDir);
  engine_->setSignalChannel(endpoint_);
  engine_->setCachePath(cacheDir.c_str());
  board_ = engine_->createWhiteboard({"board", kDemoWidth, kDemoHeight});
  board_->setUserInfo({kDemoAppId, userId.c_str(), userName.c_str()});
  board_->setCallback(&callback_);
}

DemoParticipant::~DemoParticipant() { destroyKelvoEngine(&engine_); }

bool DemoParticipant::join(const char* channelId) {
  if (board_->join(channelId) != 0) return false;
  // The join call's 0 only starts the join; the result arrives through callback_, bounded by
  // kDemoHangLimit.
  return callback_.waitForJoinResult(kDemoHangLimit) == 0;
}

void DemoParticipant::closeAndLeave() {
  board_->close();
  board_->leave(0);
}

void DemoParticipant::detachFrom(kelvo::fakeserver::FakeSignalServer& server) {
  server.detach(endpoint_);
}
