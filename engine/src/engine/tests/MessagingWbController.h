// A controller for the engine's message tests: it records, as short texts with their thread, the
// join, sync, receive, clear, load and save calls the engine makes, answers the user role and the
// clear results it is given, and replays a fixed board through the engine's onRecordedData.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "input/tests/RecordingWbController.h"

class MessagingWbController : public RecordingWbController {
public:
    void setJoinInfo(std::string channelId, std::string nid) override { note("setJoinInfo(" + channelId + "," + nid + ")"); }
    void setUserInfo(orvane::UserID user, std::string name) override {
        note("setUserInfo(" + user.userId + "," + user.appId + "," + name + ")");
    }
    OrvaneRoleType getUserRole() override { return role; }
    void setSyncStatus(bool on) override { note("setSyncStatus(" + std::to_string(on) + ")"); }
    int sendCapabilityInfo() override {
        note("sendCapabilityInfo()");
        return 0;
    }
    int sendAllShapeInfo(std::string pageId) override {
        note("sendAllShapeInfo(" + pageId + ")");
        return 0;
    }
    int onRecvMsg(const std::string& msg) override {
        note("onRecvMsg(" + msg + ")");
        return 0;
    }
    int onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& msgs) override {
        note("onRecvMsgList(" + std::to_string(type) + "," + std::to_string(msgs.size()) + ")");
        return 0;
    }
    int onRecvClearMsg(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType,
                       const orvane::UserID& user, const std::vector<std::string>& ids) override {
        note("onRecvClearMsg(" + std::to_string(clearType) + "," + std::to_string(subType) + "," + messageType + "," +
             user.userId + "," + std::to_string(ids.size()) + ")");
        return clearResult;
    }
    int clearAllShapeObj(bool all, OrvaneClearReqType type, bool send) override {
        note("clearAllShapeObj(" + std::to_string(all) + "," + std::to_string(type) + "," + std::to_string(send) + ")");
        return clearResult;
    }
    int clearUserShapeObj(orvane::UserID user, bool send, OrvaneShapeObjType type) override {
        note("clearUserShapeObj(" + user.userId + "," + std::to_string(send) + "," + std::to_string(type) + ")");
        return 0;
    }
    int clearFileShapeObj(std::string fileId, OrvaneShapeObjType type) override {
        note("clearFileShapeObj(" + fileId + "," + std::to_string(type) + ")");
        return 0;
    }
    int dumpAll(std::string path) override {
        note("dumpAll(" + path + ")");
        return 0;
    }
    int loadFile(std::string path) override {
        note("loadFile(" + path + ")");
        return 0;
    }
    // Replays the board as the real controller does: through the callback, with no lock held.
    int recordAll() override {
        note("recordAll()");
        for (const auto& block : recorded) callback->onRecordedData(block);
        return 0;
    }
    int getVisionMsg(std::string& msg) override {
        msg = "vision-1";
        return 0;
    }

    std::vector<std::string> notes() {
        std::lock_guard<std::mutex> lock(notesMutex_);
        std::vector<std::string> out;
        for (const auto& n : notes_) out.push_back(n.text);
        return out;
    }
    // Notes on the named operations only, in order.
    std::vector<std::string> notes(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& n : notes())
            for (const auto& name : names)
                if (n.rfind(name + "(", 0) == 0) out.push_back(n);
        return out;
    }
    std::vector<SinkReport> notesWithThreads() {
        std::lock_guard<std::mutex> lock(notesMutex_);
        return notes_;
    }
    void clearNotes() {
        std::lock_guard<std::mutex> lock(notesMutex_);
        notes_.clear();
    }

    // Set before the engine runs.
    OrvaneRoleType role = kOrvaneRoleAdmin;
    int clearResult = 0;
    std::vector<std::string> recorded;
    IOrvaneWbController::Callback* callback = nullptr;  // the engine, given by the factory
    std::function<void(const std::string&)> onNote;      // called without the mutex

protected:
    // Notes a call (for derived test controllers too); the hook runs without the mutex.
    void note(std::string text) {
        {
            std::lock_guard<std::mutex> lock(notesMutex_);
            notes_.push_back({text, currentThreadName()});
        }
        if (onNote) onNote(text);
    }

private:
    std::mutex notesMutex_;
    std::vector<SinkReport> notes_;
};

// The factory that hands the engine this controller and tells the controller its callback.
inline COrvaneWbEngineImpl::ControllerFactory messagingFactory(std::shared_ptr<MessagingWbController> controller) {
    return [controller](const OrvaneWbCtrlConfig&, orvane::OrvaneCacheMgr*, IOrvaneWbController::Callback* callback) {
        controller->callback = callback;
        return controller;
    };
}

// An engine with this controller and a recording sink; its tick is long enough never to run by
// itself, so tests run ticks with tick().
struct MessagingRig {
    std::shared_ptr<MessagingWbController> controller = std::make_shared<MessagingWbController>();
    RecordingEngineSink sink;
    std::unique_ptr<COrvaneWbEngineImpl> engine;

    explicit MessagingRig(OrvaneWbEngineConfig config = {}) {
        engine = std::make_unique<COrvaneWbEngineImpl>(1'000'000, messagingFactory(controller));
        EXPECT_EQ(engine->initialize(config, nullptr, nullptr, &sink), 0);
    }
    // Blocks until every task queued on the work loop before it has run.
    void drain() { ASSERT_EQ(engine->loop().sync([] {}), 0); }
    void join() {
        ASSERT_EQ(engine->onWhiteboardJoined("ch1", "n1"), 0);
        drain();
    }
    // One tick, run on the work thread as the loop's timer runs it.
    void tick() { ASSERT_EQ(engine->loop().sync([this] { engine->onTick(); }), 0); }
};
