// Received messages: the drop rules, snapshot batches, object messages and applying a received
// shape to its page. Every received text comes from a peer and is read whole and checked before
// anything of it is applied; a message that fails a check changes nothing. Log lines name a
// message by kind, identity and length only, never by its content (stamp messages carry whole
// images, document messages URLs that may hold tokens).
#include "controller/COrvaneWbControllerImpl.h"
#include "controller/CappedIdentityStore.h"
#include "controller/FlagScope.h"
#include "foundation/LogMessage.h"
#include "messages/MessageText.h"
#include "messages/ObjectMessageReader.h"
#include "resources/IOrvaneImage.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace {

using json = nlohmann::json;

std::string identityText(const OvShapeID& id) {
    std::string text = "[";
    text.append(orvane::userLogRef(id.user)).append(",").append(id.id).append("]");
    return text;
}

}  // namespace

void COrvaneWbControllerImpl::storeVersion(const OvShapeID& key, uint64_t version) {
    storeCapped(lastResVersions, lastResVersionsOrder, maxTrackedIdentities, key, version);
}

bool COrvaneWbControllerImpl::isBackground(const OvShapeObjInfo& info) {
    return (info.flags & kOvInfoOrder) && info.order == kOvOrderBg;
}

void COrvaneWbControllerImpl::noteBackgroundWaiting(PictureWaiter& waiter) {
    if (!isBackground(waiter.info)) return;
    waiter.backgroundTime = 0;
    waiter.backgroundEditor.clear();
    orderLedger.stored(ReceiveOrderLedger::backgroundSlot(waiter.id.id), waiter.backgroundTime,
                       waiter.backgroundEditor);
}

bool COrvaneWbControllerImpl::backgroundSuperseded(const PictureWaiter& waiter) {
    if (!isBackground(waiter.info)) return false;
    uint64_t time = 0;
    std::string editor;
    if (!orderLedger.stored(ReceiveOrderLedger::backgroundSlot(waiter.id.id), time, editor)) return false;
    return time != waiter.backgroundTime || editor != waiter.backgroundEditor;
}

orvane::OrvaneMessageWriter::TimeFor COrvaneWbControllerImpl::resendTimes() {
    return [this, localNid = messageWriter.nid()](const OvShapeID& identity) { return orderLedger.resendStamp(identity, localNid); };
}

int COrvaneWbControllerImpl::onRecvMsg(const std::string& text) {
    try {
        json envelope;
        const orvane::OvParseResult parsed = orvane::parseMessageText(text, envelope);
        if (parsed != orvane::OvParseResult::kOk) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg unreadable message, "
                                        << orvane::parseResultText(parsed) << ", length " << text.size();
            return -1;
        }
        auto typeIt = envelope.is_object() ? envelope.find("type") : envelope.end();
        if (!envelope.is_object() || typeIt == envelope.end() || !typeIt->is_string()) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg no message type, length " << text.size();
            return -1;
        }
        const std::string type = typeIt->get<std::string>();
        if (type == "snapshot") {
            if (inSnapshotBatch) {
                ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg snapshot inside a snapshot refused";
                return -1;
            }
            return parseSnapshotMsg(envelope);
        }
        if (type == "clear" || type == "CLEAR") return parseClearMsg(envelope);

        orvane::OvMsgEnvelope env;
        std::string why;
        const orvane::OvEnvelopeResult read = orvane::readEnvelope(envelope, env, why);
        if (read == orvane::OvEnvelopeResult::kMalformed) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg malformed envelope: " << why
                                        << ", length " << text.size();
            return -1;
        }
        std::string localNid;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            localNid = nid;
        }
        // A dump replayed into the controller that wrote it holds nothing new: its records are
        // dropped as own echoes. Replayed into a fresh controller under the same node id, they
        // are the state to restore.
        const bool ownMessage = env.hasEditor && env.editor == localNid && !(inDumpReplay && replayRestoresOwn);
        // The echo of an own edit whose shape a clear removed since: the service ordered the clear
        // first, so the others recreate the shape from this message, and so does this participant.
        const bool restores = ownMessage && read == orvane::OvEnvelopeResult::kOk &&
                              (type == "object" || type == "OBJECT") &&
                              orderLedger.takeClearedOwnEdit(env.identity, env.operationTime);
        if (ownMessage && read == orvane::OvEnvelopeResult::kOk) {
            orderLedger.noteOwnEcho(env.identity, env.operationTime);
        }
        if (ownMessage && !syncStatus && !restores) {
            ORVANE_LOG_THIS(LS_WARNING) << "same editor";
            return 1;
        }
        if (read == orvane::OvEnvelopeResult::kNoMessageId) {
            ORVANE_LOG_THIS(LS_WARNING) << "no message id";
            return 1;
        }
        if (read == orvane::OvEnvelopeResult::kNoUserId) {
            ORVANE_LOG_THIS(LS_WARNING) << "no user id";
            return 1;
        }
        const OvShapeID& key = env.identity;
        const uint64_t opTime = env.operationTime;
        // A late echo of one of this participant's own earlier states (a stroke is sent several
        // times while drawn) would roll the shape back; the clock knows what was written since.
        if (ownMessage && opTime != 0) {
            const uint64_t written = messageWriter.clock().latest(key);
            if (opTime < written) {
                ORVANE_LOG_THIS(LS_WARNING) << "late echo " << opTime << ", written " << written << identityText(key);
                return 1;
            }
        }
        // An object message is read whole before it counts as accepted: a malformed one leaves the
        // stored times as they were.
        const bool object = type == "object" || type == "OBJECT";
        orvane::OvObjectPayload drawn;
        if (object && !readDrawPayload(envelope, key, drawn)) return -2;
        // A page has one background whoever sets it: backgrounds of a page from different owners
        // are ordered as edits of one identity, the id string alone.
        ReceiveOrderLedger::Arrival arrival;
        arrival.orderKey = object && isBackground(drawn.info) ? ReceiveOrderLedger::backgroundSlot(key.id) : key;
        arrival.identity = key;
        arrival.time = opTime;
        arrival.hasEditor = env.hasEditor;
        arrival.editor = env.editor;
        arrival.localNid = localNid;
        arrival.textHash = std::hash<std::string>{}(text);
        arrival.replayed = inDumpReplay;
        uint64_t newer = 0;
        switch (orderLedger.admit(arrival, syncStatus, newer)) {
            case ReceiveOrderLedger::Verdict::kOlder:
                ORVANE_LOG_THIS(LS_WARNING) << "updateTime new " << opTime << ", old " << newer << identityText(key);
                return 1;
            case ReceiveOrderLedger::Verdict::kRepeated:
                ORVANE_LOG_THIS(LS_WARNING) << "repeated message " << opTime << identityText(key);
                return 1;
            case ReceiveOrderLedger::Verdict::kAccepted:
                break;
        }

        if (object) return applyDrawMsg(drawn, key.user, key.id);
        if (type == "resource" || type == "RESOURCE") {
            auto lastVersion = lastResVersions.find(key);
            if (lastVersion != lastResVersions.end() && env.version != 0 && env.version < lastVersion->second) {
                return 0;
            }
            storeVersion(key, env.version);
            auto payload = envelope.find("message");
            if (payload == envelope.end() || !payload->is_object()) {
                ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg resource without payload "
                                            << identityText(key);
                return -1;
            }
            auto kindIt = payload->find("resourceType");
            if (kindIt == payload->end() || !kindIt->is_string()) {
                ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg resource without kind "
                                            << identityText(key);
                return -1;
            }
            const std::string& kind = kindIt->get_ref<const std::string&>();
            if (kind.size() > orvane::kMaxIdBytes) return -1;
            if (kind != "cursor" && kind != "laserPointer") {
                ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbControllerImpl::onRecvMsg resource " << kind
                                         << identityText(key) << ", length " << text.size();
            }
            return parseResourceMsg(kind, key.id, *payload, key.user, opTime);
        }
        return -1;
    } catch (const std::exception& e) {
        // Readers check every value first; this is the last guard for allocation failures.
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onRecvMsg failed: " << e.what() << ", length "
                                  << text.size();
        return -1;
    } catch (...) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onRecvMsg failed, length " << text.size();
        return -1;
    }
}

int COrvaneWbControllerImpl::onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        static_cast<IOrvaneWbController*>(this)->onRecvMsg(text);
    }
    return 0;
}

int COrvaneWbControllerImpl::parseSnapshotMsg(const json& envelope) {
    auto flag = [&](const char* key) {
        auto it = envelope.find(key);
        return it != envelope.end() && it->is_boolean() && it->get<bool>();
    };
    const bool start = flag("start");
    const bool end = flag("end");
    ORVANE_LOG(LS_INFO) << "[SIGNAL] Snapshot start " << start << ", end " << end;
    auto objects = envelope.find("objects");
    if (objects == envelope.end() || !objects->is_array()) return 0;
    // The batch is read one message at a time; a batch inside the batch is refused by onRecvMsg.
    const FlagScope scope(inSnapshotBatch);
    for (const json& object : *objects) {
        const std::string text = orvane::compactText(object);
        static_cast<IOrvaneWbController*>(this)->onRecvMsg(text);
    }
    return 0;
}

bool COrvaneWbControllerImpl::readDrawPayload(const json& envelope, const OvShapeID& identity,
                                              orvane::OvObjectPayload& out) {
    auto payload = envelope.find("message");
    std::string why = "missing \"message\"";
    if (payload != envelope.end() && orvane::readObjectPayload(*payload, out, why)) return true;
    ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onRecvMsg object refused " << identityText(identity)
                                << ": " << why;
    return false;
}

int COrvaneWbControllerImpl::parseDrawMsg(const json& envelope, orvane::UserID sender, std::string messageId) {
    orvane::OvObjectPayload object;
    if (!readDrawPayload(envelope, OvShapeID{sender, messageId}, object)) return -2;
    return applyDrawMsg(object, sender, messageId);
}

int COrvaneWbControllerImpl::applyDrawMsg(orvane::OvObjectPayload& object, const orvane::UserID& sender,
                                          const std::string& messageId) {
    ++objMsgRecvCnt;
    if (object.info.flags & kOvInfoMediaInfo) {
        // The local copy of a received media file, when the cache has one.
        std::string local;
        if (cacheMgr != nullptr && !object.info.mediaInfo.url.empty()) {
            local = cacheMgr->getMediaFromCache(object.info.mediaInfo.url);
        }
        object.info.mediaInfo.localPath = local.empty() ? object.info.mediaInfo.url : local;
    }
    if (object.hasName) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto it = userNames.find(sender);
        if (it != userNames.end()) {
            it->second = object.name;
        } else if (userNames.size() < maxTrackedIdentities) {
            userNames.emplace(sender, object.name);
        }
    }
    return onHandleDrawObjMsg(object.pageId, OvShapeID{sender, messageId}, sender, object.info, object.end);
}

int COrvaneWbControllerImpl::onHandleDrawObjMsg(std::string pageId, OvShapeID id, orvane::UserID user,
                                                const OvShapeObjInfo& info, bool ended) {
    ORVANE_LOG_THIS(LS_VERBOSE) << "COrvaneWbControllerImpl::onHandleDrawObjMsg, pageId = " << pageId
                                << ", shapeId = " << orvane::userLogRef(id.user) << " " << id.id;
    std::shared_ptr<IOrvaneWbCanvas> canvas;
    bool current = false;
    {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto it = canvases.find(pageId);
        if (it != canvases.end() && it->second) {
            canvas = it->second;
        } else {
            // A page removed here, or not listed here yet, may be drawn on by a participant whose
            // page list differs for now; a page canvas set aside takes the shape, should a later
            // list name the page.
            canvas = setAsidePage(pageId);
            if (!canvas) return -2;
        }
        current = canvas == currentCanvas;
    }
    const bool stamp = info.type == kOvDrawStamp;
    const bool urlImage = info.type == kOvDrawImage && !info.imageInfo.url.empty();
    if (stamp || urlImage) {
        if (cacheMgr == nullptr) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbControllerImpl::onHandleDrawObjMsg image manager is null";
            return -5;
        }
        const std::string& key = info.imageInfo.url;
        const auto kind = stamp ? orvane::OrvaneCacheMgr::Kind::kStamp : orvane::OrvaneCacheMgr::Kind::kUrl;
        std::shared_ptr<orvane::IOrvaneImage> picture = cacheMgr->getImageInfo(key, kind);
        if (!picture) picture = cacheMgr->getImageFromCache(key, kind);
        if (!picture) {
            // The download's completion draws the shape.
            if (stamp) {
                downloadStamp(canvas, info, id, user, 1);
            } else {
                downloadImage(canvas, info, id, user, 1);
            }
            return 0;
        }
        canvas->drawShapeObj(id, user, info);
        if (urlImage && info.order == kOvOrderBg) {
            OvPoint scale;
            OvPoint offset;
            {
                std::lock_guard<std::recursive_mutex> lock(docMutex);
                scale = visionCtx.scale;
                offset = visionCtx.offset;
            }
            const orvane::OvImgFormat format = picture->format();
            onBgImageUpdate(canvas, static_cast<float>(format.width), static_cast<float>(format.height), scale, offset);
        }
    } else {
        const int drawn = canvas->drawShapeObj(id, user, info);
        if (drawn != 0) {
            ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbControllerImpl::onHandleDrawObjMsg not drawn " << drawn << " ["
                                        << orvane::userLogRef(id.user) << "," << id.id << "]";
        }
        if (info.type == kOvDrawVanishingPen && ended) {
            std::shared_ptr<IOvShapeObj> shape = canvas->getShapeObj(id);
            if (shape) withCmdObserver([&](cmdObserver& o) { o.onVanishPenUpdated(shape); });
        }
    }
    if (current) remoteObjUpdate();
    return 0;
}

void COrvaneWbControllerImpl::remoteObjUpdate() {
    callObjUpdateObserver();
    withCallback([](Callback& c) { c.onWhiteboardContentUpdate(); });
}
