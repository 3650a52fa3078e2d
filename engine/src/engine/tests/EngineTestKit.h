// Fakes of the engine tests: a sink that records every report the engine makes (as a short text
// with its thread), and a log sink that records each line with the name of the thread that wrote it.
#pragma once

#include <pthread.h>

#include <sstream>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/IOrvaneWbDataObserver.h"
#include "engine/IOrvaneWbEngineSink.h"
#include "foundation/LogMessage.h"

// Name of the calling thread as pthread_getname_np gives it. The tests compare it with the work
// thread's name cut to 15 characters. The zeroed 32-byte buffer keeps the result terminated.
inline std::string currentThreadName() {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// The six floats of one onWhiteboardViewUpdated report in argument order, with the thread it
// arrived on.
struct ViewUpdate {
    float values[6];
    std::string thread;
};

// The arguments of one onDomainSwitch report, kept as given.
struct DomainSwitch {
    std::string url, host, backHost;
    bool success;
};

// A sink report as text, e.g. "onPageNumUpdated(1,3)", with the thread that made it.
struct SinkReport {
    std::string text;
    std::string thread;
};

// Turns each engine report into a SinkReport whose text is the method name followed by its
// arguments joined by commas. View updates and domain switches go to their own lists instead of to
// reports. One mutex guards all three lists, because reports arrive on the engine's threads while
// the test reads them.
class RecordingEngineSink : public IOrvaneWbEngineSink {
public:
    void onSendData(const std::string& message, OrvaneMsgSendType type, bool finalState) override {
        // Enums and bools pass through std::to_string, so they appear as numbers; for example, a
        // finalState of true gives "onSendData(msg,0,1)".
        record("onSendData(" + message + "," + std::to_string(type) + "," + std::to_string(finalState) + ")");
    }
    void onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType,
                        const std::string& id, const std::vector<OvShapeID>& ids) override {
        // Each shape id adds one more comma-separated field. With no ids the text ends right after
        // id, so an empty id gives "onSendClearReq(3,0,object,)".
        std::string text = "onSendClearReq(" + std::to_string(clearType) + "," + std::to_string(subType) + "," +
                           messageType + "," + id;
        for (const auto& shape : ids) text += "," + shape.id;
        record(text + ")");
    }
    void onPageNumUpdated(uint32_t current, uint32_t total) override {
        record("onPageNumUpdated(" + std::to_string(current) + "," + std::to_string(total) + ")");
    }
    void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                               const std::string& detail) override {
        record("onDownloadImageResult(" + std::to_string(index) + "," + url + "," + std::to_string(status) + "," +
               detail + ")");
    }
    void onWhiteboardViewInfoUpdate(float scale) override { record("onWhiteboardViewInfoUpdate(" + num(scale) + ")"); }
    void onWhiteboardContentUpdate() override { record("onWhiteboardContentUpdate()"); }
    void onSnapshotComplete(OrvaneResult result, const std::string& path) override {
        record("onSnapshotComplete(" + std::to_string(result) + "," + path + ")");
    }
    void onSetWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override {
        record("onSetWhiteboardFileComplete(" + std::to_string(result) + "," + fileId + ")");
    }
    void onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override {
        record("onAddWhiteboardFileComplete(" + std::to_string(result) + "," + fileId + ")");
    }
    void onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override {
        record("onRemoveWhiteboardFileComplete(" + std::to_string(result) + "," + fileId + ")");
    }
    void onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override {
        record("onSwitchWhiteboardFileComplete(" + std::to_string(result) + "," + fileId + ")");
    }
    void onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId, const std::string& path,
                                      bool thumbnail) override {
        record("onSaveWhiteboardFileComplete(" + std::to_string(result) + "," + fileId + "," + path + "," +
               std::to_string(thumbnail) + ")");
    }
    void onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                      bool thumbnail) override {
        record("onSaveWhiteboardFileProgress(" + fileId + "," + std::to_string(page) + "," + std::to_string(total) +
               "," + std::to_string(thumbnail) + ")");
    }
    // The hook is copied under the mutex and run after the lock is released. This lets it call
    // back into the engine, which may report again, without blocking on this sink's mutex.
    void onWhiteboardViewUpdated(float a, float b, float c, float d, float e, float f) override {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            viewUpdates.push_back({{a, b, c, d, e, f}, currentThreadName()});
            hook = onViewUpdated;
        }
        if (hook) hook();
    }
    void onScaleWhiteboardView(float scale, int x, int y) override {
        record("onScaleWhiteboardView(" + num(scale) + "," + std::to_string(x) + "," + std::to_string(y) + ")");
    }
    void onMoveWhiteboardView(int dx, int dy) override {
        record("onMoveWhiteboardView(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
    }
    void onVisionShareStart(orvane::UserID user) override { record("onVisionShareStart(" + user.userId + ")"); }
    void onVisionShareStop(orvane::UserID user) override { record("onVisionShareStop(" + user.userId + ")"); }
    void onVisionLockStop() override { record("onVisionLockStop()"); }
    void onRenderWndCreated(uint32_t id) override { record("onRenderWndCreated(" + std::to_string(id) + ")"); }
    void onRenderWndDestroyed(uint32_t id) override { record("onRenderWndDestroyed(" + std::to_string(id) + ")"); }
    void onMsgWndCreated(uint32_t id) override { record("onMsgWndCreated(" + std::to_string(id) + ")"); }
    void onMsgWndDestroyed(uint32_t id) override { record("onMsgWndDestroyed(" + std::to_string(id) + ")"); }
    void onUndoStatusChanged(bool canUndo) override { record("onUndoStatusChanged(" + std::to_string(canUndo) + ")"); }
    void onRedoStatusChanged(bool canRedo) override { record("onRedoStatusChanged(" + std::to_string(canRedo) + ")"); }
    // Only stored: a domain switch does not go into reports and runs no hook.
    void onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost,
                        bool success) override {
        std::lock_guard<std::mutex> lock(mutex);
        domainSwitches.push_back({url, host, backHost, success});
    }
    void onDrawEvent(OrvaneWbDrawEvent event) override { record("onDrawEvent(" + std::to_string(event) + ")"); }
    void onWndCreated(void*, void*) override { record("onWndCreated()"); }
    void onWndDestroyed(void*, void*) override { record("onWndDestroyed()"); }
    void onWhiteboardCleared(int result, OrvaneClearReqType type) override {
        record("onWhiteboardCleared(" + std::to_string(result) + "," + std::to_string(type) + ")");
    }
    void onErrorReport(int type, const std::string& message, int code, const std::string& extra) override {
        record("onErrorReport(" + std::to_string(type) + "," + message + "," + std::to_string(code) + "," + extra +
               ")");
    }

    // A copy of the report texts in arrival order, taken under the mutex.
    std::vector<std::string> texts() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const auto& report : reports) out.push_back(report.text);
        return out;
    }
    // The reports whose text starts with prefix.
    std::vector<SinkReport> named(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<SinkReport> out;
        for (const auto& report : reports)
            if (report.text.rfind(prefix, 0) == 0) out.push_back(report);
        return out;
    }
    // Empties reports only; viewUpdates and domainSwitches are kept.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        reports.clear();
    }
    // Sets the hook run after each report (may be set while the engine runs).
    void setOnReport(std::function<void(const std::string&)> hook) {
        std::lock_guard<std::mutex> lock(mutex);
        onReport = std::move(hook);
    }

    // Guards the three lists and onReport. A test that reads viewUpdates or domainSwitches
    // directly must lock it itself.
    std::mutex mutex;
    std::vector<SinkReport> reports;
    std::vector<ViewUpdate> viewUpdates;
    std::vector<DomainSwitch> domainSwitches;
    std::function<void()> onViewUpdated;  // set before the engine runs; called without the mutex
    std::function<void(const std::string&)> onReport;  // under the mutex (setOnReport); called without it

private:
    // Formats through a stream so that 1.5 prints as "1.5" rather than std::to_string's
    // "1.500000".
    static std::string num(float value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    // Appends under the mutex, then runs the copied hook outside it, so the hook may make host
    // calls that produce further reports.
    void record(std::string text) {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            reports.push_back({text, currentThreadName()});
            hook = onReport;
        }
        if (hook) hook(text);
    }
};

// A host call waiting to be made from inside the engine's next report of a kind, on whatever thread
// that report comes: the test sets it, the sink's report hook makes it once.
class PendingHostCall {
public:
    // Replaces any call that has not yet been made.
    void set(std::function<void()> call) {
        std::lock_guard<std::mutex> lock(mutex_);
        call_ = std::move(call);
    }
    bool pending() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<bool>(call_);
    }
    // Makes the call once, if one is set, here.
    void make() {
        // Moves the call out and clears it under the lock, so concurrent reports run it at most
        // once. The explicit nullptr matters because a moved-from std::function has an unspecified
        // state. The call runs unlocked, so it may set a new call.
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            call = std::move(call_);
            call_ = nullptr;
        }
        if (call) call();
    }
    // Makes the call, if one is set, from inside every report whose text starts with prefix.
    void listen(RecordingEngineSink& sink, std::string prefix) {
        // Replaces any earlier report hook on the sink. The lambda captures this, so this object
        // must outlive the sink's use of the hook.
        sink.setOnReport([this, prefix = std::move(prefix)](const std::string& text) {
            if (text.rfind(prefix, 0) == 0) make();
        });
    }

private:
    std::mutex mutex_;
    std::function<void()> call_;
};

// A data observer that makes the pending host call, if one is set, from inside its report of a
// message.
class HostCallingObserver : public IOrvaneWbDataObserver {
public:
    // Keeps only a reference, so calls must outlive the observer.
    explicit HostCallingObserver(PendingHostCall& calls) : calls_(calls) {}
    // Each data message makes the pending call, if one is set; vision messages do nothing.
    void onDataMsg(const char*, uint32_t) override { calls_.make(); }
    void onVisionMsg(const char*, uint32_t) override {}

private:
    PendingHostCall& calls_;
};

// A data observer that records what it is given; calls come from any thread.
class RecordingDataObserver : public IOrvaneWbDataObserver {
public:
    // Copies exactly length bytes, so zero bytes inside the data are kept and no terminator is
    // needed.
    void onDataMsg(const char* data, uint32_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        data_.emplace_back(data, length);
    }
    void onVisionMsg(const char* data, uint32_t length) override {
        std::lock_guard<std::mutex> lock(mutex_);
        vision_.emplace_back(data, length);
    }
    // Returns a copy, so the caller may read it while more messages arrive.
    std::vector<std::string> data() {
        std::lock_guard<std::mutex> lock(mutex_);
        return data_;
    }
    std::vector<std::string> vision() {
        std::lock_guard<std::mutex> lock(mutex_);
        return vision_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> data_;
    std::vector<std::string> vision_;
};

struct LoggedLine {
    std::string text;
    std::string thread;
};

// Records the engine's log lines while it lives; lines come from any thread.
class EngineLogLines : public LogSink {
public:
    // Registers with LogMessage for the given severity when constructed and unregisters in the
    // destructor, so it sees only lines written while it lives.
    explicit EngineLogLines(LoggingSeverity level = LS_INFO) { LogMessage::AddLogToStream(this, level); }
    ~EngineLogLines() override { LogMessage::RemoveLogToStream(this); }
    // Raw text writes are ignored; only WriteLine is recorded.
    void WriteText(const std::string&) override {}
    // As in the sink, the hook is copied under the lock and run outside it.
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
        // Searches a snapshot from lines(), so a line that arrives during the search is not seen.
        std::vector<LoggedLine> found;
        for (auto& line : lines())
            if (line.text.find(part) != std::string::npos) found.push_back(line);
        return found;
    }
    // Index of the first line holding part, or -1.
    int indexOf(const std::string& part) {
        // The index is the position in arrival order; tests compare it with other positions to
        // check what came first.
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
    // For example, with expected "hello", the line "(a.cc:5): hello\n" matches the tail "):
    // hello\n", while a line with no trailing newline does not. The size check keeps compare from
    // starting before the beginning of the line.
    const std::string tail = "): " + expected + "\n";
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}
