// Outgoing messages and clear requests through the controller's public operations, recorded at the
// engine callback.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ControllerTestKit.h"
#include "resources/OrvaneImageImpl.h"
#include "shapes/IOvShapeObj.h"

namespace {

using namespace ctltest;
using json = nlohmann::json;

const orvane::UserID kU1{"u1", "a1"};
const orvane::UserID kU2{"u2", "a1"};
const std::string kAna = "Ana \xC3\xB1";

struct Sent {
    std::string text;
    bool finalState;
};

struct Clear {
    OrvaneClearReqType type;
    OrvaneClearReqType subType;
    std::string messageType;
    std::string id;
    std::vector<OvShapeID> ids;
};

struct MessageCallback : RecordingCallback {
    std::vector<Sent> sent;
    std::vector<Clear> clears;
    void onSendMsgData(std::string&& msg, OrvaneMsgSendType type, bool finalState) override {
        EXPECT_EQ(type, 0u);
        sent.push_back({std::move(msg), finalState});
    }
    void onSendClearReq(OrvaneClearReqType type, OrvaneClearReqType subType, std::string messageType, std::string id,
                        std::vector<OvShapeID> ids) override {
        clears.push_back({type, subType, std::move(messageType), std::move(id), std::move(ids)});
    }
};

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZV_MESSAGE_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The operation time comes from the real clock: check it is now, then put the fixtures' time in.
std::string withFixtureTime(const std::string& text, int64_t before) {
    const uint64_t t = json::parse(text)["operationTime"].get<uint64_t>();
    EXPECT_GE(t, static_cast<uint64_t>(before));
    EXPECT_LE(t, static_cast<uint64_t>(wallMs() + 1000));
    const std::string key = "\"operationTime\":";
    std::string out = text;
    const size_t at = out.find(key);
    if (at == std::string::npos) return out;
    size_t end = at + key.size();
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
    out.replace(at + key.size(), end - at - key.size(), "1700000000000");
    return out;
}

struct Board {
    MessageCallback cb;
    TestController c;
    int64_t start = wallMs();
    explicit Board(const OrvaneWbCtrlConfig& cfg = config()) {
        EXPECT_EQ(c.initialize(cfg, nullptr, &cb), 0);
        c.setJoinInfo("ch1", "node7");
        c.setUserInfo(kU1, kAna);
        // Initialisation announces the default document; the tests start after it.
        EXPECT_EQ(cb.sent.size(), 1u);
        cb.sent.clear();
    }
    std::string take() {
        EXPECT_EQ(cb.sent.size(), 1u) << (cb.sent.empty() ? "" : cb.sent.front().text);
        if (cb.sent.empty()) return "";
        std::string text = withFixtureTime(cb.sent.back().text, start);
        cb.sent.clear();
        return text;
    }
    // A pen stroke drawn on a page from its record, as received shapes are.
    void drawPen(const orvane::UserID& owner, const std::string& id, const std::string& pageId) {
        OvShapeObjInfo info;
        info.type = kOvDrawPen;
        info.user = owner;
        info.pageId = pageId;
        info.points = {1, 2, 30, 40};
        info.style.lineWidth = 2;
        info.order = kOvOrderNormal;
        info.visible = true;
        info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible;
        ASSERT_EQ(c.drawShapeObj(OvShapeID{owner, id}, info), 0);
    }
};

TEST(ControllerMessages, GoldenTextsThroughTheController) {
    Board b;
    ASSERT_EQ(b.c.sendCapabilityInfo(), 0);
    EXPECT_EQ(b.take(), fixture("resource_capability.json"));
    EXPECT_TRUE(b.cb.sent.empty());

    ASSERT_EQ(b.c.sendLaserResourceInfo(OvPoint{100.5f, 200}, false), 0);
    ASSERT_EQ(b.cb.sent.size(), 1u);
    EXPECT_FALSE(b.cb.sent[0].finalState);
    EXPECT_EQ(b.take(), fixture("resource_laser_pointer.json"));

    ASSERT_EQ(b.c.sendCursorResourceInfo(kOrvaneCursorDraw, OvPoint{12, 34.5f}, OvColor{0, 0, 1, 1}, true,
                                         kOrvaneAlignCenter), 0);
    EXPECT_EQ(b.take(), fixture("resource_cursor.json"));

    OvShapeObjInfo info;
    info.type = kOvDrawPen;
    info.user = kU1;
    info.pageId = "doc0-1";
    info.points = {10.0f, 20.5f, 1280.0f, 0.1f};
    info.style.lineColor = OvColor{1, 0, 0, 1};
    info.style.lineWidth = 4;
    info.style.fillType = kOvFillNone;
    info.order = kOvOrderNormal;
    info.orderTime = "2024-01-02T03:04:05.000Z";
    info.visible = true;
    info.fmtVersion = kOvPointsFmtV1;
    info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible | kOvInfoFmtVersion;
    ASSERT_EQ(b.c.sendShapeObjInfo(OvShapeID{kU1, "70000"}, info, true), 0);
    EXPECT_EQ(b.take(), fixture("object_pen.json"));

    ASSERT_EQ(b.c.sendActiveResourceInfo(), 0);
    json active = json::parse(b.take());
    EXPECT_EQ(active["message"], (json{{"active", "doc0"}, {"resourceType", "active"}}));
    EXPECT_EQ(active["zorviMessageIdDTO"]["messageId"], "activeDoc");
    EXPECT_EQ(active["zorviMessageIdDTO"]["userDTO"], (json{{"appId", "admin"}, {"userId", "admin"}}));

    b.c.setViewSize(OvSize{1280, 720});
    ASSERT_EQ(b.c.sendVisionResourceInfo(false), 0);
    EXPECT_FALSE(b.cb.sent[0].finalState);
    EXPECT_EQ(b.take(), fixture("resource_vision.json"));
    ASSERT_EQ(b.c.sendVisionResourceInfo(true), 0);
    json page = json::parse(b.take());
    EXPECT_EQ(page["zorviMessageIdDTO"]["messageId"], "pageVision-doc0-doc0-1");
    EXPECT_EQ(page["message"]["resourceType"], "pageVision");

    ASSERT_EQ(b.c.sendFileResourceInfo("doc0"), 0);
    json doc = json::parse(b.take());
    EXPECT_EQ(doc["message"]["pagelist"], "doc0-1");
    EXPECT_EQ(doc["message"]["docType"], "normal");
    EXPECT_EQ(b.c.sendFileResourceInfo("nope"), -5);

    // Viewers send no document, active-document or view message.
    b.c.setUserRole(kOrvaneRoleViewer);
    EXPECT_EQ(b.c.sendFileResourceInfo("doc0"), 1);
    EXPECT_EQ(b.c.sendActiveResourceInfo(), 1);
    EXPECT_EQ(b.c.sendVisionResourceInfo(false), 1);
    EXPECT_TRUE(b.cb.sent.empty());
}

// The default document after page operations and the active document, as the controller writes
// them. Adding other documents (PDF, external) is not available through the controller yet, so
// these are built on the document made by initialisation.
TEST(ControllerMessages, DocumentAndActiveGoldensThroughPageOperations) {
    // A fixed 16:9 board: its documents carry their size, 1280 wide.
    Board b(config(1, 1600, 900, 1));
    uint32_t n = 1;
    ASSERT_EQ(b.c.getPageId(kOrvaneWbCtrlAddPage, n, true), "doc0-2");   // after page 1, current
    n = 0;
    ASSERT_EQ(b.c.getPageId(kOrvaneWbCtrlAddPage, n, false), "doc0-3");  // at the front
    n = 2;
    ASSERT_EQ(b.c.getPageId(kOrvaneWbCtrlDelPage, n, true), "doc0-2");  // doc0-1 goes, the next page is current
    b.cb.sent.clear();
    ASSERT_EQ(b.c.sendFileResourceInfo("doc0"), 0);
    ASSERT_EQ(b.cb.sent.size(), 1u);
    EXPECT_TRUE(b.cb.sent[0].finalState);
    EXPECT_EQ(b.take(), fixture("resource_doc_default.json"));

    ASSERT_EQ(b.c.sendActiveResourceInfo(), 0);
    ASSERT_EQ(b.cb.sent.size(), 1u);
    EXPECT_TRUE(b.cb.sent[0].finalState);
    EXPECT_EQ(b.take(), fixture("resource_active_default.json"));
}

TEST(ControllerMessages, PageViewGoldenNamesTheDocumentAndItsCurrentPage) {
    Board b;
    uint32_t n = 1;
    ASSERT_EQ(b.c.getPageId(kOrvaneWbCtrlAddPage, n, true), "doc0-2");
    // Twice magnified, scrolled to (10.5, 20.25): a 1280x720 view shows 640x360 board units.
    ASSERT_TRUE(b.c.setView(OvSize{1280, 720}, OvPoint{2, 2}, OvPoint{10.5f, 20.25f}));
    b.cb.sent.clear();
    ASSERT_EQ(b.c.sendVisionResourceInfo(true), 0);
    ASSERT_EQ(b.cb.sent.size(), 1u);
    EXPECT_FALSE(b.cb.sent[0].finalState);
    EXPECT_EQ(b.take(), fixture("resource_page_vision_default.json"));
}

// The eraser is as wide as the hot zone on screen: in board units, hot-zone size / view scale. A
// stroke at a given board distance from the eraser is cut at one scale and left at another.
TEST(ControllerMessages, EraserWidthIsTheHotZoneOverTheViewScale) {
    struct Case {
        float scale;
        float distance;  // board units between the stroke and the eraser's centre line
        bool swept;      // the two-point (moving eraser) form, else the single point
        bool cut;
    } cases[] = {
        {1, 9, false, true},     {1, 11, false, false},  {1, 9, true, true},     {1, 11, true, false},
        {0.5f, 15, false, true}, {0.5f, 21, false, false}, {0.5f, 19, true, true}, {0.5f, 21, true, false},
        {2, 4.5f, false, true},  {2, 5.5f, false, false}, {2, 4.5f, true, true},  {2, 5.5f, true, false},
        {1, 15, false, false},   {1, 15, true, false},   {0.5f, 15, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << k.scale << " distance " << k.distance
                                        << (k.swept ? " swept" : " point"));
        Board b;
        b.c.setHotZone(10);
        OvShapeObjInfo info;
        info.type = kOvDrawPen;
        info.user = kU1;
        info.pageId = "doc0-1";
        info.points = {0, 50, 200, 50};  // a horizontal stroke along y = 50
        info.style.lineWidth = 1;
        info.visible = true;
        info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoVisible;
        ASSERT_EQ(b.c.drawShapeObj(OvShapeID{kU1, "s1"}, info), 0);
        ASSERT_TRUE(b.c.setView(OvSize{1280, 720}, OvPoint{k.scale, k.scale}, OvPoint{0, 0}));

        // View points of board points: the offset is 0, so view = board * scale.
        const float y = (50 + k.distance) * k.scale;
        IOrvaneWbController::ShapeList out;
        if (k.swept) {
            ASSERT_EQ(b.c.clipShapeObj(OvPoint{110 * k.scale, y}, OvPoint{90 * k.scale, y}, out), 0);
        } else {
            ASSERT_EQ(b.c.clipShapeObj(OvPoint{100 * k.scale, y}, out), 0);
        }
        ASSERT_EQ(out.size(), k.cut ? 1u : 0u);
        if (k.cut) {
            EXPECT_EQ(out[0]->getShapeId(), (OvShapeID{kU1, "s1"}));
        }
    }
}

TEST(ControllerMessages, StampCarriesItsImageFile) {
    Board b;
    const std::string path = testing::TempDir() + "controller_stamp_star.png";
    {
        std::ofstream out(path, std::ios::binary);
        out << "PNG!";
    }
    auto image = std::make_shared<orvane::OrvaneImageImpl>();
    image->localUrl() = path;
    ASSERT_EQ(b.c.sendStampResourceInfo("star", image, true, "https://s.example/star.png"), 0);
    EXPECT_TRUE(b.cb.sent[0].finalState);
    EXPECT_EQ(b.take(), fixture("resource_stamp.json"));

    // An image without a readable file sends nothing.
    image->localUrl() = path + ".missing";
    ASSERT_EQ(b.c.sendStampResourceInfo("star", image, true, ""), 0);
    ASSERT_EQ(b.c.sendStampResourceInfo("star", nullptr, true, ""), 0);
    EXPECT_TRUE(b.cb.sent.empty());
    std::remove(path.c_str());
}

TEST(ControllerMessages, SendAllShapeInfoAnnouncesDocumentsThenBackgroundsAndOwnShapes) {
    Board b;
    ASSERT_NE(b.c.addDocument("doc1", kOrvaneFileNormal), nullptr);
    std::shared_ptr<IOvShapeObj> bg;
    ASSERT_EQ(b.c.getBgShapeObj(bg, 1, ""), 0);
    ASSERT_NE(bg, nullptr);
    b.drawPen(kU1, "111111", "doc0-1");
    b.drawPen(kU2, "222222", "doc0-1");  // another participant's: announced by them, not us
    b.drawPen(kU1, "333333", "doc1-1");
    b.cb.sent.clear();

    ASSERT_EQ(b.c.sendAllShapeInfo(""), 0);
    std::vector<std::string> seen;
    for (const Sent& s : b.cb.sent) {
        json m = json::parse(s.text);
        EXPECT_TRUE(s.finalState);
        seen.push_back(m["type"].get<std::string>() + " " + m["zorviMessageIdDTO"]["messageId"].get<std::string>());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"resource doc0", "resource doc1", "resource activeDoc",
                                              "object bg-doc0-1", "object 111111", "object 333333"}));

    // A page id of its own: every shape of that page, the background first.
    b.cb.sent.clear();
    ASSERT_EQ(b.c.sendAllShapeInfo("doc0-1"), 0);
    ASSERT_EQ(b.cb.sent.size(), 3u);
    EXPECT_EQ(json::parse(b.cb.sent[0].text)["zorviMessageIdDTO"]["messageId"], "bg-doc0-1");
    // Announced records carry every part but the region.
    EXPECT_FALSE(json::parse(b.cb.sent[1].text)["message"].contains("rgn"));
    EXPECT_TRUE(json::parse(b.cb.sent[1].text)["message"].contains("data"));
}

std::vector<std::string> idsOf(const Clear& clear) {
    std::vector<std::string> out;
    for (const OvShapeID& id : clear.ids) out.push_back(orvane::fromUserID(id.user) + "/" + id.id);
    std::sort(out.begin(), out.end());
    return out;
}

// The input controller hears of a local clear with no controller lock held: what it does then
// (record the clear, send a picture it is told of meanwhile) calls back into the controller, which
// takes its locks in the other order.
TEST(ControllerMessages, ALocalClearTellsTheInputControllerWithNoLockHeld) {
    struct Observer : RecordingObserver {
        TestController* c = nullptr;
        std::vector<bool> free;
        void onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>&) override { free.push_back(c->docMutexFree()); }
        void onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes, bool) override {
            free.push_back(c->docMutexFree());
            free.push_back(shapes.size() == 1);
        }
    };
    for (bool currentPage : {true, false}) {
        SCOPED_TRACE(currentPage ? "current page" : "every page");
        Board b;
        Observer obs;
        obs.c = &b.c;
        b.c.setCmdObserver(&obs);
        b.drawPen(kU1, "1", "doc0-1");
        ASSERT_EQ(b.c.clearAllShapeObj(currentPage, kOrvaneClearAll, true), 0);
        EXPECT_EQ(obs.free, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(b.c.getCurrentCanvas()->getShapeObj(OvShapeID{kU1, "1"}), nullptr);
        ASSERT_EQ(b.cb.clears.size(), 1u);
        EXPECT_EQ(idsOf(b.cb.clears[0]), (std::vector<std::string>{"u1_a1/1"}));
    }
}

TEST(ControllerMessages, ClearRequestsNameWhatTheyClear) {
    Board b;
    ASSERT_NE(b.c.addDocument("doc1", kOrvaneFileNormal), nullptr);
    b.drawPen(kU1, "1", "doc0-1");
    b.drawPen(kU2, "2", "doc0-1");
    b.drawPen(kU2, "3", "doc1-1");

    // Whole board, not removed locally: a clear by ids naming every shape of every page.
    ASSERT_EQ(b.c.clearAllShapeObj(false, kOrvaneClearAll, false), 0);
    ASSERT_EQ(b.cb.clears.size(), 1u);
    EXPECT_EQ(b.cb.clears[0].type, kOrvaneClearUnknown);
    EXPECT_EQ(b.cb.clears[0].subType, kOrvaneClearAll);
    EXPECT_EQ(b.cb.clears[0].messageType, "object");
    EXPECT_EQ(b.cb.clears[0].id, "");
    EXPECT_EQ(idsOf(b.cb.clears[0]), (std::vector<std::string>{"u1_a1/1", "u2_a1/2", "u2_a1/3"}));

    // One remote user's shapes on every page: named, and left in place.
    b.cb.clears.clear();
    ASSERT_EQ(b.c.clearUserShapeObj(kU2, false, 0xFF), 0);
    ASSERT_EQ(b.cb.clears.size(), 1u);
    EXPECT_EQ(b.cb.clears[0].subType, kOrvaneClearUnknown);
    EXPECT_EQ(idsOf(b.cb.clears[0]), (std::vector<std::string>{"u2_a1/2", "u2_a1/3"}));

    // Others on the current page, local: removed here and named.
    b.cb.clears.clear();
    ASSERT_EQ(b.c.clearAllShapeObj(true, kOrvaneClearOthers, true), 0);
    ASSERT_EQ(b.cb.clears.size(), 1u);
    EXPECT_EQ(b.cb.clears[0].subType, kOrvaneClearOthers);
    EXPECT_EQ(idsOf(b.cb.clears[0]), (std::vector<std::string>{"u2_a1/2"}));

    // The whole board once more: what is left.
    b.cb.clears.clear();
    ASSERT_EQ(b.c.clearAllShapeObj(false, kOrvaneClearAll, false), 0);
    ASSERT_EQ(b.cb.clears.size(), 1u);
    EXPECT_EQ(idsOf(b.cb.clears[0]), (std::vector<std::string>{"u1_a1/1", "u2_a1/3"}));

    b.cb.clears.clear();
    EXPECT_EQ(b.c.clearAllShapeObj(true, kOrvaneClearUnknown, true), -4);
    EXPECT_TRUE(b.cb.clears.empty());

    ASSERT_EQ(b.c.sendClearCursor(), 0);
    ASSERT_EQ(b.cb.clears.size(), 1u);
    EXPECT_EQ(b.cb.clears[0].type, kOrvaneClearUnknown);
    EXPECT_EQ(b.cb.clears[0].subType, kOrvaneClearUnknown);
    EXPECT_EQ(b.cb.clears[0].messageType, "resource");
    EXPECT_EQ(b.cb.clears[0].id, "cursor");
    EXPECT_EQ(idsOf(b.cb.clears[0]), (std::vector<std::string>{"u1_a1/u1_a1-cursor"}));
}

TEST(ControllerMessages, ShapeOperations) {
    Board b;
    auto first = b.c.createShapeObj(kOvDrawPen, OvPoint{5, 5});
    auto second = b.c.createShapeObj(kOvDrawLine, OvPoint{5, 5});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getShapeId().id, second->getShapeId().id);
    EXPECT_GE(std::stoull(first->getShapeId().id), 65536u);
    EXPECT_EQ(first->getShapeId().user, kU1);
    // A stamp needs a registered current stamp.
    EXPECT_EQ(b.c.createShapeObj(kOvDrawStamp, OvPoint{5, 5}), nullptr);

    // Reordering and removing one shape work on the current page and tell nobody.
    b.cb.sent.clear();
    b.cb.clears.clear();
    ASSERT_EQ(b.c.reorderShapeObj(first->getShapeId(), kOvOrderBack), 0);
    OvOrderType order = kOvOrderNormal;
    std::string orderTime;
    first->getOrderInfo(order, orderTime);
    EXPECT_EQ(order, kOvOrderBack);
    ASSERT_EQ(b.c.clearShapeObj(second->getShapeId()), 0);
    EXPECT_EQ(b.c.clearShapeObj(second->getShapeId()), -5);
    OrvaneWbControllerStats stats;
    b.c.getStats(stats);
    EXPECT_EQ(stats.curTotalCnt, 1u);
    EXPECT_TRUE(b.cb.sent.empty());
    EXPECT_TRUE(b.cb.clears.empty());

    std::shared_ptr<IOvShapeObj> bg;
    EXPECT_EQ(b.c.getBgShapeObj(bg, 0, ""), -4);
    EXPECT_EQ(b.c.getBgShapeObj(bg, 2, ""), -4);
    ASSERT_EQ(b.c.getBgShapeObj(bg, 1, ""), 0);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getShapeId(), (OvShapeID{kU1, "bg-doc0-1"}));

    OvShapeObjInfo info;
    info.pageId = "doc9-1";
    EXPECT_EQ(b.c.drawShapeObj(OvShapeID{kU1, "x"}, info), -5);

    // Copying a page duplicates its shapes under new ids of the local user and sends each copy.
    b.drawPen(kU2, "44", "doc0-1");
    b.cb.sent.clear();
    EXPECT_EQ(b.c.copyPageShapeObjs("doc0", 1, "doc0", 2, false), -4);
    EXPECT_EQ(b.c.copyPageShapeObjs("nope", 1, "doc0", 1, false), -5);
    ASSERT_EQ(b.c.copyPageShapeObjs("doc0", 1, "doc0", 1, false), 0);
    std::set<std::string> copied;
    for (const Sent& s : b.cb.sent) {
        json m = json::parse(s.text);
        EXPECT_EQ(m["type"], "object");
        copied.insert(m["zorviMessageIdDTO"]["messageId"].get<std::string>());
    }
    EXPECT_EQ(copied.size(), b.cb.sent.size());
    EXPECT_GE(copied.size(), 2u);  // the pen and the background at least
    EXPECT_EQ(copied.count("44"), 0u);
    // The copies are the local user's here as at the peers: only the original stays the other's.
    std::vector<OvShapeID> others;
    b.c.getCanvasPtr("doc0-1")->getShapeObjList(kU2, 0xFF, others);
    EXPECT_EQ(others, (std::vector<OvShapeID>{OvShapeID{kU2, "44"}}));
}

}  // namespace
