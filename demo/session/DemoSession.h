// The session both the demo and the end-to-end benchmark run: participant A showing its board in
// the XComponent "wbA" (with its overlay "wbA-kelvo-label"), participant B in a node view, both
// joined to one channel through the in-process signalling server, with a UI thread of their own.
// Set process-wide values (gray configuration, logging) before making one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "FakeSignalServer.h"
#include "HostNodeWindow.h"
#include "HostParticipant.h"
#include "HostUiThread.h"
#include "HostXComponentWindow.h"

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

  // Teardown as a host does it: windows closed, then each participant leaves (its records still
  // reach the server), the server is drained, its endpoint detached and its engine destroyed. The
  // server and its traffic record stay.
  void end();

  kelvo::host::HostUiThread& ui() { return ui_; }
  kelvo::fakeserver::FakeSignalServer& server() { return server_; }
  kelvo::host::HostParticipant& a() { return *a_; }
  kelvo::host::HostParticipant& b() { return *b_; }
  kelvo::host::HostXComponentWindow& boardA() { return *boardA_; }
  kelvo::host::HostNodeWindow& viewB() { return *viewB_; }

 private:
  void openWindows();

  kelvo::host::HostUiThread ui_{kelvo::host::HostUiThread::Mode::OwnThread};
  kelvo::fakeserver::FakeSignalServer server_;
  std::unique_ptr<kelvo::host::HostParticipant> a_, b_;
  std::unique_ptr<kelvo::host::HostXComponentWindow> boardA_;
  std::unique_ptr<kelvo::host::HostNodeWindow> viewB_;
  std::string trouble_;
};
