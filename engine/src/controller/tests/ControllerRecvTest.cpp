// Received messages: one hand-written message per shape kind with its effect, one per drop rule,
// and snapshot batches and message lists.
#include <algorithm>
#include <functional>
#include <sstream>

#include "controller/tests/RecvTestKit.h"

using namespace recvtest;

namespace {

const char* const kStyle = R"("style":"{\"fillcolor\":0,\"filltype\":\"none\",\"linecolor\":4278190335,\"linewidth\":4}")";

std::string payload(const std::string& shape, const std::string& extra, const std::string& page = "doc0-1") {
    return R"({"pageId":")" + page + R"(","shape":")" + shape + "\"" + (extra.empty() ? "" : "," + extra) + "}";
}

struct KindCase {
    const char* name;
    std::string payload;
    OvWbDrawType type;
};

std::vector<KindCase> kindCases() {
    const std::string pts = R"("data":"10 20 30 40 50 60")";
    const std::string styled = pts + "," + kStyle;
    return {
        {"pen", payload("pen", styled), kOvDrawPen},
        {"vanishing pen", payload("pen", styled + R"(,"vanish":"1","end":"0")"), kOvDrawVanishingPen},
        {"highlighter", payload("pen", styled + R"(,"highlighter":"1")"), kOvDrawHighlighter},
        {"eraser", payload("eraser", styled), kOvDrawEraser},
        {"line", payload("line", styled), kOvDrawLine},
        {"arrow", payload("arrow", styled), kOvDrawArrow},
        {"rect", payload("rect", styled), kOvDrawRect},
        {"ellipse", payload("ellipse", styled), kOvDrawEllipse},
        {"polyline", payload("polyline", styled), kOvDrawPolyline},
        {"polygon", payload("polygon", styled), kOvDrawPolygon},
        {"arc", payload("arc", styled), kOvDrawArc},
        {"curve", payload("curve", styled), kOvDrawCurve},
        {"text", payload("text", R"("data":"100 200","text":"Hi 世界","font":"{\"color\":255,\"data\":\"\",\"format\":\"bold\",\"size\":24}")"),
         kOvDrawText},
        {"image without url",
         payload("image", R"("rgn":"0 0 64 48","image":"{\"height\":48,\"url\":\"\",\"width\":64}")"), kOvDrawImage},
        {"video", payload("video", R"("video":"{\"url\":\"https://v.example/m.mp4\"}")"), kOvDrawVideo},
        {"audio", payload("audio", R"("audio":"{\"isPlaying\":true,\"url\":\"https://a.example/s.mp3\"}")"),
         kOvDrawAudio},
        {"clipped pen", payload("pen", styled + R"(,"clipped":"{\"data\":\"1 2 3 4 5 6\",\"segments\":\"4 2\"}")"),
         kOvDrawPen},
    };
}

OvShapeObjInfo infoOf(IOvShapeObj& shape) {
    OvShapeObjInfo info;
    shape.getType(info.type);
    info.flags = 0xFFFF;
    shape.getShapeInfo(info);
    return info;
}

TEST(ControllerRecv, AMinimalMessageOfEveryKindCreatesItsShape) {
    for (const KindCase& k : kindCases()) {
        SCOPED_TRACE(k.name);
        RecvController c("node-a");
        ASSERT_EQ(c.onRecvMsg(message(k.payload)), 0);
        auto shape = c.shape("doc0-1", kPeerShape);
        ASSERT_NE(shape, nullptr);
        const OvShapeObjInfo info = infoOf(*shape);
        EXPECT_EQ(info.type, k.type);
        EXPECT_EQ(shape->getUserId(), kPeerShape.user);
        // Keys left out take their defaults: normal order.
        EXPECT_EQ(info.order, kOvOrderNormal);
        EXPECT_EQ(c.received(), 1u);
    }
}

TEST(ControllerRecv, ReceivedPartsReachTheShape) {
    RecvController c("node-a");
    const std::string p = payload("pen", std::string(R"("data":"10 20.5 1280 0.1","fmtVer":"1","name":"Ana ñ",)") +
                                             R"("order":"front","orderTime":"2024-01-02T03:04:05.000Z","visible":"1",)" +
                                             kStyle,
                                  "docB-1");
    ASSERT_EQ(c.onRecvMsg(message(p)), 0);
    auto shape = c.shape("docB-1", kPeerShape);
    ASSERT_NE(shape, nullptr);
    const OvShapeObjInfo info = infoOf(*shape);
    EXPECT_EQ(info.points, (std::vector<float>{10, 20.5f, 1280, 0.1f}));
    EXPECT_EQ(info.order, kOvOrderFront);
    EXPECT_EQ(info.orderTime, "2024-01-02T03:04:05.000Z");
    EXPECT_EQ(info.style.lineWidth, 4u);
    EXPECT_TRUE(shape->getVisible());
    EXPECT_EQ(shape->getVersion(), kOvPointsFmtV1);
    EXPECT_EQ(c.nameOf(kPeerShape.user), "Ana ñ");

    // An update of the same identity changes the shape in place.
    Envelope later;
    later.time = 2000;
    ASSERT_EQ(c.onRecvMsg(message(payload("pen", R"("data":"1 2 3 4","visible":"0")", "docB-1"), later)), 0);
    EXPECT_EQ(infoOf(*c.shape("docB-1", kPeerShape)).points, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FALSE(c.shape("docB-1", kPeerShape)->getVisible());
}

TEST(ControllerRecv, UnknownPointFormatsAreIgnored) {
    RecvController c("node-a");
    ASSERT_EQ(c.onRecvMsg(message(payload("pen", R"("data":"1 2 3 4","fmtVer":"7")"))), 0);
    auto shape = c.shape("doc0-1", kPeerShape);
    ASSERT_NE(shape, nullptr);
    EXPECT_LE(static_cast<int>(shape->getVersion()), 2);
}

TEST(ControllerRecv, UpperCaseTypesAreAccepted) {
    RecvController c("node-a");
    Envelope e;
    e.type = "OBJECT";
    EXPECT_EQ(c.onRecvMsg(message(payload("line", R"("data":"1 2 3 4")"), e)), 0);
    EXPECT_NE(c.shape("doc0-1", kPeerShape), nullptr);
    // Resources pass the version check on their way to the resource reader.
    e.type = "RESOURCE";
    e.messageId = "r1";
    c.onRecvMsg(message(R"({"resourceType":"nonsuch"})", e));
    EXPECT_EQ(c.trackedVersions(), 1u);
    // Clears go to the clear reader before any drop rule: this participant's own clear is no echo.
    e.type = "CLEAR";
    e.editor = "node-a";
    EXPECT_NE(c.onRecvMsg(message("{}", e)), 1);
}

struct DropCase {
    const char* name;
    std::vector<std::pair<std::string, int>> steps;  // message, expected result
    bool syncOn;
    std::vector<float> finalPoints;  // points of the peer shape afterwards; empty: no shape
};

std::string pen(const std::string& pts, uint64_t time, const std::string& editor = "node-peer",
                const std::string& messageId = "s1") {
    Envelope e;
    e.time = time;
    e.editor = editor;
    e.messageId = messageId;
    return message(payload("pen", R"("data":")" + pts + "\""), e);
}

TEST(ControllerRecv, DropRulesInTheirOrder) {
    const std::string noMsgId = R"({"editor":"x","message":{"pageId":"doc0-1","shape":"pen"},"operationTime":5,"type":"object"})";
    const std::string noUser =
        R"({"editor":"x","message":{"pageId":"doc0-1","shape":"pen"},"operationTime":5,"type":"object","zorviMessageIdDTO":{"messageId":"s1"}})";
    const DropCase cases[] = {
        {"own echo dropped outside a sync", {{pen("1 1", 100, "node-a"), 1}}, false, {}},
        {"own echo applied during a sync", {{pen("1 1", 100, "node-a"), 0}}, true, {1, 1}},
        {"no editor is never an echo", {{pen("1 1", 100, ""), 0}}, false, {1, 1}},
        {"no message id", {{noMsgId, 1}}, false, {}},
        {"no user id", {{noUser, 1}}, false, {}},
        {"older time dropped", {{pen("2 2", 200), 0}, {pen("1 1", 100), 1}}, false, {2, 2}},
        {"older time applied during a sync", {{pen("2 2", 200), 0}, {pen("1 1", 100), 0}}, true, {1, 1}},
        {"equal time applied", {{pen("2 2", 200), 0}, {pen("3 3", 200), 0}}, false, {3, 3}},
        // Equal times of different editors: the greater editor wins whichever comes first.
        {"equal time, greater editor applied", {{pen("2 2", 200, "node-m"), 0}, {pen("3 3", 200, "node-n"), 0}}, false,
         {3, 3}},
        {"equal time, smaller editor dropped", {{pen("3 3", 200, "node-n"), 0}, {pen("2 2", 200, "node-m"), 1}}, false,
         {3, 3}},
        {"the same message twice: the repeat dropped", {{pen("2 2", 200), 0}, {pen("2 2", 200), 1}}, false, {2, 2}},
        {"equal time without editor applied", {{pen("3 3", 200, "node-n"), 0}, {pen("2 2", 200, ""), 0}}, false,
         {2, 2}},
        // A message without a time passes but keeps the stored time: 100 stays older than 200.
        {"zero time keeps the stored time", {{pen("2 2", 200), 0}, {pen("5 5", 0), 0}, {pen("1 1", 100), 1}}, false,
         {5, 5}},
        {"other identity has its own time", {{pen("2 2", 200, "node-peer", "s2"), 0}, {pen("1 1", 100), 0}}, false,
         {1, 1}},
    };
    for (const DropCase& k : cases) {
        SCOPED_TRACE(k.name);
        RecvController c("node-a");
        c.setSyncStatus(k.syncOn);
        for (size_t i = 0; i < k.steps.size(); ++i) {
            EXPECT_EQ(c.onRecvMsg(k.steps[i].first), k.steps[i].second) << "step " << i;
        }
        auto shape = c.shape("doc0-1", kPeerShape);
        if (k.finalPoints.empty()) {
            EXPECT_EQ(shape, nullptr);
        } else {
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(infoOf(*shape).points, k.finalPoints);
        }
    }
}

TEST(ControllerRecv, AZeroTimeDoesNotResetTheStoredTime) {
    RecvController c("node-a");
    ASSERT_EQ(c.onRecvMsg(pen("2 2", 200)), 0);
    ASSERT_EQ(c.onRecvMsg(pen("5 5", 0)), 0);
    EXPECT_EQ(c.storedTime(kPeerShape), 200u);
    // The first message of an identity may come without a time; it is stored as 0 and any later
    // time passes.
    ASSERT_EQ(c.onRecvMsg(pen("5 5", 0, "node-peer", "s7")), 0);
    EXPECT_EQ(c.onRecvMsg(pen("6 6", 1, "node-peer", "s7")), 0);
}

struct SendingCallback : ctltest::RecordingCallback {
    std::vector<std::string> sent;
    void onSendMsgData(std::string&& text, OrvaneMsgSendType, bool) override { sent.push_back(std::move(text)); }
};

// A message delivered again after a clear removed its shape must not bring the shape back: its
// sender drops the repeat as an own echo, so only the sender would be without it.
TEST(ControllerRecv, ARepeatedMessageDoesNotBringBackAClearedShape) {
    RecvController c("node-a");
    const std::string text = pen("2 2", 200);
    ASSERT_EQ(c.onRecvMsg(text), 0);
    const std::string entry = R"({"channelId":"ch1","messageId":"s1","userDTO":{"appId":"a9","userId":"u9"}})";
    ASSERT_EQ(c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "object", orvane::UserID{"u9", "a9"}, {entry}), 0);
    ASSERT_EQ(c.shape("doc0-1", kPeerShape), nullptr);
    EXPECT_EQ(c.onRecvMsg(text), 1);
    EXPECT_EQ(c.shape("doc0-1", kPeerShape), nullptr);
    // A new state of the shape still brings it back.
    EXPECT_EQ(c.onRecvMsg(pen("3 3", 300)), 0);
    EXPECT_NE(c.shape("doc0-1", kPeerShape), nullptr);
}

// This participant edits a peer's shape at operation time 5000; the peers apply that edit unless
// they had applied a later one, so an edit of another participant that arrives afterwards must
// be judged against it here too, or this participant alone would keep the other edit.
TEST(ControllerRecv, OwnEditCountsAgainstLaterArrivingEditsOfTheSameIdentity) {
    struct Case {
        const char* name;
        uint64_t time;
        const char* editor;
        int result;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"older than the own edit", 4000, "node-z", 1, {7, 7}},
        {"same time, smaller editor", 5000, "node-0", 1, {7, 7}},
        {"same time, greater editor", 5000, "node-z", 0, {9, 9}},
        {"later", 6000, "node-0", 0, {9, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SendingCallback cb;
        RecvController c("node-a", &cb, [] { return int64_t{5000}; }, [] { return int64_t{0}; });
        ASSERT_EQ(c.onRecvMsg(pen("1 1", 100)), 0);
        OvShapeObjInfo edit;
        edit.type = kOvDrawPen;
        edit.user = kPeerShape.user;
        edit.pageId = "doc0-1";
        edit.points = {7, 7};
        edit.flags = kOvInfoPoints;
        ASSERT_EQ(c.drawShapeObj(kPeerShape, edit), 0);
        c.sendShapeObjInfo(kPeerShape, edit, true);
        ASSERT_FALSE(cb.sent.empty());
        EXPECT_NE(cb.sent.back().find("\"operationTime\":5000"), std::string::npos);
        EXPECT_EQ(c.onRecvMsg(pen("9 9", k.time, k.editor)), k.result);
        auto shape = c.shape("doc0-1", kPeerShape);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(infoOf(*shape).points, k.points);
    }
}

// A page has one background, whoever sets it. Two participants that set it at once each apply their
// own first; ordering every background of the page by time and editor, whatever its owner, lets
// all of them keep the same one.
TEST(ControllerRecv, BackgroundsOfOnePageAreOrderedWhateverTheirOwner) {
    const auto background = [](const std::string& user, const std::string& pts, uint64_t time, const std::string& editor) {
        Envelope e;
        e.userId = user;
        e.messageId = "bg-doc0-1";
        e.time = time;
        e.editor = editor;
        return message(payload("image", R"("order":"bg","data":")" + pts + R"(","image":"{\"height\":4,\"url\":\"\",\"width\":4}")"), e);
    };
    struct Case {
        const char* name;
        bool sendsOwn;  // this participant (clock 5000) sent the background, after first when given
        std::string first;
        std::string second;
        int secondResult;
        std::vector<float> points;
    };
    const Case cases[] = {
        {"an older one of another owner", false, background("ua", "1 1 2 2", 2000, "node-a1"),
         background("ub", "3 3 4 4", 1000, "node-b1"), 1, {1, 1, 2, 2}},
        {"a newer one of another owner", false, background("ua", "1 1 2 2", 1000, "node-a1"),
         background("ub", "3 3 4 4", 2000, "node-b1"), 0, {3, 3, 4, 4}},
        {"same time, greater editor", false, background("ua", "1 1 2 2", 1000, "node-a1"),
         background("ub", "3 3 4 4", 1000, "node-b1"), 0, {3, 3, 4, 4}},
        {"older than the own one", true, "", background("ub", "3 3 4 4", 4000, "node-b1"), 1, {7, 7, 8, 8}},
        {"newer than the own one", true, "", background("ub", "3 3 4 4", 6000, "node-b1"), 0, {3, 3, 4, 4}},
        // The background took the first sender as its owner; the one sent here goes out under it.
        {"older than the own one sent under another owner", true, background("ua", "1 1 2 2", 1000, "node-a1"),
         background("ub", "3 3 4 4", 4000, "node-b1"), 1, {7, 7, 8, 8}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SendingCallback cb;
        RecvController c("node-a", &cb, [] { return int64_t{5000}; }, [] { return int64_t{0}; });
        if (!k.first.empty()) {
            ASSERT_EQ(c.onRecvMsg(k.first), 0);
        }
        if (k.sendsOwn) {
            std::shared_ptr<IOvShapeObj> own;
            ASSERT_EQ(c.getBgShapeObj(own, 1, ""), 0);
            OvShapeObjInfo info;
            info.type = kOvDrawImage;
            info.user = own->getUserId();
            info.pageId = "doc0-1";
            info.order = kOvOrderBg;
            info.points = {7, 7, 8, 8};
            info.flags = kOvInfoPoints | kOvInfoOrder;
            own->setShapeInfo(info);
            c.sendShapeObjInfo(own->getShapeId(), info, true);
            ASSERT_FALSE(cb.sent.empty());
            ASSERT_NE(cb.sent.back().find("\"operationTime\":5000"), std::string::npos);
        }
        EXPECT_EQ(c.onRecvMsg(k.second), k.secondResult);
        auto bg = c.getCanvasPtr("doc0-1")->getBgShapeObj();
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(infoOf(*bg).points, k.points);
    }
}

TEST(ControllerRecv, LateEchoesOfOwnStrokeStatesNeverRollTheShapeBack) {
    SendingCallback cb;
    RecvController c("node-a", nullptr, &cb);
    c.setSyncStatus(true);
    // This participant sends three states of one stroke; the relay echoes them late and out of order.
    OvShapeObjInfo info;
    info.type = kOvDrawPen;
    info.user = orvane::UserID{"u-node-a", "app"};
    info.pageId = "doc0-1";
    info.flags = kOvInfoPoints;
    const OvShapeID id{info.user, "stroke"};
    cb.sent.clear();
    for (float n : {1.0f, 2.0f, 3.0f}) {
        info.points = {n, n};
        c.sendShapeObjInfo(id, info, n == 3.0f);
    }
    ASSERT_EQ(cb.sent.size(), 3u);
    EXPECT_EQ(c.onRecvMsg(cb.sent[2]), 0);
    EXPECT_EQ(c.onRecvMsg(cb.sent[0]), 1);
    EXPECT_EQ(c.onRecvMsg(cb.sent[1]), 1);
    auto shape = c.shape("doc0-1", id);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(infoOf(*shape).points, (std::vector<float>{3, 3}));
}

TEST(ControllerRecv, ResourceVersionsOlderThanTheLastAreAcceptedWithoutEffect) {
    RecvController c("node-a");
    Envelope e;
    e.type = "resource";
    e.messageId = "r1";
    const std::string kind = R"({"resourceType":"nonsuch"})";
    e.version = 7;
    const int first = c.onRecvMsg(message(kind, e));
    EXPECT_NE(first, 0);  // reaches the resource reader, which knows no such kind
    e.version = 5;
    e.time = 1001;
    EXPECT_EQ(c.onRecvMsg(message(kind, e)), 0);
    e.version = -1;  // what every writer puts there: the largest version
    e.time = 1002;
    EXPECT_EQ(c.onRecvMsg(message(kind, e)), first);
}

TEST(ControllerRecv, UnknownTypesAndUnreadableTextsAreRefused) {
    RecvController c("node-a");
    Envelope e;
    e.type = "sticker";
    EXPECT_EQ(c.onRecvMsg(message(payload("pen", ""), e)), -1);
    EXPECT_EQ(c.storedTime(kPeerShape), 1000u);  // the checks before the type passed
    EXPECT_EQ(c.onRecvMsg("not json"), -1);
    EXPECT_EQ(c.onRecvMsg(""), -1);
    EXPECT_EQ(c.onRecvMsg("[1,2]"), -1);
    EXPECT_EQ(c.onRecvMsg(R"({"type":5})"), -1);
    EXPECT_EQ(c.onRecvMsg(std::string(100000, '[') + std::string(100000, ']')), -1);
    std::string deep = R"({"type":"object","message":)";
    for (int i = 0; i < 20; ++i) deep += R"({"a":)";
    deep += "1" + std::string(20, '}') + "}";
    EXPECT_EQ(c.onRecvMsg(deep), -1);
}

TEST(ControllerRecv, ASnapshotBatchAppliesEachMessageAndIsAcceptedOnlyAtTheTop) {
    RecvController c("node-a");
    json batch;
    batch["type"] = "snapshot";
    batch["start"] = true;
    batch["objects"] = json::array({json::parse(pen("1 1", 10, "node-peer", "s1")),
                                    json::parse(pen("1 1", 10, "node-a", "own")),  // own echo: dropped
                                    json::parse(pen("2 2", 10, "node-peer", "s2"))});
    EXPECT_EQ(c.onRecvMsg(orvane::compactText(batch)), 0);
    EXPECT_NE(c.shape("doc0-1", kPeerShape), nullptr);
    EXPECT_NE(c.shape("doc0-1", OvShapeID{kPeerShape.user, "s2"}), nullptr);
    EXPECT_EQ(c.shape("doc0-1", OvShapeID{kPeerShape.user, "own"}), nullptr);

    json inner;
    inner["type"] = "snapshot";
    inner["objects"] = json::array({json::parse(pen("1 1", 10, "node-peer", "s3"))});
    json outer;
    outer["type"] = "snapshot";
    outer["objects"] = json::array({inner});
    EXPECT_EQ(c.onRecvMsg(orvane::compactText(outer)), 0);
    EXPECT_EQ(c.shape("doc0-1", OvShapeID{kPeerShape.user, "s3"}), nullptr);
    // After a refused inner batch the next top-level batch is read again.
    EXPECT_EQ(c.onRecvMsg(orvane::compactText(inner)), 0);
    EXPECT_NE(c.shape("doc0-1", OvShapeID{kPeerShape.user, "s3"}), nullptr);
}

TEST(ControllerRecv, AMessageListAppliesEveryTextWhateverTheResults) {
    RecvController c("node-a");
    const std::vector<std::string> texts = {pen("1 1", 10, "node-peer", "s1"), pen("1 1", 10, "node-a", "s2"),
                                            pen("1 1", 10, "node-peer", "s3")};
    EXPECT_EQ(c.onRecvMsgList(0, texts), 0);
    EXPECT_NE(c.shape("doc0-1", OvShapeID{kPeerShape.user, "s1"}), nullptr);
    EXPECT_EQ(c.shape("doc0-1", OvShapeID{kPeerShape.user, "s2"}), nullptr);
    EXPECT_NE(c.shape("doc0-1", OvShapeID{kPeerShape.user, "s3"}), nullptr);
}

struct CountingCallback : ctltest::RecordingCallback {
    int contentUpdates = 0;
    void onWhiteboardContentUpdate() override { ++contentUpdates; }
};

struct VanishObserver : ctltest::RecordingObserver {
    int vanished = 0;
    void onVanishPenUpdated(std::shared_ptr<IOvShapeObj> shape) override {
        if (shape) ++vanished;
    }
};

TEST(ControllerRecv, AppliedShapesRedrawOnlyTheCurrentPageAndFinishVanishingStrokes) {
    CountingCallback cb;
    VanishObserver observer;
    RecvController c("node-a", nullptr, &cb);
    c.setCmdObserver(&observer);
    int redraws = 0;
    c.setObjUpdateObserver([&] { ++redraws; });

    ASSERT_EQ(c.onRecvMsg(message(payload("line", R"("data":"1 2 3 4")", "docB-1"))), 0);
    EXPECT_EQ(cb.contentUpdates, 0);  // not the current page
    EXPECT_EQ(redraws, 0);

    Envelope e;
    e.messageId = "v1";
    ASSERT_EQ(c.onRecvMsg(message(payload("pen", R"("data":"1 2 3 4","vanish":"1","end":"0")"), e)), 0);
    EXPECT_EQ(observer.vanished, 0);
    EXPECT_EQ(cb.contentUpdates, 1);
    EXPECT_EQ(redraws, 1);
    e.time = 2000;
    ASSERT_EQ(c.onRecvMsg(message(payload("pen", R"("data":"1 2 3 4 5 6","vanish":"1")"), e)), 0);
    EXPECT_EQ(observer.vanished, 1);  // no "end" counts as finished
    // "vanish" on another kind changes nothing.
    e.messageId = "v2";
    ASSERT_EQ(c.onRecvMsg(message(payload("line", R"("data":"1 2 3 4","vanish":"1")"), e)), 0);
    OvWbDrawType type = kOvDrawUnknown;
    c.shape("doc0-1", OvShapeID{kPeerShape.user, "v2"})->getType(type);
    EXPECT_EQ(type, kOvDrawLine);
    EXPECT_EQ(observer.vanished, 1);
    c.setCmdObserver(nullptr);
}

// A peer may draw on a page before this participant has its page list (two participants added a
// page each under the same number, or a list named the page only for a while): the shape waits on
// a canvas set aside, not shown, and appears when a list names the page.
TEST(ControllerRecv, AShapeForAnUnlistedPageAppearsWhenThePageIsListed) {
    SendingCallback cb;
    RecvController peer("node-p", nullptr, &cb);
    uint32_t at = 1;
    ASSERT_EQ(peer.getPageId(kOrvaneWbCtrlAddPage, at, true), "doc0-2");
    cb.sent.clear();
    ASSERT_EQ(peer.sendFileResourceInfo("doc0"), 0);
    ASSERT_EQ(cb.sent.size(), 1u);

    // This participant's own first page list is older than the peer's, whatever the real clock.
    RecvController c("node-a", nullptr, [] { return int64_t{1000}; }, [] { return int64_t{0}; });
    EXPECT_EQ(c.onRecvMsg(message(payload("line", R"("data":"1 2 3 4")", "doc0-2"))), 0);
    EXPECT_EQ(c.getCanvasPtr("doc0-2"), nullptr);
    EXPECT_EQ(c.getTotalPageNum(), 1u);
    EXPECT_EQ(c.onRecvMsg(cb.sent[0]), 0);
    ASSERT_NE(c.getCanvasPtr("doc0-2"), nullptr);
    EXPECT_NE(c.shape("doc0-2", kPeerShape), nullptr);
}

// A peer drew on a page of a document before this participant had the peer's page list; the
// document is then made again here (added again, or given more pictures), and its new page gets the
// same id. The peers merge both pages into one, so the shape waiting aside must land on that page.
TEST(ControllerRecv, APageMadeUnderTheIdOfAPageSetAsideTakesItsShapes) {
    struct Case {
        const char* name;
        std::function<void(RecvController&)> makePages;
    };
    const Case cases[] = {
        {"external document added again", [](RecvController& c) { c.addExternalFile("docB", 2, 1600, 900, "b"); }},
        {"picture document added again",
         [](RecvController& c) {
             c.addBgImageFiles("docB", {"https://p.invalid/a.png", "https://p.invalid/b.png"}, {}, "b", {});
         }},
        {"pictures beyond the current document's pages",
         [](RecvController& c) {
             c.switchWhiteboardFile("docB");
             c.setBgImageFiles({"https://p.invalid/a.png", "https://p.invalid/b.png"});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecvController c("node-a");
        ASSERT_EQ(c.onRecvMsg(message(payload("line", R"("data":"1 2 3 4")", "docB-2"))), 0);
        ASSERT_EQ(c.getCanvasPtr("docB-2"), nullptr);
        ASSERT_EQ(c.setAsideDigest(), "aside docB-2: s1\n");
        k.makePages(c);
        const std::shared_ptr<OrvaneWbFile> file = c.getDocFile("docB");
        ASSERT_NE(file, nullptr);
        const std::vector<std::string> pages = file->getPageIds();
        EXPECT_NE(std::find(pages.begin(), pages.end(), "docB-2"), pages.end());
        ASSERT_NE(c.getCanvasPtr("docB-2"), nullptr);
        auto shape = c.shape("docB-2", kPeerShape);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(infoOf(*shape).points, (std::vector<float>{1, 2, 3, 4}));
        EXPECT_EQ(c.setAsideDigest().find("docB-2"), std::string::npos);
    }
}

// A peer set a background on a page this participant had not listed and then cleared it; when the
// page comes back here (listed at last, or made here under its id), the background must be gone as
// it is on the peers.
TEST(ControllerRecv, AClearReachesTheBackgroundOfAPageSetAside) {
    RecvController c("node-a");
    Envelope e;
    e.messageId = "bg-docB-2";
    ASSERT_EQ(c.onRecvMsg(message(payload("image", R"("order":"bg","data":"1 1 2 2","image":"{\"height\":4,\"url\":\"\",\"width\":4}")",
                                          "docB-2"),
                                  e)),
              0);
    ASSERT_EQ(c.getCanvasPtr("docB-2"), nullptr);
    const std::string entry = R"({"channelId":"ch1","messageId":"bg-docB-2","userDTO":{"appId":"a9","userId":"u9"}})";
    ASSERT_EQ(c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "object", orvane::UserID{"u9", "a9"}, {entry}), 0);
    c.addExternalFile("docB", 2, 1600, 900, "b");
    const std::shared_ptr<IOrvaneWbCanvas> page = c.getCanvasPtr("docB-2");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getBgShapeObj(), nullptr);
}

TEST(ControllerRecv, PicturesNeedTheResourceCacheAndAPageThatExists) {
    RecvController c("node-a");
    const std::string before = c.digest();
    EXPECT_EQ(c.onRecvMsg(message(payload("line", R"("data":"1 2 3 4")", "nodoc-99"))), -2);
    Envelope e;
    e.messageId = "img";
    EXPECT_EQ(c.onRecvMsg(message(payload("image", R"("image":"{\"height\":4,\"url\":\"https://i.example/a.png\",\"width\":4}")"), e)),
              -5);
    e.messageId = "stamp";
    EXPECT_EQ(c.onRecvMsg(message(payload("stamp", R"("image":"{\"height\":4,\"url\":\"star\",\"width\":4}")"), e)), -5);
    EXPECT_EQ(c.shape("doc0-1", OvShapeID{kPeerShape.user, "img"}), nullptr);
    EXPECT_EQ(c.shape("doc0-1", OvShapeID{kPeerShape.user, "stamp"}), nullptr);
    // The identities passed the checks; nothing else changed.
    EXPECT_EQ(c.getCanvasPtr("nodoc-99"), nullptr);
    EXPECT_NE(c.digest(), before);
    EXPECT_EQ(c.trackedTimes(), 3u);
}

}  // namespace

namespace {

// Keeps what a controller sends, to be handed to another one.
struct Outbox : ctltest::RecordingCallback {
    std::vector<std::string> messages;
    void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) override { messages.push_back(std::move(msg)); }
};

// The ids of the pages that have a canvas.
std::string pageLines(RecvController& c) {
    std::istringstream digest(c.pagesDigest());
    std::string pages;
    for (std::string line; std::getline(digest, line);) {
        if (line.rfind("page ", 0) == 0) pages += line.substr(5) + " ";
    }
    return pages;
}

std::string activeMessage(const std::string& fileId) {
    Envelope e;
    e.type = "resource";
    e.messageId = "activeDoc";
    return message(R"({"resourceType":"active","active":")" + fileId + R"("})", e);
}

std::string clearedDocument(const std::string& fileId) {
    return orvane::compactText(json{{"channelId", "ch1"}, {"messageId", fileId}, {"userDTO", {{"appId", "a9"}, {"userId", "u9"}}}});
}

}  // namespace

TEST(ControllerRecv, ADocumentAddedAgainKeepsTheSamePagesAsItsReceivers) {
    struct Case {
        const char* name;
        std::function<void(RecvController&)> addAgain;
        const char* pages;
    };
    const Case cases[] = {
        {"external", [](RecvController& c) { c.addExternalFile("docE", 1, 1600, 900, "e"); },
         "doc0-1 docB-1 docE-2 docE-3 pdf1-1 "},
        {"pictures", [](RecvController& c) {
             c.addBgImageFiles("docE", {"https://p.invalid/a.png", "https://p.invalid/b.png"}, {}, "e", {});
         },
         "doc0-1 docB-1 docE-3 docE-4 pdf1-1 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Outbox out;
        RecvController sender("p0", nullptr, &out);
        RecvController receiver("p1");
        ASSERT_EQ(sender.addExternalFile("docE", 2, 1600, 900, "e"), 0);
        k.addAgain(sender);
        for (const std::string& m : out.messages) receiver.onRecvMsg(m);
        // The replaced first page is gone on both, not kept by the sender alone.
        EXPECT_EQ(pageLines(sender), k.pages);
        EXPECT_EQ(pageLines(receiver), k.pages);
        EXPECT_EQ(sender.documentsDigest(), receiver.documentsDigest());
    }
}

TEST(ControllerRecv, AnActiveDocumentThatIsGoneIsNotRemembered) {
    struct Case {
        const char* name;
        std::function<void(RecvController&)> before;
        const char* active;
        const char* current;
    };
    const Case cases[] = {
        {"removed here", [](RecvController& c) { c.removeWhiteboardFile("docB"); }, "docB", "doc0"},
        {"removed by a peer",
         [](RecvController& c) {
             c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", {"u9", "a9"}, {clearedDocument("docB")});
         },
         "docB", "doc0"},
        // The others took the switch and then the removal, which moved them to the first document.
        {"removed by a peer while on another document",
         [](RecvController& c) {
             c.addExternalFile("docE", 1, 1600, 900, "e");
             c.onRecvMsg(activeMessage("docE"));
             c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", {"u9", "a9"}, {clearedDocument("docB")});
             ASSERT_EQ(c.getCurrentFileId(), "docE");
         },
         "docB", "doc0"},
        // Not known yet: it may still arrive, so it is remembered.
        {"never seen", [](RecvController&) {}, "docZ", "docZ"},
        {"removed and added again",
         [](RecvController& c) {
             c.removeWhiteboardFile("docB");
             c.addExternalFile("docB", 1, 1600, 900, "b");
         },
         "docB", "docB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecvController c("p0");
        k.before(c);
        c.onRecvMsg(activeMessage(k.active));
        EXPECT_EQ(c.getCurrentFileId(), k.current);
        if (auto file = c.getDocFile(k.current)) {
            EXPECT_EQ(c.getCurrentPageId(), file->getCurPageId());
        }
    }
}

// While the active document a peer named has not come yet, the document on show stays; a page
// change of it must move the page shown with it, or the page drawn on (the current page) and the
// page on show part, and what is drawn is never sent.
TEST(ControllerRecv, ThePageShownFollowsItsDocumentWhileTheActiveOneIsStillToCome) {
    Outbox out;
    RecvController peer("p0", nullptr, &out);
    RecvController c("p1");
    c.onRecvMsg(activeMessage("docZ"));
    ASSERT_EQ(c.getCurrentFileId(), "docZ");
    uint32_t at = 1;
    ASSERT_EQ(peer.getPageId(kOrvaneWbCtrlAddPage, at, true), "doc0-2");
    ASSERT_EQ(peer.sendFileResourceInfo("doc0"), 0);
    for (const std::string& m : out.messages) c.onRecvMsg(m);
    ASSERT_EQ(c.getCurrentPageId(), "doc0-2");
    ASSERT_NE(c.getCurrentCanvas(), nullptr);
    EXPECT_EQ(c.getCurrentCanvas()->getPageId(), "doc0-2");
    EXPECT_EQ(c.getCurrentFileId(), "docZ");  // still remembered for the document to come
}

TEST(ControllerRecv, AClearOfARememberedActiveDocumentFallsBackToTheCurrentOne) {
    RecvController c("p0");
    c.onRecvMsg(activeMessage("docZ"));
    ASSERT_EQ(c.getCurrentFileId(), "docZ");
    // A clear of another document leaves the remembered id alone.
    c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", {"u9", "a9"}, {clearedDocument("docY")});
    EXPECT_EQ(c.getCurrentFileId(), "docZ");
    c.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", {"u9", "a9"}, {clearedDocument("docZ")});
    EXPECT_EQ(c.getCurrentFileId(), "doc0");
}
