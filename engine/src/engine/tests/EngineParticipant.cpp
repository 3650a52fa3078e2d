/*
 * Builds a whole engine per participant and a relay that carries what each one sends to all of
 * them on the test thread. Each participant's QueueingSink records every report and appends
 * outgoing data, and answers to clear requests, to a mutex-guarded queue that the relay empties
 * with take. EngineRelay::settle alternates between draining every engine's work thread,
 * collecting the queues and delivering one item per sender per round to every participant. It
 * stops once a drain leaves every queue empty.
 */
#include "engine/tests/EngineParticipant.h"

#include <stdexcept>

#include "controller/COrvaneWbControllerImpl.h"
#include "resources/tests/TestImages.h"

namespace enginetest {

namespace {
void require(bool ok, const std::string& step) {
    if (!ok) throw std::runtime_error("engine participant set-up failed: " + step);
}
}  // namespace

void QueueingSink::onSendData(const std::string& message, OrvaneMsgSendType type, bool finalState) {
    // Only the text is set on the queued item.
    RecordingEngineSink::onSendData(message, type, finalState);
    Sent item;
    item.text = message;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(item));
}

void QueueingSink::onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType,
                                  const std::string& messageType, const std::string& id,
                                  const std::vector<OvShapeID>& ids) {
    RecordingEngineSink::onSendClearReq(clearType, subType, messageType, id, ids);
    // The service answers every participant, the sender included.
    Sent item;
    // The answer is built with this sink's own user; when clearAnswer returns false, nothing is
    // queued.
    if (!relaytest::clearAnswer(clearType, subType, messageType, user_, ids, item)) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(item));
}

std::vector<Sent> QueueingSink::take() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    std::vector<Sent> out;
    // The swap hands over the whole queue and empties it under one lock, so an item pushed
    // afterwards waits for the next take.
    out.swap(queue_);
    return out;
}

EngineParticipant::EngineParticipant(const std::string& node, std::shared_ptr<const InputClock> clock)
    : node_(node), user_{"u-" + node, "app"}, cacheDir_(std::make_unique<zvtest::TempDir>()), sink_(user_) {
    cache_.setLocalTempPath(cacheDir_->path().string().c_str());
    engine_ = std::make_unique<COrvaneWbEngineImpl>(1'000'000, COrvaneWbEngineImpl::ControllerFactory{}, std::move(clock));
    OrvaneWbEngineConfig config;
    config.id = "wb-1";
    config.opaque = true;
    config.enableZoom = true;
    config.renderLocal = true;  // the page draws every shape, as a render of its own would
    // Each step must return 0 or the constructor throws, and the final drain makes sure the join's
    // queued work has run before the participant is used.
    require(engine_->initialize(config, &cache_, nullptr, &sink_) == 0, "initialize");
    require(engine_->setUserName(user_, ("name-" + node).c_str()) == 0, "setUserName");
    require(engine_->onWhiteboardJoined("ch1", node) == 0, "onWhiteboardJoined");
    require(drain() == 0, "drain");
}

// This destroys the engine before the sink, cache and temporary folder whose addresses it was
// given.
EngineParticipant::~EngineParticipant() { engine_.reset(); }

IOrvaneWbExternalController& EngineParticipant::input() {
    IOrvaneWbExternalController* input = nullptr;
    require(engine_->getWbExternalController(&input) == 0 && input != nullptr, "getWbExternalController");
    return *input;
}

// An empty task returns only after every task queued before it has run.
int EngineParticipant::drain() { return engine_->loop().sync([] {}); }

int EngineParticipant::deliver(const Sent& item) {
    if (item.clear) return engine_->onDataClearReceived(item.clearType, item.subType, item.messageType, item.op, item.ids);
    std::string text = item.text;
    // The text is copied because onDataReceived takes a mutable unsigned char pointer.
    return engine_->onDataReceived(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()));
}

OvShapeID EngineParticipant::drawRect(float x, float y) {
    OvShapeObjInfo info;
    info.type = kOvDrawRect;
    info.user = user_;
    info.pageId = controller().getCurrentPageId();
    // Two corners of a 40 by 30 box: (10, 20) gives {10, 20, 50, 50}.
    info.points = {x, y, x + 40, y + 30};
    info.style.lineWidth = 2;
    info.order = kOvOrderNormal;
    info.visible = true;
    info.fmtVersion = kOvPointsFmtV1;
    // The counter is incremented first, so node "p0"'s first rectangle is "p0-1".
    const OvShapeID id{user_, node_ + "-" + std::to_string(++nextShape_)};
    require(controller().drawShapeObj(id, info) == 0, "drawShapeObj");
    require(controller().sendShapeObjInfo(id, info, true) == 0, "sendShapeObjInfo");
    return id;
}

bool EngineParticipant::holds(const OvShapeID& id) { return shape(id) != nullptr; }

std::shared_ptr<IOvShapeObj> EngineParticipant::shape(const OvShapeID& id) {
    // The result is null when the controller is not a COrvaneWbControllerImpl or has no current
    // canvas.
    auto* impl = dynamic_cast<COrvaneWbControllerImpl*>(&controller());
    if (impl == nullptr) return nullptr;
    auto canvas = impl->getCurrentCanvas();
    return canvas ? canvas->getShapeObj(id) : nullptr;
}

std::vector<std::shared_ptr<IOvShapeObj>> EngineParticipant::shapes() {
    std::vector<std::shared_ptr<IOvShapeObj>> out;
    auto* impl = dynamic_cast<COrvaneWbControllerImpl*>(&controller());
    auto canvas = impl ? impl->getCurrentCanvas() : nullptr;
    // The canvas lists every owner's shapes for the admin user.
    if (canvas) canvas->getShapeObjList(orvane::UserID{"admin", "admin"}, kOrvaneClearShapes, out);
    return out;
}

EngineRelay::EngineRelay(size_t participants, std::shared_ptr<const InputClock> clock) {
    for (size_t i = 0; i < participants; ++i)
        participants_.push_back(std::make_unique<EngineParticipant>("p" + std::to_string(i), clock));
    // One pending queue per participant, indexed like participants_.
    queues_.resize(participants);
}

void EngineRelay::drainAll() {
    for (auto& p : participants_) p->drain();
}

bool EngineRelay::collect() {
    bool any = false;
    for (size_t i = 0; i < participants_.size(); ++i) {
        for (auto& item : participants_[i]->sink().take()) queues_[i].push_back(std::move(item));
        // Items left from earlier rounds count too, so the loop continues while any queue has
        // something.
        any = any || !queues_[i].empty();
    }
    return any;
}

void EngineRelay::settle() {
    drainAll();
    while (collect()) {
        // Round robin over the senders, the oldest item of each first, to everyone in the same order.
        for (size_t i = 0; i < queues_.size(); ++i) {
            if (queues_[i].empty()) continue;
            // The item is copied before the erase, which would otherwise leave the reference
            // dangling.
            const Sent item = queues_[i].front();
            queues_[i].erase(queues_[i].begin());
            for (auto& p : participants_)
                if (p->deliver(item) != 0) ++failedDeliveries_;
            ++delivered_;
        }
        // The drain lets the engines process what was just delivered, so the next collect picks up
        // what they sent in response.
        drainAll();
    }
}

}  // namespace enginetest
