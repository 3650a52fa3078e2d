// A host that calls back into the controller from every report it gets, as an engine does, and
// records every report that reached it while docMutex was held (which a callback on another thread
// would wait for forever).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "controller/tests/ControllerTestKit.h"
#include "shapes/IOvShapeObj.h"

namespace ctltest {

// The host's own thread: a call handed to it is run there while the handing thread waits, as a
// host that marshals onto its UI thread does.
class HostThread {
public:
    HostThread() : thread_([this] { run(); }) {}
    ~HostThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    void runAndWait(const std::function<void()>& f) {
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back([&] {
                f();
                done.set_value();
            });
        }
        wake_.notify_all();
        finished.wait();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the fields above exist
};

class CallInLog {
public:
    // Whether each report checks that no thread holds docMutex; only meaningful while no other
    // thread uses the controller (with other threads, handing a call to the host's thread and
    // waiting for it is the check: it hangs when the reporting thread holds the lock).
    bool checkLock = true;

    // A report arrived: counted, checked for docMutex, and the call back in is made.
    void report(TestController& c, const std::string& name) {
        const bool free = !checkLock || c.docMutexFree();
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.insert(name);
        if (!free) underLock_.insert(name);
    }
    bool seen(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_.count(name) != 0;
    }
    std::set<std::string> underLock() {
        std::lock_guard<std::mutex> lock(mutex_);
        return underLock_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
        underLock_.clear();
    }

private:
    std::mutex mutex_;
    std::set<std::string> seen_;
    std::set<std::string> underLock_;
};

struct CallingBackCallback : RecordingCallback {
    TestController* c = nullptr;
    CallInLog log;
    // Runs a call back in on the host's own thread (by default on the reporting thread).
    std::function<void(const std::function<void()>&)> onHost = [](const std::function<void()>& f) { f(); };

    void onSendMsgData(std::string&&, OrvaneMsgSendType, bool) override {
        log.report(*c, "send");
        onHost([this] { c->getCurrentPageId(); });
    }
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, std::string, std::string,
                        std::vector<OvShapeID>) override {
        log.report(*c, "clear");
        onHost([this] { c->getTotalPageNum(); });
    }
    void onPageNumUpdate(uint32_t, uint32_t) override {
        log.report(*c, "pages");
        c->sendActiveResourceInfo();
    }
    void onDrawRgnUpdate(OvPoint, OvSize, OvSize) override {
        log.report(*c, "region");
        onHost([this] {
            OvPoint offset, scale;
            OvSize size;
            c->getWhiteboardViewInfo(offset, size, scale);
        });
    }
    void onWhiteboardContentUpdate() override {
        log.report(*c, "content");
        onHost([this] { c->getCurrentPageNum(); });
    }
    void onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus, const std::string&) override {
        log.report(*c, "image");
        c->addStamp("from-report", "http://127.0.0.1:9/stamp.png", false);
    }
};

struct CallingBackObserver : RecordingObserver {
    TestController* c = nullptr;
    CallInLog* log = nullptr;
    void onShapeUnselected() override {
        log->report(*c, "unselected");
        c->getCurrentPageId();
    }
    void onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>&) override {
        log->report(*c, "cleared");
        c->getTotalPageNum();
    }
    void onPageUpdate(const std::string&) override {
        log->report(*c, "page");
        c->getCurrentPageNum();
    }
    void onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo&) override {
        log->report(*c, "imageDone");
        c->getCurrentPageId();
    }
};

}  // namespace ctltest
