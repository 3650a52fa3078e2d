// One participant of the demo's session: its own SDK engine, signalling endpoint, cache directory,
// whiteboard and callback object, as one host application would have.
#pragma once

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <filesystem>
#include <string>

#include "FakeSignalServer.h"
#include "HostBoardCallback.h"

class DemoParticipant {
 public:
  DemoParticipant(kelvo::fakeserver::FakeSignalServer& server, const std::string& userId, const std::string& userName,
                  const std::filesystem::path& cacheDir);
  // Destroys the engine (leave() and detaching the endpoint come first).
  ~DemoParticipant();
  DemoParticipant(const DemoParticipant&) = delete;
  DemoParticipant& operator=(const DemoParticipant&) = delete;

  // Joins the channel and waits for the join result; false unless it is 0.
  bool join(const char* channelId);
  // Closes the window and leaves, so the close and leave records still reach the server.
  void closeAndLeave();
  // The server forgets the endpoint; call once the server is drained.
  void detachFrom(kelvo::fakeserver::FakeSignalServer& server);

  kelvo::IKelvoWhiteboard& board() { return *board_; }
  HostBoardCallback& callback() { return callback_; }
  kelvo::IKelvoSignalChannel* endpoint() const { return endpoint_; }

 private:
  HostBoardCallback callback_;
  kelvo::IKelvoEngine* engine_ = nullptr;
  kelvo::IKelvoSignalChannel* endpoint_ = nullptr;
  kelvo::IKelvoWhiteboard* board_ = nullptr;
};
