// One participant of a relayed whiteboard at the engine's level: a whole engine with its real
// controller and work thread, its own node id (given at the join), its own user (setUserName) and
// its own resource cache. Its sink only queues what the engine sends (messages and clear requests),
// never delivering anything inline; the relay empties the queue from the test thread.
//
// No test framework here: tests, the demo and benchmarks link the same set-up. A set-up step that
// fails throws std::runtime_error naming it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controller/tests/RelayedItem.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "input/IOrvaneWbExternalController.h"
#include "input/InputClock.h"
#include "engine/tests/EngineTestKit.h"
#include "resources/OrvaneCacheMgr.h"

namespace zvtest {
class TempDir;
}  // namespace zvtest

namespace enginetest {

using relaytest::Sent;

// Records every report (RecordingEngineSink) and queues what is to be sent.
class QueueingSink : public RecordingEngineSink {
public:
    explicit QueueingSink(orvane::UserID user) : user_(std::move(user)) {}
    void onSendData(const std::string& message, OrvaneMsgSendType type, bool finalState) override;
    void onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType,
                        const std::string& id, const std::vector<OvShapeID>& ids) override;
    std::vector<Sent> take();

private:
    const orvane::UserID user_;
    std::mutex queueMutex_;
    std::vector<Sent> queue_;
};

class EngineParticipant {
public:
    // Makes and initialises the engine, names its user and joins it with node id `node`. The
    // input controller reads `clock` (null: the steady clock).
    explicit EngineParticipant(const std::string& node, std::shared_ptr<const InputClock> clock = nullptr);
    ~EngineParticipant();

    COrvaneWbEngineImpl& engine() { return *engine_; }
    // The engine's own controller: for set-up the engine does not offer yet (the view size) and
    // for drawing the page on a render thread, never for the edits under test.
    IOrvaneWbController& controller() { return *engine_->controller(); }
    // The input controller, as the engine hands it out.
    IOrvaneWbExternalController& input();
    QueueingSink& sink() { return sink_; }
    const orvane::UserID& user() const { return user_; }
    const std::string& node() const { return node_; }

    // Blocks until every task queued on the engine's work thread before it has run; the loop's
    // sync result (0, or -7 once it stopped).
    int drain();
    // Delivers one relayed item as the session does, from the calling thread; the engine's result.
    int deliver(const Sent& item);
    // Draws a rectangle on the current page as a local edit and sends it; returns its id.
    OvShapeID drawRect(float x, float y);
    // Whether the current page holds the shape.
    bool holds(const OvShapeID& id);
    // The shape on the current page, or null.
    std::shared_ptr<IOvShapeObj> shape(const OvShapeID& id);
    // The shapes of the current page in drawing order, the last on top.
    std::vector<std::shared_ptr<IOvShapeObj>> shapes();

private:
    std::string node_;
    orvane::UserID user_;
    std::unique_ptr<zvtest::TempDir> cacheDir_;
    orvane::OrvaneCacheMgr cache_;
    QueueingSink sink_;
    std::unique_ptr<COrvaneWbEngineImpl> engine_;
    uint32_t nextShape_ = 0;
};

// The signalling service: everything any participant sends reaches every participant, the sender
// included, in one total order that keeps each sender's order. Runs on the test thread.
class EngineRelay {
public:
    // Participants "p0", "p1", …; their input controllers read `clock` (null: the steady clock).
    explicit EngineRelay(size_t participants, std::shared_ptr<const InputClock> clock = nullptr);
    EngineParticipant& at(size_t i) { return *participants_[i]; }
    // Delivers everything queued, and whatever the deliveries cause, until nothing is left.
    void settle();
    size_t delivered() const { return delivered_; }
    // Engine results other than 0 met while delivering (each one a fault of the delivery).
    size_t failedDeliveries() const { return failedDeliveries_; }

private:
    void drainAll();
    bool collect();

    std::vector<std::unique_ptr<EngineParticipant>> participants_;
    std::vector<std::vector<Sent>> queues_;
    size_t delivered_ = 0;
    size_t failedDeliveries_ = 0;
};

}  // namespace enginetest
