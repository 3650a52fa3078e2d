// Pieces of the receiving tests: controllers with their documents (two ordinary, one PDF), message
// envelopes around hand-written payloads, and a digest of everything a received message may change.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "controller/tests/ControllerTestKit.h"
#include "messages/MessageText.h"
#include "shapes/IOvShapeObj.h"

namespace recvtest {

using json = nlohmann::json;

// A controller as the receiving tests need it: node id, user, documents "doc0", "docB" and the
// PDF document "pdf1", and read access to what the receiver keeps.
class RecvController : public ctltest::TestController {
public:
    explicit RecvController(const std::string& node, orvane::OrvaneCacheMgr* cache = nullptr,
                            Callback* cb = nullptr) {
        EXPECT_EQ(initialize(ctltest::config(), cache, cb), 0);
        setJoinInfo("ch1", node);
        setUserInfo(orvane::UserID{"u-" + node, "app"}, "name-" + node);
        addDocument("docB", kOrvaneFileNormal);
        addDocument("pdf1", kOrvaneFilePdf);
    }
    // The same participant with its own operation clock (a skewed wall clock, a steady clock the
    // test advances); the clock is set before the controller starts. A participant that joins a
    // board already running (withDocuments false) starts with the default document only, under
    // the user "u-<userNode>".
    RecvController(const std::string& node, Callback* cb, orvane::OrvaneOperationClock::WallMs wall,
                   orvane::OrvaneOperationClock::SteadyNs steady, orvane::OrvaneCacheMgr* cache = nullptr,
                   bool withDocuments = true, const std::string& userNode = "") {
        messageWriter.clock().setSources(std::move(wall), std::move(steady));
        EXPECT_EQ(initialize(ctltest::config(), cache, cb), 0);
        setJoinInfo("ch1", node);
        const std::string user = userNode.empty() ? node : userNode;
        setUserInfo(orvane::UserID{"u-" + user, "app"}, "name-" + user);
        if (!withDocuments) return;
        addDocument("docB", kOrvaneFileNormal);
        addDocument("pdf1", kOrvaneFilePdf);
    }
    std::shared_ptr<IOvShapeObj> shape(const std::string& pageId, const OvShapeID& id) {
        auto canvas = getCanvasPtr(pageId);
        return canvas ? canvas->getShapeObj(id) : nullptr;
    }
    size_t trackedTimes() const { return orderLedger.size(); }
    size_t trackedVersions() const { return lastResVersions.size(); }
    void limitTracked(size_t n) {
        maxTrackedIdentities = n;
        orderLedger.setCapacity(n);
    }
    uint64_t storedTime(const OvShapeID& id) const {
        uint64_t time = 0;
        std::string editor;
        orderLedger.stored(id, time, editor);
        return time;
    }
    std::string nameOf(const orvane::UserID& user) {
        std::string name;
        getUserName(user, name);
        return name;
    }
    orvane::OrvaneMessageWriter& writer() { return messageWriter; }
    uint32_t received() const { return objMsgRecvCnt; }
    // Ids of the pages whose canvas is set aside, with the shape ids on each.
    std::string setAsideDigest() {
        std::string out;
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (auto& [pageId, canvas] : removedPages) {
            out += "aside " + pageId + ":";
            canvas->enumShapeObj(
                true, [&](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj>) { out += " " + id.id; }, nullptr);
            out += "\n";
        }
        return out;
    }
    bool snapshotPending() const { return offscreenPending; }
    OrvaneSnapshotMode snapshotMode() const { return offscreenMode; }
    std::string snapshotFile() const { return snapshotPath; }

    // Everything a received message may change: every page's shapes (each written out whole),
    // documents and their pages, recorded names and the stored times and versions.
    std::string digest() {
        std::string out = documentsDigest();
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            for (auto& [user, name] : userNames) out += "name " + orvane::fromUserID(user) + "=" + name + "\n";
        }
        out += pagesDigest();
        orderLedger.forEach([&](const OvShapeID& id, uint64_t t) {
            out += "t " + orvane::fromUserID(id.user) + "/" + id.id + "=" + std::to_string(t) + "\n";
        });
        for (auto& [id, v] : lastResVersions) out += "v " + orvane::fromUserID(id.user) + "/" + id.id + "=" + std::to_string(v) + "\n";
        return out;
    }

    // The ids of the documents, in the document list's order.
    std::vector<std::string> documentIds() {
        std::vector<std::string> out;
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (uint32_t i = 0; i < fileManager.getFileCount(); ++i) out.push_back(fileManager.getFileId(i));
        return out;
    }

    // Every document with its page list and current page.
    std::string documentsDigest() {
        std::string out;
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        for (uint32_t i = 0; i < fileManager.getFileCount(); ++i) {
            auto file = fileManager.getDocFileInfo(fileManager.getFileId(i));
            out += "doc " + file->fileId + " " + file->toPageListStr() + " " + file->getCurPageId() + "\n";
        }
        return out;
    }

    // Every page that has a canvas, with its shapes in z-order, each written out whole; with keep,
    // only the shapes it accepts. A page's background is listed under its current owner: the
    // background keeps the id it was made with while whoever sets it next becomes its owner.
    std::string pagesDigest(const std::function<bool(IOvShapeObj&)>& keep = nullptr) {
        std::string out;
        std::vector<std::pair<std::string, std::shared_ptr<IOrvaneWbCanvas>>> pages;
        {
            std::lock_guard<std::recursive_mutex> lock(docMutex);
            for (auto& [id, canvas] : canvases) pages.emplace_back(id, canvas);
        }
        // Named, not a structured binding: the lambda below captures the canvas.
        for (const auto& page : pages) {
            const std::string& pageId = page.first;
            const std::shared_ptr<IOrvaneWbCanvas>& canvas = page.second;
            out += "page " + pageId + "\n";
            canvas->enumShapeObj(
                true,
                [&](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj> s) {
                    if (keep && !keep(*s)) return;
                    const orvane::UserID owner = s == canvas->getBgShapeObj() ? s->getUserId() : id.user;
                    out += "  " + orvane::fromUserID(owner) + "/" + id.id + " " + shapeText(*s) + "\n";
                },
                nullptr);
        }
        return out;
    }

    // A shape written out whole (every part, as a full announcement writes it).
    static std::string shapeText(IOvShapeObj& shape) {
        OvShapeObjInfo info;
        shape.getType(info.type);
        info.flags = 0xFFFF;
        shape.getShapeInfo(info);
        json payload = orvane::OrvaneMessageWriter::drawPayload(info, true, nullptr);
        payload["visibleNow"] = shape.getVisible();
        return orvane::compactText(payload);
    }
};

struct Envelope {
    std::string type = "object";
    std::string userId = "u9";
    std::string appId = "a9";
    std::string messageId = "s1";
    uint64_t time = 1000;
    std::string editor = "node-peer";  // empty: no "editor"
    long long version = -1;
};

// A message text around a payload given as JSON text.
inline std::string message(const std::string& payload, const Envelope& e = {}) {
    json env;
    if (!e.editor.empty()) env["editor"] = e.editor;
    env["message"] = json::parse(payload);
    env["messageSettingsDTO"] = {{"autoDelete", false}};
    if (e.time != 0) env["operationTime"] = e.time;
    env["type"] = e.type;
    env["updateTime"] = -1;
    env["version"] = e.version;
    env["zorviMessageIdDTO"] = {{"channelId", "ch1"},
                                {"messageId", e.messageId},
                                {"userDTO", {{"appId", e.appId}, {"userId", e.userId}}}};
    return orvane::compactText(env);
}

inline const OvShapeID kPeerShape{orvane::UserID{"u9", "a9"}, "s1"};

}  // namespace recvtest
