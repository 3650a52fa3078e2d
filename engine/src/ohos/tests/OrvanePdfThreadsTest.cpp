// The PDF documents of a render as the threads reach them: view commands on a host thread (scale,
// jump), snapshot passes on a render thread (page rectangles, page saves), reloads, scrolls and a
// second document opened and closed on the work thread, all at once. Run under ThreadSanitizer;
// the callback calls back into the document from its reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PdfTestKit.h"
#include "ohos/OrvanePdfFileOhos.h"
#include "ohos/OrvanePdfRegistry.h"

namespace {

constexpr int kRounds = 200;

// Records from any thread; each report reads the document back, as the controller's steps do.
class CallingBackCallback : public OrvanePdfFile::Callback {
 public:
  OrvanePdfFile* pdf = nullptr;

  void onLoaded() override {
    const uint32_t pages = pdf->getTotalPageNumber();
    std::lock_guard<std::mutex> lock(mutex_);
    ++loaded_;
    maxPages_ = std::max(maxPages_, pages);
  }
  void onScrolled(uint32_t, float) override {
    OvPoint position;
    float scale = 0;
    pdf->getWbPos(scale, position);
    std::lock_guard<std::mutex> lock(mutex_);
    ++scrolled_;
  }
  void onSnapshoted(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshots_.push_back(path);
  }
  std::vector<std::string> snapshots() {
    std::lock_guard<std::mutex> lock(mutex_);
    return snapshots_;
  }
  int loaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
  }

 private:
  std::mutex mutex_;
  int loaded_ = 0;
  int scrolled_ = 0;
  uint32_t maxPages_ = 0;
  std::vector<std::string> snapshots_;
};

TEST(PdfThreads, ViewCommandsSnapshotPassesAndReloadsTogether) {
  const std::string dir = testing::TempDir() + "zv_pdf_threads_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  OrvanePdfRegistry registry("wb1");
  FakeHostViewer host;
  host.target = completionsTo(registry);
  host.pageSizes["wb1-doc3"] = std::vector<OvSize>(5, {600, 800});
  host.pageSizes["wb1-doc4"] = std::vector<OvSize>(2, {600, 800});
  registry.setViewProxy(&host);

  CallingBackCallback callback, otherCallback;
  std::shared_ptr<OrvanePdfFile> pdf(OrvaneCreatePdfFile("wb1-doc3", "/f/doc3.pdf", 1280, 720, &callback));
  callback.pdf = pdf.get();
  registry.openPdf("doc3", pdf, 1280, 720);
  ASSERT_TRUE(pdf->isOpened());

  std::latch start(3);
  std::thread hostThread([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      pdf->scaleTo(1.0f + static_cast<float>(i % 4) * 0.25f, {static_cast<float>(i), static_cast<float>(i * 37)});
      pdf->jump(1 + static_cast<uint32_t>(i % 5));
      registry.showPdf("doc3");
    }
  });
  std::thread renderThread([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      const OvRect rect = pdf->getPageRect(static_cast<uint32_t>(i % 6));
      EXPECT_GE(rect.width, 0.0f);
      registry.savePdfRequest("doc3", 1 + static_cast<uint32_t>(i % 5), dir);
      registry.snapshotPdfRequest("doc3", dir);
    }
  });
  std::thread workThread([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      registry.onPdfLoadComplete("wb1-doc3", std::vector<OvSize>(i % 2 == 0 ? 3 : 5, {600, 800}));
      pdf->scrollTo(1 + static_cast<uint32_t>(i % 3), static_cast<float>(i));
      std::shared_ptr<OrvanePdfFile> other(
          OrvaneCreatePdfFile("wb1-doc4", "/f/doc4.pdf", 1280, 720, &otherCallback));
      otherCallback.pdf = other.get();
      registry.openPdf("doc4", other, 1280, 720);
      registry.closePdf("doc4");
    }
  });
  hostThread.join();
  renderThread.join();
  workThread.join();

  // Every picture reported was one the host was asked to write (or none, for a refused request).
  std::set<std::string> asked;
  for (const ProxyCall& call : host.callsOf("snapshotPdfPage")) {
    EXPECT_LT(call.page, 5u);
    asked.insert(call.path);
  }
  for (const std::string& path : callback.snapshots()) {
    EXPECT_TRUE(path.empty() || asked.count(path) == 1) << path;
  }
  EXPECT_EQ(callback.loaded(), kRounds + 1);
  EXPECT_EQ(registry.find("doc4"), nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
