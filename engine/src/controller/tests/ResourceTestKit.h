// Pieces of the received-resource and clear tests: a controller with its per-peer state in reach,
// recording callback and observer, and the receiver's path from a written text to parseResourceMsg.
#pragma once

#include <optional>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/tests/ControllerTestKit.h"
#include "foundation/Base64.h"
#include "messages/MessageText.h"
#include "messages/ObjectMessageReader.h"
#include "messages/OrvaneMessageWriter.h"
#include "messages/ResourceMessageReader.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

namespace ctltest {

// Gives tests direct access to receiver state. Most accessors take the mutex that guards the
// member they touch: docMutex for names, format, ratio mode, and overlayMutex for lasers and
// pen/eraser marks.
class ResController : public TestController {
public:
    size_t cursorCount() { return remoteCursors.size(); }
    size_t laserCount() {
        std::lock_guard<std::recursive_mutex> lock(overlayMutex);
        return laserShapes.size();
    }
    size_t nameCount() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        return userNames.size();
    }
    OvPointsFmtVersion fmt() {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        return drawFmtVer;
    }
    void setFmt(OvPointsFmtVersion v) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        drawFmtVer = v;
    }
    void setLocalDraw(bool on) { localDrawMode = on; }
    void setRatioMode(uint32_t r) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        ratioMode = r;
    }
    std::optional<OvStamp> stamp(const std::string& id) {
        return stampManager.getStamp(id);
    }
    std::shared_ptr<orvane::IOrvaneImage> stampImage(const std::string& id) {
        // Returns null when the controller was initialised without a cache manager.
        return cacheMgr ? cacheMgr->getImageInfo(id, orvane::OrvaneImageKeyKind::kStamp) : nullptr;
    }
    std::shared_ptr<IOvShapeObj> eraserMark() {
        std::lock_guard<std::recursive_mutex> lock(overlayMutex);
        return eraserPosShape;
    }
    std::shared_ptr<IOvShapeObj> penMark() {
        std::lock_guard<std::recursive_mutex> lock(overlayMutex);
        return penPosShape;
    }
};

// Each notification becomes one recorded line, for example "add d1", "remove d1" or "synced".
struct ResCallback : RecordingCallback {
    void onWhiteboardFileAdd(OrvaneResult, const std::string& id) override { rec("add " + id); }
    void onWhiteboardFileRemove(OrvaneResult, std::string id) override { rec("remove " + id); }
    void onAspectRatioSynced() override { rec("synced"); }
};

struct ResObserver : RecordingObserver {
    // Joins the shape ids with commas in the given order, for example "s1,s2". An empty list gives
    // an empty string.
    static std::string ids(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) {
        std::string out;
        for (const auto& s : shapes) out += (out.empty() ? "" : ",") + s->getShapeId().id;
        return out;
    }
    // Adds and updates are both kept in cursors, so a test can check the last reported cursor as
    // well as the call order.
    void onCursorAdd(OrvaneCursor c) override {
        cursors.push_back(c);
        calls.rec("add " + orvane::fromUserID(c.user) + " " + c.name);
    }
    void onCursorUpdate(OrvaneCursor c) override {
        cursors.push_back(c);
        calls.rec("update " + orvane::fromUserID(c.user) + " " + c.name);
    }
    void onCursorRemove(orvane::UserID user) override { calls.rec("remove " + orvane::fromUserID(user)); }
    // This records a line such as "completed s1,s2 all" or "completed  partial" for an empty list.
    void onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes, bool all) override {
        calls.rec("completed " + ids(shapes) + (all ? " all" : " partial"));
    }
    void onClearPageList(std::vector<std::string> pageIds) override {
        std::string out;
        for (const auto& p : pageIds) out += (out.empty() ? "" : ",") + p;
        calls.rec("pages " + out);
    }
    void onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) override {
        calls.rec("objects " + ids(shapes));
    }
    std::vector<OrvaneCursor> cursors;
    Recorder calls;
};

// Everything except id, pages and current page is fixed: the name "Doc <id>", creator u2/a2 and
// maxSeq 3. For example, docResource("d1", {"p1","p2"}, "p2").
inline orvane::OvDocResource docResource(const std::string& id, std::vector<std::string> pages, std::string cur) {
    orvane::OvDocResource doc;
    doc.fileId = id;
    doc.name = "Doc " + id;
    doc.creator = {"u2", "a2"};
    doc.pageIds = std::move(pages);
    doc.curPage = std::move(cur);
    doc.maxSeq = 3;
    return doc;
}

// The receiver's path: parse, envelope, kind, payload.
inline int applyResource(COrvaneWbControllerImpl& c, const std::string& text) {
    nlohmann::json message;
    // Each step only EXPECTs success, so a failing step is reported while the later steps still
    // run on what was read.
    EXPECT_EQ(orvane::parseMessageText(text, message), orvane::OvParseResult::kOk);
    orvane::OvMsgEnvelope env;
    std::string why;
    EXPECT_EQ(orvane::readEnvelope(message, env, why), orvane::OvEnvelopeResult::kOk) << why;
    EXPECT_EQ(env.type, "resource");
    std::string kind;
    EXPECT_TRUE(orvane::readResourceKind(message["message"], kind, why)) << why;
    // The handler gets the resource kind, the message id from the envelope, the payload and the
    // sending user.
    return c.parseResourceMsg(kind, env.identity.id, message["message"], env.identity.user);
}

// A 2 x 3 PNG.
inline std::string pngBytes() {
    std::vector<unsigned char> bytes;
    orvane::base64Decode("iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEUlEQVR4nGMQUDD4D8IMGAwAZpMIO34WcbIAAAAASUVORK5CYII=",
                         1000, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// A rectangle record owned by user, as drawn onto a canvas.
inline OvShapeObjInfo rect(const orvane::UserID& user) {
    // Only the parts named in flags (points, style, order, visibility) are meant to be read from
    // this record.
    OvShapeObjInfo info;
    info.type = kOvDrawRect;
    info.user = user;
    info.points = {10, 10, 50, 50};
    info.style.lineColor = {1, 0, 0, 1};
    info.style.lineWidth = 2;
    info.order = kOvOrderNormal;
    // A fixed order time keeps results comparable across runs.
    info.orderTime = "2024-01-01T00:00:00.000Z";
    info.visible = true;
    info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible;
    return info;
}

}  // namespace ctltest
