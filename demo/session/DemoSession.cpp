/*
 * Builds and tears down the two-participant session: participants and whiteboards are made on the
 * caller's thread, windows are created and opened on the owned UI thread, and the first failure is
 * kept in trouble_. Teardown closes boards and finishes participants before the window objects are
 * released on the UI thread.
 */
#include "DemoSession.h"

#include "DemoLimits.h"

using kelvo::host::HostNodeWindow;
using kelvo::host::HostParticipant;
using kelvo::host::HostXComponentWindow;

DemoSession::DemoSession(const std::filesystem::path& cacheRoot) {
  a_ = std::make_unique<HostParticipant>(server_, "user_a", cacheRoot / "a");
  b_ = std::make_unique<HostParticipant>(server_, "user_b", cacheRoot / "b");
  if (a_->makeWhiteboard("board", kDemoWidth, kDemoHeight) == nullptr ||
      b_->makeWhiteboard("board", kDemoWidth, kDemoHeight) == nullptr) {
    trouble_ = "a whiteboard could not be made";
    return;
  }
  openWindows();
  // Joins run only if the windows opened; a failed whiteboard has already returned before
  // openWindows.
  if (trouble_.empty() && (a_->join(kDemoChannel) != 0 || b_->join(kDemoChannel) != 0)) trouble_ = "a join failed";
}

DemoSession::~DemoSession() {
  end();
  ui_.call([this] {
    boardA_.reset();
    viewB_.reset();
  });
}

void DemoSession::openWindows() {
  ui_.call([this] {
    boardA_ = std::make_unique<HostXComponentWindow>("wbA", kDemoWidth, kDemoHeight);
    boardA_->show();
    if (boardA_->openOn(*a_->whiteboard()) != 0) trouble_ = "A could not open its window";
    viewB_ = std::make_unique<HostNodeWindow>(kDemoWidth, kDemoHeight);
    if (!viewB_->createView()) {
      trouble_ = "B's view has no board surface";
    } else if (viewB_->openOn(*b_->whiteboard()) != 0) {
      trouble_ = "B could not open its view";
    }
  });
}

void DemoSession::end() {
  // a_ is empty once end() has run, so a second call, such as the destructor's, does nothing.
  if (!a_) return;
  for (HostParticipant* p : {a_.get(), b_.get()}) {
    if (p->whiteboard() != nullptr) p->whiteboard()->close();
  }
  a_->finish();
  b_->finish();
  a_.reset();
  b_.reset();
}
