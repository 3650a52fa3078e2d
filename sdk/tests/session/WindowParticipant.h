// A host with one whiteboard shown in a stand-in XComponent (and its overlay, native windows of
// 1280 x 720 with the EGL window shim), on its own SDK engine joined through a fake signalling
// server endpoint. Public headers only, as a host has them; teardown closes, leaves, drains the
// server and detaches the endpoint before the engine goes.
#pragma once

#include "FakeSignalServer.h"
#include "ohos/tests/XComponentHostKit.h"
#include "session/HostReports.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kelvo::testing {

class WindowParticipant {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  WindowParticipant(fakeserver::FakeSignalServer& server, const std::string& user, const std::string& view)
      : server_(server),
        window_(view, kWidth, kHeight),
        overlay_(view + "-kelvo-label", kWidth, kHeight),
        dir(std::filesystem::path(::testing::TempDir()) / ("wb_" + user + "_" + std::to_string(::getpid()))) {
    window_.init();
    overlay_.init();
    window_.create();
    overlay_.create();
    std::filesystem::create_directories(dir);
    sdk_ = createKelvoEngine();
    endpoint_ = server.endpoint(user, "app");
    sdk_->setSignalChannel(endpoint_);
    sdk_->setCachePath(dir.c_str());
    board = sdk_->createWhiteboard({"wb", kWidth, kHeight});
    board->setUserInfo({"app", user.c_str(), ("Name_" + user).c_str()});
    board->setCallback(&host);
    viewId_ = view;
  }
  ~WindowParticipant() {
    board->close();
    board->leave(0);
    server_.drain();
    server_.detach(endpoint_);
    board->setCallback(nullptr);
    destroyKelvoEngine(&sdk_);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  WindowParticipant(const WindowParticipant&) = delete;
  WindowParticipant& operator=(const WindowParticipant&) = delete;

  int open() { return board->open(viewId_.c_str()); }
  OHNativeWindow* window() const { return window_.window; }

 private:
  fakeserver::FakeSignalServer& server_;
  xctest::HostComponent window_;
  xctest::HostComponent overlay_;
  IKelvoEngine* sdk_ = nullptr;
  IKelvoSignalChannel* endpoint_ = nullptr;
  std::string viewId_;

 public:
  const std::filesystem::path dir;
  IKelvoWhiteboard* board = nullptr;
  HostReports host;
};

}  // namespace kelvo::testing
