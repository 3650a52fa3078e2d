// An engine of whiteboard "wb1" as a session runs it for PDF documents: the real controller, the
// real render drawing into a stand-in window on its render thread, a host PDF viewer behind the
// session's view proxy (the fake viewer for the protocol, or the Poppler viewer for real pages)
// and a resource cache of its own. Documents' files are served by the local test server.
//
// Waiting: every sink report, every engine log line and every viewer event the test forwards wake
// `until`, which waits for a condition the test names (bounded only against a hang).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TestServer.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/RenderFactory.h"
#include "engine/tests/EngineTestKit.h"
#include "evloop/EventLoopImpl.h"
#include "evloop/TimerManager.h"
#include "foundation/IOrvaneRenderProxy.h"
#include "foundation/LogMessage.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "pdfviewer/test_pdf_writer.h"
#include "resources/OrvaneCacheMgr.h"

namespace enginetest {

// Wakes waiters whenever something they may wait for happened.
class Progress {
 public:
  static constexpr auto kHangLimit = std::chrono::seconds(240);
  void notify() {
    { std::lock_guard<std::mutex> lock(mutex_); ++events_; }
    cv_.notify_all();
  }
  // True once done() holds; false only when nothing made it hold before the hang limit.
  bool until(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, kHangLimit, [&] {
      lock.unlock();
      const bool ok = done();
      lock.lock();
      return ok;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  uint64_t events_ = 0;
};

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "zv_pdf_engine_XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Wakes the waiters at each log line (a download finishing, a step running).
class LogWakeUp : public LogSink {
 public:
  explicit LogWakeUp(Progress& progress) : progress_(progress) { LogMessage::AddLogToStream(this, LS_INFO); }
  ~LogWakeUp() override { LogMessage::RemoveLogToStream(this); }
  void WriteText(const std::string&) override {}
  void WriteLine(const std::string&, LoggingSeverity, const char*) override { progress_.notify(); }

 private:
  Progress& progress_;
};

class PdfEngineRig {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  // viewer: the host's PDF viewer (not owned). With a test clock the engine's loop reads a clock
  // only advance() moves.
  explicit PdfEngineRig(IOrvaneViewProxy* viewer, bool testClock = false) {
    cache_.setLocalTempPath(cacheDir_.path().string().c_str());
    proxy_ = createOrvaneWbRenderProxy("", "");
    proxy_->setProxyObj(viewer);
    engine_ = std::make_unique<COrvaneWbEngineImpl>(1'000'000);
    if (testClock) engine_->loop().pimpl()->timerManager()->setClock([this] { return now_.load(); });
    engine_->setRenderFactory(renderFactory());
    sink.setOnReport([this](const std::string&) { progress.notify(); });
    OrvaneWbEngineConfig config;
    config.id = "wb1";
    config.enableZoom = true;
    config.renderLocal = true;
    EXPECT_EQ(engine_->initialize(config, &cache_, proxy_, &sink), 0);
    EXPECT_EQ(engine_->onWhiteboardJoined("ch1", "n1"), 0);
    EXPECT_EQ(engine_->addWhiteBoardView("wb-view"), 0);
    drain();
    EXPECT_EQ(engine_->setWhiteboardViewSize({kWidth, kHeight}), 0);
    EXPECT_EQ(engine_->onRenderSurfaceReady(window_), 0);
    drain();
  }
  ~PdfEngineRig() {
    engine_->removeWhiteBoardView("wb-view");
    drain();
    engine_.reset();
    destroyOrvaneWbRenderProxy(proxy_);
    zv::platform::destroyNativeWindow(window_);
  }
  PdfEngineRig(const PdfEngineRig&) = delete;
  PdfEngineRig& operator=(const PdfEngineRig&) = delete;

  COrvaneWbEngineImpl& engine() { return *engine_; }
  IOrvaneWbExternalController& input() {
    IOrvaneWbExternalController* input = nullptr;
    EXPECT_EQ(engine_->getWbExternalController(&input), 0);
    return *input;
  }
  // Blocks until every task queued on the work thread before it has run.
  void drain() { ASSERT_EQ(engine_->loop().sync([] {}), 0); }
  // Moves the test clock and runs every timer that came due, on the work thread.
  void advance(int64_t ms) {
    now_ += ms;
    ASSERT_EQ(engine_->loop().sync([this] { engine_->loop().loopOnce(0); }), 0);
  }

  // Serves a PDF of the pages made with Cairo and adds it to the whiteboard as document fileId.
  void addPdf(const std::string& fileId, const std::vector<zv::platform::TestPdfPage>& pages) {
    auto& server = httpc::testing::TestServer::shared();
    const std::string name = httpc::testing::uniqueKey("pdf-" + fileId) + ".pdf";
    ASSERT_TRUE(zv::platform::writeTestPdf(server.tempDir() + "/" + name, pages));
    OrvaneWhiteboardFile file;
    file.type = 3;
    file.urls = {server.http("/files/" + name)};
    ASSERT_EQ(engine_->addWhiteboardFile(fileId, fileId, file), 0);
    // Downloaded into the cache before anything switches to it: the host is given the cached file.
    ASSERT_TRUE(progress.until([&] { return !cache_.getPdfFromCache(file.urls[0]).empty(); }));
    drain();
  }
  // The number of pages the engine knows of the document.
  uint32_t pageCountOf(const std::string& fileId) {
    return static_cast<uint32_t>(engine_->getWhiteboardFileInfo(fileId).pages >> 32);
  }
  // The sink's reports that start with prefix.
  std::vector<std::string> reports(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& report : sink.named(prefix)) out.push_back(report.text);
    return out;
  }

  RecordingEngineSink sink;
  Progress progress;

 private:
  LogWakeUp logWakeUp_{progress};

  static RenderFactory renderFactory() {
    RenderFactory factory;
    factory.create = [](void*, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) -> IOrvaneWbRender* {
      static int hostView = 0;  // only passed through
      auto* render = new COrvaneWbRenderOhos();
      prop.handleIsId = 1;
      if (render->initialize(&hostView, prop, callback) != 0) {
        delete render;
        return nullptr;
      }
      return render;
    };
    factory.destroy = [](IOrvaneWbRender*& render) {
      delete render;
      render = nullptr;
    };
    return factory;
  }

  ScratchFolder cacheDir_;
  orvane::OrvaneCacheMgr cache_;
  IOrvaneRenderProxy* proxy_ = nullptr;
  OHNativeWindow* window_ = zv::platform::createNativeWindow(kWidth, kHeight);
  std::atomic<int64_t> now_{10'000};
  std::unique_ptr<COrvaneWbEngineImpl> engine_;
};

}  // namespace enginetest
