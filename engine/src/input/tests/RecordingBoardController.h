// A real controller (documents, page canvases, shapes) that also records what the input
// controller asks of it: the shape records and clear requests it sends, draw events and errors,
// redraw requests and removals, each with the time of a manual clock, and its laser, eraser-marker
// and cursor calls.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "controller/tests/ControllerTestKit.h"
#include "input/tests/ManualClock.h"

// One sendShapeObjInfo call as the board received it: the id, a copy of the info, whether it was
// final, and the manual clock's time in milliseconds.
struct SentRecord {
    OvShapeID id;
    OvShapeObjInfo info;
    bool finalState = false;
    int64_t atMs = 0;  // manual clock
};

// One sendClearObjInfo call; the clear type is not kept.
struct SentClear {
    OrvaneClearReqType reqType = kOrvaneClearAll;
    orvane::UserID op;
    std::map<std::string, uint64_t> pageCounts;
    std::vector<OvShapeID> ids;
};

// The send, clear, laser, eraser and cursor overrides record first and then forward to
// TestController, so the page changes as usual and the record exists even if the forwarded call
// fails.
class RecordingBoardController : public ctltest::TestController {
public:
    explicit RecordingBoardController(std::shared_ptr<ManualClock> clock) : clock_(std::move(clock)) {}

    // Called with the kind of every shape the input controller asks for, before it is made, on
    // the asking thread. Set before the input controller runs.
    std::function<void(OvWbDrawType)> onCreate;

    // The hook runs with no lock held, before the base creates the shape.
    std::shared_ptr<IOvShapeObj> createShapeObj(OvWbDrawType type, OvPoint point) override {
        if (onCreate) onCreate(type);
        return TestController::createShapeObj(type, point);
    }
    int sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool finalState) override {
        {
            // The lock is scoped so that forwarding never runs under mutex_; std::mutex is not
            // recursive, so a re-entrant recording call would deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            records_.push_back({id, info, finalState, clockMs()});
        }
        return TestController::sendShapeObjInfo(id, info, finalState);
    }
    int sendClearObjInfo(OrvaneWbClearType clearType, OrvaneClearReqType reqType, orvane::UserID op,
                         const std::map<std::string, uint64_t>& pageCounts, const std::vector<OvShapeID>& ids) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            clears_.push_back({reqType, op, pageCounts, ids});
        }
        return TestController::sendClearObjInfo(clearType, reqType, op, pageCounts, ids);
    }
    int clearShapeObj(OvShapeID id) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            removed_.push_back(id);
        }
        return TestController::clearShapeObj(id);
    }
    // Draw events, errors and redraws are only recorded, not forwarded to the base.
    void onDrawEvent(OrvaneWbDrawEvent event) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    void onDrawError(std::string text, int code, std::string detail) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stored as "text|code|detail", e.g. "bad|3|x".
        errors_.push_back(text + "|" + std::to_string(code) + "|" + detail);
    }
    int sendLaserResourceInfo(OvPoint viewPoint, bool finalState) override {
        // note takes the lock itself and forwarding runs after it, so no lock is held while
        // forwarding.
        note("laser(" + point(viewPoint) + "," + std::to_string(finalState) + ")");
        return TestController::sendLaserResourceInfo(viewPoint, finalState);
    }
    int clearLaserShapeObj(orvane::UserID user) override {
        // Records the user and app ids in that order.
        note("clearLaser(" + user.userId + "," + user.appId + ")");
        return TestController::clearLaserShapeObj(user);
    }
    int drawEraserPosShapeObj(OvPoint at, bool clear) override {
        note("eraserPos(" + point(at) + "," + std::to_string(clear) + ")");
        return TestController::drawEraserPosShapeObj(at, clear);
    }
    int sendCursorResourceInfo(OrvaneCursorType type, OvPoint at, OvColor color, bool finalState,
                               OrvaneAlign align) override {
        note("cursor(" + point(at) + "," + std::to_string(finalState) + ")");
        return TestController::sendCursorResourceInfo(type, at, color, finalState, align);
    }
    void onShapeUpdated() override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++redraws_;
    }

    std::vector<SentRecord> records() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy taken under the lock, so the test can read while the input controller
        // sends from its work thread.
        return records_;
    }
    std::vector<SentClear> clears() {
        std::lock_guard<std::mutex> lock(mutex_);
        return clears_;
    }
    std::vector<OvShapeID> removed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return removed_;
    }
    std::vector<OrvaneWbDrawEvent> events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::vector<std::string> errors() {
        std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }
    size_t redraws() {
        std::lock_guard<std::mutex> lock(mutex_);
        return redraws_;
    }
    // The laser, eraser-marker and cursor calls, in order, as "name(x,y,flag)".
    std::vector<std::string> notes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return notes_;
    }
    std::vector<std::string> notesNamed(const std::string& name) {
        std::vector<std::string> out;
        for (auto& n : notes())
            if (n.rfind(name + "(", 0) == 0) out.push_back(n);
        return out;
    }
    // The shape on the current page, or null.
    std::shared_ptr<IOvShapeObj> shapeOnPage(const OvShapeID& id) {
        auto canvas = getCurrentCanvas();
        // Null when there is no current canvas or the id is not on it.
        return canvas ? canvas->getShapeObj(id) : nullptr;
    }

private:
    static std::string point(OvPoint p) {
        std::ostringstream out;
        // Default stream formatting prints 10.0f as "10", which gives notes such as
        // "cursor(10,20,1)".
        out << p.x << "," << p.y;
        return out.str();
    }
    void note(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.push_back(std::move(text));
    }
    int64_t clockMs() const {
        // Milliseconds since the clock's epoch; ManualClock starts at 10^12 ns, so the first
        // reading is 1,000,000 ms.
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now().time_since_epoch()).count();
    }

    std::shared_ptr<ManualClock> clock_;
    // Guards every recorded list and the redraw count, because the input controller may call in
    // from its work thread while the test reads.
    std::mutex mutex_;
    std::vector<SentRecord> records_;
    std::vector<SentClear> clears_;
    std::vector<OvShapeID> removed_;
    std::vector<OrvaneWbDrawEvent> events_;
    std::vector<std::string> errors_;
    size_t redraws_ = 0;
    std::vector<std::string> notes_;
};
