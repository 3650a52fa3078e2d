// A controller with its view and vision state readable by tests, and an engine callback that records
// the view notifications and can carry the vision messages of one controller to another, as the
// signalling channel would.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "controller/tests/ControllerTestKit.h"

namespace viewtest {

class ViewController : public ctltest::TestController {
public:
    uint32_t state() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        return visionState;
    }
    OrvaneVisionCtx view() { return getVisionCtx(); }
    OvVision remote() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        return remoteVision;
    }
    void setRatioMode(uint32_t m) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        ratioMode = m;
    }
    // Every stored number of the view state, for the finiteness checks.
    std::vector<float> storedNumbers() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        const OrvaneVisionCtx& v = visionCtx;
        return {v.viewSize.width, v.viewSize.height, v.offset.x, v.offset.y, v.boardSize.width, v.boardSize.height,
                v.scale.x, v.scale.y, v.minScale.x, v.minScale.y, v.maxScale.x, v.maxScale.y, v.initScale.x,
                v.initScale.y, v.initOffset.x, v.initOffset.y, renderCtx.viewSize.width, renderCtx.viewSize.height,
                renderCtx.viewOffset.x, renderCtx.viewOffset.y, renderCtx.scale.x, renderCtx.scale.y,
                renderCtx.hitDistance, followScale.x, followScale.y, followOffset.x, followOffset.y,
                remoteVision.x, remoteVision.y, remoteVision.width, remoteVision.height, replayVision.x,
                replayVision.y, replayVision.width, replayVision.height, viewBaseScale, viewBaseTranslate.x,
                viewBaseTranslate.y, viewBaseMinScale, viewBaseMaxScale};
    }
};

// The shared "vision" resource of a sent message, as the resource reader hands it to the handler.
inline bool deliverVision(ViewController& to, const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    const nlohmann::json& payload = j.at("message");
    if (payload.at("resourceType") != "vision") return false;
    const nlohmann::json& user = j.at("zorviMessageIdDTO").at("userDTO");
    const OvVision v{std::stof(payload.at("minx").get<std::string>()), std::stof(payload.at("miny").get<std::string>()),
                     std::stof(payload.at("width").get<std::string>()),
                     std::stof(payload.at("height").get<std::string>())};
    to.onHandleVisionResource(orvane::UserID{user.at("userId").get<std::string>(), user.at("appId").get<std::string>()},
                              v);
    return true;
}

struct ViewCallback : ctltest::RecordingCallback {
    ViewController* peer = nullptr;  // receives the vision messages and vision clears when set
    std::vector<std::string> sent;
    int viewUpdates = 0;

    void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool final) override {
        rec(std::string("send") + (final ? " final" : ""));
        sent.push_back(msg);
        if (peer) deliverVision(*peer, msg);
    }
    void onSendClearReq(OrvaneClearReqType type, OrvaneClearReqType sub, std::string kind, std::string res,
                        std::vector<OvShapeID> ids) override {
        rec("clear " + std::to_string(type) + " " + std::to_string(sub) + " " + kind + " " + res + " " +
            (ids.empty() ? std::string() : ids[0].id));
        if (peer && res == "vision") peer->onVisionShareCleared();
    }
    void onWhiteboardViewInfoUpdate(OvPoint, OvSize, OvPoint) override { ++viewUpdates; }
    void onVisionShareStart(orvane::UserID u) override { rec("share start " + u.userId); }
    void onVisionShareStop(orvane::UserID u) override { rec("share stop " + u.userId); }
    void onVisionLockStop() override { rec("lock stop"); }
};

// Two initialised controllers with views of different shapes, A's messages carried to B, and the
// set-up's messages and reports cleared.
inline void setUpVisionPair(ViewController& a, ViewCallback& cbA, ViewController& b, ViewCallback& cbB) {
    ASSERT_EQ(a.initialize(ctltest::config(), nullptr, &cbA), 0);
    ASSERT_EQ(b.initialize(ctltest::config(), nullptr, &cbB), 0);
    a.setUserInfo({"ua", "app"}, "A");
    b.setUserInfo({"ub", "app"}, "B");
    ASSERT_EQ(a.setWhiteboardViewSize({800, 600}), 0);
    ASSERT_EQ(b.setWhiteboardViewSize({400, 400}), 0);
    cbA.peer = &b;
    cbA.take();
    cbB.take();
    cbA.sent.clear();
    cbB.sent.clear();
}

// The scale and offset that show area letterboxed in a view of the given size.
inline void letterbox(const OvVision& v, OvSize view, OvPoint& scale, OvPoint& offset) {
    if (v.width * view.height > v.height * view.width) {
        const float k = view.width / v.width;
        scale = {k, k};
        offset = {v.x, v.y - (view.height / k - v.height) / 2};
    } else {
        const float k = view.height / v.height;
        scale = {k, k};
        offset = {v.x - (view.width / k - v.width) / 2, v.y};
    }
}

inline bool allFinite(const std::vector<float>& values) {
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace viewtest
