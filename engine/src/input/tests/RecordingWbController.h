// A controller that records the calls the engine and the input controller make on it, with the
// thread of each call; every other operation does nothing.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "undo/tests/NullWbController.h"

// One intercepted call. Only the fields that call sets are filled; the rest keep their defaults,
// such as point (0, 0) and empty text. The thread is stamped by record.
struct ControllerCall {
    std::string name;
    std::thread::id thread;
    bool nonNull = false;  // the pointer argument of setCallback/setHelper/setCmdObserver
    OvPoint point{0, 0};
    bool finalState = false;
    OvColor color;
    uint32_t number = 0;  // a page number or index argument
    std::string text;     // a page, file or stamp id argument
};

// Sets only the name and the flag; every other field is filled in by the caller before record.
inline ControllerCall namedCall(const char* name, bool nonNull = false) {
    ControllerCall call;
    call.name = name;
    call.nonNull = nonNull;
    return call;
}

class RecordingWbController : public undotest::NullWbController {
public:
    // Passing nullptr is recorded as a call with nonNull false, so a test can tell clearing from
    // registering.
    void setCallback(Callback* callback) override { record(namedCall("setCallback", callback != nullptr)); }
    void setHelper(OrvaneWbControllerHelper* helper) override {
        record(namedCall("setHelper", helper != nullptr));
        // The hook runs after the call is recorded and outside the mutex, so it may call back into
        // this controller.
        if (onSetHelper) onSetHelper(helper);
    }
    void setCmdObserver(cmdObserver* observer) override {
        {
            // Stored before the call is recorded, so an onCall hook that reads observer() already
            // sees the new value.
            std::lock_guard<std::mutex> lock(mutex_);
            observer_ = observer;
        }
        record(namedCall("setCmdObserver", observer != nullptr));
    }
    void setBgColor(OvColor color) override {
        ControllerCall call = namedCall("setBgColor");
        call.color = color;
        record(call);
    }
    void enableLocalDrawMode(bool on) override { record(namedCall("enableLocalDrawMode", on)); }
    void onRenderStatus(bool open) override { record(namedCall("onRenderStatus", open)); }
    std::string getCurrentPageId() override { return "doc0-1"; }
    int sendCursorResourceInfo(OrvaneCursorType, OvPoint point, OvColor color, bool finalState,
                               OrvaneAlign) override {
        ControllerCall call = namedCall("sendCursorResourceInfo");
        call.point = point;
        call.finalState = finalState;
        call.color = color;
        record(call);
        return 0;
    }
    int addStamp(std::string stampId, std::string path, bool resizable) override {
        // Here the flag carries resizable, and text joins id and path, e.g. "s1|pics/a.png". Both
        // stamp calls report -1 to the engine.
        ControllerCall call = namedCall("addStamp", resizable);
        call.text = stampId + "|" + path;
        record(call);
        return -1;
    }
    int setStamp(std::string stampId) override {
        ControllerCall call = namedCall("setStamp");
        call.text = std::move(stampId);
        record(call);
        return -1;
    }
    int sendClearCursor() override {
        record(namedCall("sendClearCursor"));
        return 0;
    }
    int sendLaserResourceInfo(OvPoint point, bool finalState) override {
        ControllerCall call = namedCall("sendLaserResourceInfo");
        call.point = point;
        call.finalState = finalState;
        record(call);
        return 0;
    }

    // Reads stats under the mutex, but the public field itself is written without the lock.
    int getStats(OrvaneWbControllerStats& out) override {
        std::lock_guard<std::mutex> lock(mutex_);
        out = stats;
        return 0;
    }

    // Returns a copy, so a test can walk it while other threads keep recording.
    std::vector<ControllerCall> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // Filters one snapshot and keeps the calls in the order they were recorded.
    std::vector<ControllerCall> calls(const std::string& name) {
        std::vector<ControllerCall> found;
        for (auto& call : calls())
            if (call.name == name) found.push_back(call);
        return found;
    }
    cmdObserver* observer() {
        std::lock_guard<std::mutex> lock(mutex_);
        return observer_;
    }

    OrvaneWbControllerStats stats;  // what getStats reports; set before the engine reads it
    // Run inside each recorded call (onCall) and inside setHelper, on the calling thread; set
    // before the controller is shared.
    std::function<void(const ControllerCall&)> onCall;
    std::function<void(OrvaneWbControllerHelper*)> onSetHelper;

protected:
    // Stamps the calling thread, appends under the lock, then runs onCall after releasing it.
    // std::mutex is not recursive, so a hook that calls calls() or observer() would deadlock if it
    // ran inside the lock.
    void record(ControllerCall call) {
        call.thread = std::this_thread::get_id();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(call);
        }
        if (onCall) onCall(call);
    }

private:
    // Guards calls_ and observer_, and is also taken when getStats copies stats.
    std::mutex mutex_;
    std::vector<ControllerCall> calls_;
    cmdObserver* observer_ = nullptr;
};
