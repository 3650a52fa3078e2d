// The session both the demo and the end-to-end benchmark run: participant A showing its board in
// the XComponent "wbA" (with its overlay "wbA-kelvo-label"), participant B in a node view, both
// joined to one channel through the in-process signalling server. Set process-wide values (gray
// configuration, logging) before making one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "DemoParticipant.h"
#include "FakeSignalServer.h"
#include "HostNodeView.h"
#include "HostUiThread.h"
#include "HostXComponent.h"

class DemoSession {
 public:
  // Sets up and joins; trouble() says what failed. Caches go below cacheRoot.
  explicit DemoSession(const std::filesystem::path& cacheRoot);
  // end() when not called yet, then the host's windows and views go on the UI thread.
  ~DemoSession();
  DemoSession(const DemoSession&) = delete;
  DemoSession& operator=(const DemoSession&) = delete;

  // "" when both participants show their boards and joined.
  const std::string& trouble() const { return trouble_; }

  // Teardown as a host does it: windows closed and channel left (the records still reach the
  // server), the server drained, the endpoints detached, the engines destroyed. The server and
  // its traffic record stay.
  void end();

  HostUiThread& ui() { return ui_; }
  kelvo::fakeserver::FakeSignalServer& server() { return server_; }
  DemoParticipant& a() { return *a_; }
  DemoParticipant& b() { return *b_; }
  HostXComponent& boardA() { return *boardA_; }
  HostNodeView& viewB() { return *viewB_; }

 private:
  void openWindows();

  HostUiThread ui_;
  kelvo::fakeserver::FakeSignalServer server_;
  std::unique_ptr<DemoParticipant> a_, b_;
  std::unique_ptr<HostXComponent> boardA_, overlayA_;
  std::unique_ptr<HostNodeView> viewB_;
  std::string trouble_;
};
