// Fakes of the PDF tests: a recording document callback and a fake host viewer that records every
// view-proxy call and answers loads and snapshots, at once or when the test delivers them, to the
// completion entry points it is pointed at (a registry, a render or an engine).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "documents/OrvanePdfFile.h"
#include "foundation/IOrvaneViewProxy.h"
#include "foundation/LogMessage.h"
#include "ohos/OrvanePdfRegistry.h"
#include "resources/ImageUtils.h"

// Collects the engine's log lines while it lives (the adapter is used on one thread: no lock).
class PdfLogLines : public LogSink {
 public:
  PdfLogLines() { LogMessage::AddLogToStream(this, LS_VERBOSE); }
  ~PdfLogLines() override { LogMessage::RemoveLogToStream(this); }
  void WriteText(const std::string&) override {}
  void WriteLine(const std::string& text, LoggingSeverity, const char*) override { lines_.push_back(text); }
  // Lines holding the text.
  size_t count(const std::string& text) const {
    size_t found = 0;
    for (const auto& line : lines_) found += line.find(text) != std::string::npos;
    return found;
  }

 private:
  std::vector<std::string> lines_;
};

struct ScrollReport {
  uint32_t page;
  float y;
  bool operator==(const ScrollReport&) const = default;
};

class RecordingPdfCallback : public OrvanePdfFile::Callback {
 public:
  void onLoaded() override { ++loaded; }
  void onScrolled(uint32_t page, float y) override { scrolls.push_back({page, y}); }
  void onSnapshoted(const std::string& path) override { snapshots.push_back(path); }

  int loaded = 0;
  std::vector<ScrollReport> scrolls;
  std::vector<std::string> snapshots;
};

// One view-proxy call as the host received it; unused fields stay empty or zero.
struct ProxyCall {
  std::string op;
  std::string id;
  std::string path;
  uint32_t page = 0;
  float a = 0;
  float b = 0;
  float c = 0;
};

// Where a host viewer sends its completions, and how it names a document's view there. An empty
// target only records.
struct PdfCompletionTarget {
  std::function<void(const std::string& id, std::vector<OvSize> pageSizes)> load;
  std::function<void(const std::string& id, const std::string& path)> snapshot;
  std::function<std::string(const std::string& fileId)> viewIdOf;
  explicit operator bool() const { return static_cast<bool>(load); }
};

inline PdfCompletionTarget completionsTo(OrvanePdfRegistry& registry) {
  return {[&registry](const std::string& id, std::vector<OvSize> sizes) {
            registry.onPdfLoadComplete(id, std::move(sizes));
          },
          [&registry](const std::string& id, const std::string& path) { registry.onPdfSnapshotComplete(id, path); },
          [&registry](const std::string& fileId) { return registry.pdfViewId(fileId); }};
}

// Entry points with the engine's shape (a render, an engine): onPdfLoadComplete and
// onPdfSnapshotComplete, views named "<whiteboard id>-<file id>".
template <typename EntryPoints>
PdfCompletionTarget completionsTo(EntryPoints& entry, const std::string& whiteboardId) {
  return {[&entry](const std::string& id, std::vector<OvSize> sizes) { entry.onPdfLoadComplete(id, std::move(sizes)); },
          [&entry](const std::string& id, const std::string& path) { entry.onPdfSnapshotComplete(id, path); },
          [whiteboardId](const std::string& fileId) { return whiteboardId + "-" + fileId; }};
}

// Records from any thread; the answers run with its lock free, so they may call back in.
class FakeHostViewer : public IOrvaneViewProxy {
 public:
  // Where the host's completions go; empty to only record.
  PdfCompletionTarget target;
  // Answer inside the request (true) or queue the answer until deliver().
  bool answerAtOnce = true;
  // Name documents in reports by their view id instead of the file id the host was given.
  bool reportByViewId = false;
  // Page sizes the host reports for each file id it opens.
  std::map<std::string, std::vector<OvSize>> pageSizes;
  // Called after each call is recorded, with no lock held (set before the viewer is used).
  std::function<void(const ProxyCall&)> onCall;

  // Read by the tests once no other thread uses the viewer.
  std::vector<ProxyCall> calls;
  std::vector<std::string> writtenFiles;

  void setOpaque(const std::string& wbId, bool) override { record("setOpaque", wbId); }
  bool getOpaque(const std::string&) override { return false; }
  void operation2(const std::string&, int64_t, int64_t) override {}
  void operation3(const std::string&, const std::string&) override {}
  void operation4(const std::string&) override {}
  void operation5(const std::string&, int64_t, int64_t, const std::string&) override {}
  void operation9(const std::string&) override {}

  void openPdfView(const std::string& fileId, const std::string& path) override {
    record("openPdfView", fileId, path);
    auto it = pageSizes.find(fileId);
    if (it == pageSizes.end() || !target) return;
    std::vector<OvSize> sizes = it->second;
    answer([this, id = reportedId(fileId), sizes] { target.load(id, sizes); });
  }
  void showPdfView(const std::string& viewId) override { record("showPdfView", viewId); }
  void hidePdfView(const std::string& viewId) override { record("hidePdfView", viewId); }
  void scrollPdfView(const std::string& fileId, uint32_t page, float ratio) override {
    record("scrollPdfView", fileId, "", page, ratio);
  }
  void scalePdfView(const std::string& fileId, float zoom, float hRatio, float vRatio) override {
    record("scalePdfView", fileId, "", 0, zoom, hRatio, vRatio);
  }
  // Writes a small JPEG at the path, as the host's viewer would, then reports completion.
  void snapshotPdfPage(const std::string& fileId, const std::string& path, uint32_t pageIndex) override {
    record("snapshotPdfPage", fileId, path, pageIndex);
    if (!target) return;
    answer([this, id = reportedId(fileId), path] {
      const std::vector<unsigned char> pixels(8 * 6 * 3, 0x80);
      if (orvane::writeImage(path.c_str(), 8, 6, 3, pixels.data(), 0, orvane::kOrvaneImageJpeg, false) != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        writtenFiles.push_back(path);
      }
      target.snapshot(id, path);
    });
  }

  // Reports the page sizes of fileId again, as after the host reloaded the file.
  void reportLoad(const std::string& fileId, std::vector<OvSize> sizes) {
    answer([this, id = reportedId(fileId), sizes] { target.load(id, sizes); });
  }
  // Reports a snapshot of fileId written at path, asked for or not.
  void reportSnapshot(const std::string& fileId, const std::string& path) {
    answer([this, id = reportedId(fileId), path] { target.snapshot(id, path); });
  }

  // Runs the answers held back so far, in order.
  void deliver() {
    std::vector<std::function<void()>> due;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      due.swap(pending_);
    }
    for (auto& task : due) task();
  }
  size_t pendingAnswers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
  }

  // A copy of every call so far, in order.
  std::vector<ProxyCall> allCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls;
  }
  std::vector<ProxyCall> callsOf(const std::string& op) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ProxyCall> out;
    for (const auto& call : calls)
      if (call.op == op) out.push_back(call);
    return out;
  }

 private:
  void record(const char* op, const std::string& id, const std::string& path = "", uint32_t page = 0, float a = 0,
              float b = 0, float c = 0) {
    const ProxyCall call{op, id, path, page, a, b, c};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls.push_back(call);
    }
    if (onCall) onCall(call);
  }
  std::string reportedId(const std::string& fileId) const {
    return reportByViewId && target.viewIdOf ? target.viewIdOf(fileId) : fileId;
  }
  void answer(std::function<void()> task) {
    if (answerAtOnce) {
      task();
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(task));
  }

  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};
