// The operation times a participant writes: re-sends of the board (join answer, save, record, the
// default document) carry the times the board already has, and edits at the clock's ceiling still
// reach every peer.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controller/tests/RecvTestKit.h"
#include "messages/MessageLimits.h"
#include "resources/tests/TestImages.h"

using namespace recvtest;

namespace {

struct Outbox : ctltest::RecordingCallback {
    std::vector<std::string> sent;
    std::vector<std::string> recorded;
    void onSendMsgData(std::string&& text, OrvaneMsgSendType, bool) override { sent.push_back(std::move(text)); }
    void onRecordedData(std::string text) override { recorded.push_back(std::move(text)); }
};

std::string penOf(const OvShapeID& id, const std::string& pts, uint64_t time, const std::string& editor) {
    Envelope e;
    e.userId = id.user.userId;
    e.appId = id.user.appId;
    e.messageId = id.id;
    e.time = time;
    e.editor = editor;
    return message(R"({"pageId":"doc0-1","shape":"pen","data":")" + pts + "\"}", e);
}

uint64_t timeOf(const std::string& text) { return json::parse(text).at("operationTime").get<uint64_t>(); }

std::vector<float> pointsOf(RecvController& c, const OvShapeID& id) {
    auto shape = c.shape("doc0-1", id);
    if (!shape) return {};
    OvShapeObjInfo info;
    shape->getType(info.type);
    info.flags = kOvInfoPoints;
    shape->getShapeInfo(info);
    return info.points;
}

// An edit of a shape as the input controller makes it: drawn here, then sent.
void editPen(RecvController& c, const OvShapeID& id, std::vector<float> points) {
    OvShapeObjInfo edit;
    edit.type = kOvDrawPen;
    edit.user = id.user;
    edit.pageId = "doc0-1";
    edit.points = std::move(points);
    edit.flags = kOvInfoPoints;
    ASSERT_EQ(c.drawShapeObj(id, edit), 0);
    c.sendShapeObjInfo(id, edit, true);
}

auto wallAt(int64_t ms) {
    return [ms] { return ms; };
}
auto steadyZero() {
    return [] { return int64_t{0}; };
}

}  // namespace

TEST(ControllerOperationTimes, AFreshControllerAnnouncesTheDefaultDocumentWithTheOldestTime) {
    Outbox out;
    RecvController c("node-a", &out, wallAt(900000), steadyZero());
    ASSERT_FALSE(out.sent.empty());
    const json first = json::parse(out.sent.front());
    EXPECT_EQ(first.at("zorviMessageIdDTO").at("messageId"), "doc0");
    EXPECT_EQ(timeOf(out.sent.front()), 1u);
    // A page list sent after a page action is an edit, stamped by the clock.
    ASSERT_EQ(c.sendFileResourceInfo("doc0"), 0);
    EXPECT_EQ(timeOf(out.sent.back()), 900000u);
}

// A save, a record or a join answer must not count as edits: a peer whose clock lags behind this
// participant's still gets its later edits applied here.
TEST(ControllerOperationTimes, ResendsOfTheBoardLeaveTheTimesAsTheyWere) {
    struct Row {
        const char* name;
        std::function<void(RecvController&, const std::string& dir)> resend;
    };
    const Row rows[] = {
        {"dumpAll", [](RecvController& c, const std::string& dir) { EXPECT_EQ(c.dumpAll(dir + "/board.dump"), 0); }},
        {"recordAll", [](RecvController& c, const std::string&) { EXPECT_EQ(c.recordAll(), 0); }},
        {"sendAllShapeInfo", [](RecvController& c, const std::string&) { EXPECT_EQ(c.sendAllShapeInfo(""), 0); }},
    };
    const OvShapeID peerShape{orvane::UserID{"u-lag", "app"}, "lag-1"};
    const OvShapeID ownShape{orvane::UserID{"u-node-a", "app"}, "a-1"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zvtest::TempDir dir;
        Outbox out;
        // This participant's clock is 15 minutes ahead of the lagging peer's.
        RecvController c("node-a", &out, wallAt(901000), steadyZero());
        ASSERT_EQ(c.onRecvMsg(penOf(peerShape, "1 1", 1000, "node-lag")), 0);
        editPen(c, ownShape, {2, 2});
        const uint64_t ownEdit = timeOf(out.sent.back());
        out.sent.clear();
        row.resend(c, dir.path().string());
        // What went out carries the times the board has.
        for (const std::string& text : row.name == std::string("recordAll") ? out.recorded : out.sent) {
            const json msg = json::parse(text);
            const std::string id = msg.at("zorviMessageIdDTO").at("messageId");
            if (id == peerShape.id) {
                EXPECT_EQ(timeOf(text), 1000u);
            }
            if (id == ownShape.id) {
                EXPECT_EQ(timeOf(text), ownEdit);
            }
        }
        // The lagging peer's next edit is newer than the one it made before: applied.
        EXPECT_EQ(c.onRecvMsg(penOf(peerShape, "3 3", 1001, "node-lag")), 0);
        EXPECT_EQ(pointsOf(c, peerShape), (std::vector<float>{3, 3}));
        // The own shape's next edit is still newer than the last one.
        editPen(c, ownShape, {4, 4});
        EXPECT_GT(timeOf(out.sent.back()), ownEdit);
    }
}

// A peer that sets a time near the ceiling: the victim's later edits of its shape still reach the
// others (before, the second was stamped one past the bound and refused by every peer).
TEST(ControllerOperationTimes, EditsAtTheClockCeilingReachThePeers) {
    struct Row {
        const char* name;
        uint64_t peerTime;
        const char* peerEditor;
    };
    const Row rows[] = {
        {"a peer edit one below the ceiling", orvane::kMaxOperationTime - 1, "node-p"},
        // Edits at equal times are ordered by editor: the victim's edit at the ceiling wins over a
        // lesser editor's, on every participant alike.
        {"a peer edit at the ceiling", orvane::kMaxOperationTime, "node-0"},
    };
    const OvShapeID victimShape{orvane::UserID{"u-node-v", "app"}, "v-1"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Outbox victimOut, otherOut;
        RecvController victim("node-v", &victimOut, wallAt(5000), steadyZero());
        RecvController other("node-w", &otherOut, wallAt(6000), steadyZero());
        editPen(victim, victimShape, {1, 1});
        ASSERT_EQ(other.onRecvMsg(victimOut.sent.back()), 0);
        const std::string peerEdit = penOf(victimShape, "5 5", row.peerTime, row.peerEditor);
        ASSERT_EQ(victim.onRecvMsg(peerEdit), 0);
        ASSERT_EQ(other.onRecvMsg(peerEdit), 0);
        for (float p : {7.0f, 9.0f}) {
            editPen(victim, victimShape, {p, p});
            EXPECT_LE(timeOf(victimOut.sent.back()), orvane::kMaxOperationTime);
            EXPECT_EQ(other.onRecvMsg(victimOut.sent.back()), 0);
        }
        EXPECT_EQ(pointsOf(victim, victimShape), (std::vector<float>{9, 9}));
        EXPECT_EQ(pointsOf(other, victimShape), (std::vector<float>{9, 9}));
    }
}
