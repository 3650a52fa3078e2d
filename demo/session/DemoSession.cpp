#include "DemoSession.h"

#include "DemoLimits.h"

DemoSession::DemoSession(const std::filesystem::path& cacheRoot) {
  ui_.call([this] { setKelvoUiTaskRunner(&HostUiThread::runLibraryTask, &ui_); });
  a_ = std::make_unique<DemoParticipant>(server_, "user_a", "Participant A", cacheRoot / "a");
  b_ = std::make_unique<DemoParticipant>(server_, "user_b", "Participant B", cacheRoot / "b");
  openWindows();
  if (trouble_.empty() && !(a_->join(kDemoChannel) && b_->join(kDemoChannel))) trouble_ = "a join failed";
}

DemoSession::~DemoSession() {
  end();
  ui_.call([this] {
    boardA_.reset();
    overlayA_.reset();
    viewB_.reset();
    setKelvoUiTaskRunner(nullptr, nullptr);
  });
}

void DemoSession::openWindows() {
  ui_.call([this] {
    boardA_ = std::make_unique<HostXComponent>("wbA", kDemoWidth, kDemoHeight);
    overlayA_ = std::make_unique<HostXComponent>("wbA-kelvo-label", kDemoWidth, kDemoHeight);
    boardA_->show();
    overlayA_->show();
    if (a_->board().open("wbA") != 0) trouble_ = "A could not open its window";
    viewB_ = std::make_unique<HostNodeView>();
    kelvo::KelvoView* view = viewB_->createView();
    if (view == nullptr || b_->board().open(view->container) != 0) trouble_ = "B could not open its view";
    if (!viewB_->showSurface(kDemoWidth, kDemoHeight)) trouble_ = "B's view has no board surface";
  });
}

void DemoSession::end() {
  if (!a_) return;
  a_->closeAndLeave();
  b_->closeAndLeave();
  server_.drain();
  a_->detachFrom(server_);
  b_->detachFrom(server_);
  a_.reset();
  b_.reset();
}
