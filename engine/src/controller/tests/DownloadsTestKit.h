// Fixture of the picture download tests: the helper's results run on the test thread as on the
// engine's work loop, against the local HTTP server, with a controller that records its requests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "TestServer.h"
#include "controller/tests/ControllerTestKit.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace dltest {

using httpc::testing::TestServer;
using namespace ctltest;

// The tasks the download helper posts, run on the test thread as the engine's work loop runs them.
class WorkQueue {
public:
    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        cond_.notify_all();
    }
    // Runs posted tasks until done() holds; false when the time limit passes first.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!cond_.wait_until(lock, deadline, [this] { return !tasks_.empty(); })) return done();
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
        return true;
    }
    // Waits until a task is queued, without running it.
    bool waitForTask(std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cond_.wait_for(lock, limit, [this] { return !tasks_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<std::function<void()>> tasks_;
};

struct Report {
    uint32_t index;
    std::string url;
    OrvaneImageStatus status;
    std::string detail;
};

struct DlCallback : RecordingCallback {
    void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                               const std::string& detail) override {
        reports.push_back({index, url, status, detail});
    }
    void onWhiteboardContentUpdate() override { ++contentUpdates; }
    void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) override { sent.push_back(msg); }
    std::vector<uint32_t> statuses() const {
        std::vector<uint32_t> out;
        for (const Report& r : reports) out.push_back(r.status);
        return out;
    }
    std::vector<Report> reports;
    int contentUpdates = 0;
    std::vector<std::string> sent;
};

struct DlObserver : RecordingObserver {
    void onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo&) override { images.push_back(shape); }
    void onMediaCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) override {
        media.push_back(shape);
        mediaPath = info.mediaInfo.localPath;
    }
    std::vector<std::shared_ptr<IOvShapeObj>> images, media;
    std::string mediaPath;
};

struct Request {
    std::string url;
    uint32_t timeoutMs;
    int priority;
};

// Records every request the controller hands the helper; with forward off it keeps the
// completions for the test to call instead.
class DlController : public TestController {
public:
    bool forward = true;
    // When set, forwarded requests get this time-out instead, so a download that must end by its
    // time-out ends soon.
    uint32_t forwardTimeoutMs = 0;
    std::vector<Request> requests;
    std::vector<std::function<int(const std::vector<uint8_t>&)>> successes;
    std::vector<std::function<int(const std::string&)>> failures;

    void requestDownload(const std::string& url, uint32_t timeoutMs, int priority,
                         std::function<int(const std::vector<uint8_t>&)> onSuccess,
                         std::function<int(const std::string&)> onFail) override {
        requests.push_back({url, timeoutMs, priority});
        if (forward) {
            const uint32_t timeout = forwardTimeoutMs != 0 ? forwardTimeoutMs : timeoutMs;
            COrvaneWbControllerImpl::requestDownload(url, timeout, priority, std::move(onSuccess), std::move(onFail));
        } else {
            successes.push_back(std::move(onSuccess));
            failures.push_back(std::move(onFail));
        }
    }
    void dropRetiredCanvases() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        retiredCanvases.clear();
    }
    void resizeView(OvSize size) {
        setViewSize(size);
        getCurrentCanvas()->setWhiteboardViewSize(size);
    }
    OvImageInfo stampInfo() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        return curStampInfo;
    }
};

const orvane::UserID kPeer{"peer", "app"};

inline OvShapeObjInfo pictureInfo(OvWbDrawType type, const std::string& url, OvOrderType order, std::vector<float> points) {
    OvShapeObjInfo info;
    info.type = type;
    info.user = kPeer;
    info.points = std::move(points);
    info.order = order;
    info.imageInfo.url = url;
    info.visible = true;
    info.flags = kOvInfoPoints | kOvInfoOrder | kOvInfoImage | kOvInfoVisible;
    return info;
}

class ControllerDownloads : public ::testing::Test {
protected:
    void SetUp() override {
        cacheDir = server.tempDir() + "/" + httpc::testing::uniqueKey("ctl-cache");
        std::filesystem::create_directories(cacheDir);
        cache.setLocalTempPath(cacheDir.c_str());
        helper.setPostFunc([this](OrvaneWbControllerHelper::Task task) { work.post(std::move(task)); });
        ASSERT_EQ(c.initialize(config(), &cache, &cb), 0);
        c.setCmdObserver(&obs);
        c.setHelper(&helper);
        c.resizeView({160, 120});
    }

    std::string png(int w, int h, const std::string& key, const std::string& rgba = "ff0000ff") {
        return server.http("/png?w=" + std::to_string(w) + "&h=" + std::to_string(h) + "&rgba=" + rgba + "&id=" + key);
    }
    // Pages 1 to n of the default document, page `current` selected.
    void makePages(uint32_t n, uint32_t current) {
        for (uint32_t i = 1; i < n; ++i) {
            uint32_t at = c.getTotalPageNum();
            c.getPageId(kOrvaneWbCtrlAddPage, at, false);
        }
        uint32_t sel = current;
        c.getPageId(kOrvaneWbCtrlSelPage, sel, true);
    }
    std::shared_ptr<IOrvaneWbCanvas> page(uint32_t number) {
        return c.getCanvasPtr(c.getDocFile("doc0")->getPageIds().at(number - 1));
    }

    TestServer& server = TestServer::shared();
    std::string cacheDir;
    WorkQueue work;
    orvane::OrvaneCacheMgr cache;
    DlCallback cb;
    DlObserver obs;
    DlController c;
    OrvaneWbControllerHelper helper;  // goes first: no result reaches the test after it
};

}  // namespace dltest
