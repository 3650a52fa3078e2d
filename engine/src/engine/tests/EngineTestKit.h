// Fakes of the engine tests: a sink that records the reports the engine makes so far, and a log
// sink that records each line with the name of the thread that wrote it.
#pragma once

#include <pthread.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/IOrvaneWbEngineSink.h"
#include "foundation/LogMessage.h"

inline std::string currentThreadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

struct ViewUpdate {
    float values[6];
    std::string thread;
};

struct DomainSwitch {
    std::string url, host, backHost;
    bool success;
};

class RecordingEngineSink : public IOrvaneWbEngineSink {
public:
    void onSendData(const std::string&, OrvaneMsgSendType, bool) override {}
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, const std::string&, const std::string&,
                        const std::vector<OvShapeID>&) override {}
    void onPageNumUpdated(uint32_t, uint32_t) override {}
    void onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus, const std::string&) override {}
    void onWhiteboardViewInfoUpdate(float) override {}
    void onWhiteboardContentUpdate() override {}
    void onSnapshotComplete(OrvaneResult, const std::string&) override {}
    void onSetWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onAddWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onRemoveWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onSwitchWhiteboardFileComplete(OrvaneResult, const std::string&) override {}
    void onSaveWhiteboardFileComplete(OrvaneResult, const std::string&, const std::string&, bool) override {}
    void onSaveWhiteboardFileProgress(const std::string&, uint32_t, uint32_t, bool) override {}
    void onWhiteboardViewUpdated(float a, float b, float c, float d, float e, float f) override {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            viewUpdates.push_back({{a, b, c, d, e, f}, currentThreadName()});
            hook = onViewUpdated;
        }
        if (hook) hook();
    }
    void onScaleWhiteboardView(float, int, int) override {}
    void onMoveWhiteboardView(int, int) override {}
    void onVisionShareStart(orvane::UserID) override {}
    void onVisionShareStop(orvane::UserID) override {}
    void onVisionLockStop() override {}
    void onRenderWndCreated(uint32_t) override {}
    void onRenderWndDestroyed(uint32_t) override {}
    void onMsgWndCreated(uint32_t) override {}
    void onMsgWndDestroyed(uint32_t) override {}
    void onUndoStatusChanged(bool) override {}
    void onRedoStatusChanged(bool) override {}
    void onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost,
                        bool success) override {
        std::lock_guard<std::mutex> lock(mutex);
        domainSwitches.push_back({url, host, backHost, success});
    }
    void onDrawEvent(OrvaneWbDrawEvent) override {}
    void onWndCreated(void*, void*) override {}
    void onWndDestroyed(void*, void*) override {}
    void onWhiteboardCleared(int, OrvaneClearReqType) override {}
    void onErrorReport(int, const std::string&, int, const std::string&) override {}

    std::mutex mutex;
    std::vector<ViewUpdate> viewUpdates;
    std::vector<DomainSwitch> domainSwitches;
    std::function<void()> onViewUpdated;  // set before the engine runs; called without the mutex
};

struct LoggedLine {
    std::string text;
    std::string thread;
};

// Records the engine's log lines while it lives; lines come from any thread.
class EngineLogLines : public LogSink {
public:
    EngineLogLines() { LogMessage::AddLogToStream(this, LS_INFO); }
    ~EngineLogLines() override { LogMessage::RemoveLogToStream(this); }
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& text, LoggingSeverity, const char*) override {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({text, currentThreadName()});
            hook = onLine;
        }
        if (hook) hook(text);
    }
    std::vector<LoggedLine> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    std::vector<LoggedLine> containing(const std::string& part) {
        std::vector<LoggedLine> found;
        for (auto& line : lines())
            if (line.text.find(part) != std::string::npos) found.push_back(line);
        return found;
    }
    // Index of the first line holding part, or -1.
    int indexOf(const std::string& part) {
        const auto all = lines();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].text.find(part) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

    std::function<void(const std::string&)> onLine;  // set before lines arrive

private:
    std::mutex mutex_;
    std::vector<LoggedLine> lines_;
};

// True when the line's text (after the "(file:line): " part) is exactly expected.
inline bool lineTextIs(const std::string& line, const std::string& expected) {
    const std::string tail = "): " + expected + "\n";
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}
