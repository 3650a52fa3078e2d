// Received clears with several participants in one process: each controller holds the same two
// pages with shapes of two users, and the same clear message is applied to all of them.
#include <set>

#include "controller/tests/ResourceTestKit.h"

using namespace ctltest;
using json = nlohmann::json;

namespace {

// kA and kB own the shapes; kC owns none and acts only as a third receiver or operator.
const orvane::UserID kA{"a", "x"};
const orvane::UserID kB{"b", "x"};
const orvane::UserID kC{"c", "x"};

// A cleared entry is compact JSON text holding the user and the message id, the form
// clearedMessageIds carries.
std::string entry(const orvane::UserID& user, const std::string& messageId) {
    return orvane::compactText(json{{"userDTO", {{"userId", user.userId}, {"appId", user.appId}}}, {"messageId", messageId}});
}

json clearMessage(const std::string& type, const std::string& subType, const std::string& messageType,
                  const orvane::UserID& op, std::vector<std::string> ids) {
    return json{{"type", "clear"},
                {"clearType", type},
                {"clearSubType", subType},
                {"messageType", messageType},
                {"operator", {{"userId", op.userId}, {"appId", op.appId}}},
                {"clearedMessageIds", ids}};
}

struct Participant {
    // The second page is added without switching to it, so page 1 stays current. The four shapes
    // are drawn straight on their canvases, and the calls from setup are drained.
    explicit Participant(orvane::UserID who) : user(std::move(who)) {
        EXPECT_EQ(c.initialize(config(), nullptr, &cb), 0);
        c.setUserInfo(user, user.userId);
        c.setCmdObserver(&obs);
        uint32_t n = 1;
        page2 = c.getPageId(kOrvaneWbCtrlAddPage, n, false);
        page1 = c.getCurrentPageId();
        // Page 1: a1 and b1; page 2: a2 and b2.
        draw(page1, kA, "a1");
        draw(page1, kB, "b1");
        draw(page2, kA, "a2");
        draw(page2, kB, "b2");
        cb.take();
    }
    void draw(const std::string& page, const orvane::UserID& owner, const std::string& id) {
        auto canvas = c.getCanvasPtr(page);
        ASSERT_TRUE(canvas);
        ASSERT_EQ(canvas->drawShapeObj(OvShapeID{owner, id}, owner, rect(owner)), 0);
    }
    // The ids left on both pages, page 1 first.
    std::string left() {
        std::string out;
        for (const auto& page : {page1, page2}) {
            std::vector<OvShapeID> ids;
            c.getCanvasPtr(page)->getShapeObjList({"admin", "admin"}, 0xFF, ids);
            for (const auto& id : ids) out += id.id + " ";
        }
        return out;
    }

    orvane::UserID user;
    ResController c;
    ResCallback cb;
    ResObserver obs;
    std::string page1, page2;
};

class ControllerClears : public ::testing::Test {
protected:
    void SetUp() override { FakePdfFactory::reset(); }
    void TearDown() override { FakePdfFactory::reset(); }
    // The same message is applied to all three participants, and each must accept it.
    void applyAll(const json& message) {
        for (Participant* p : {&a, &b, &c}) EXPECT_EQ(p->c.parseClearMsg(message), 0);
    }
    // Each participant has its own controller, callback and observer, so the same message can be
    // checked from the operator's side and from the other sides.
    Participant a{kA}, b{kB}, c{kC};
};

TEST_F(ControllerClears, ClearsByUserClassReachEveryPage) {
    struct Case {
        const char* type;
        orvane::UserID op;
        std::string left;
        std::vector<std::string> atA, atB;  // reports of the operator's side and of another side
    };
    // "all" by kB leaves nothing. "others" by kA leaves only a's shapes. "self" by kB removes b's
    // shapes, which also leaves only a's. The operator's side reports the shape ids, other sides
    // report the pages, and the completion is "partial" where shapes were left on that side.
    const std::vector<Case> cases = {
        {"all", kB, "", {"pages " + a.page1 + "," + a.page2, "completed a1,b1,a2,b2 all"},
         {"objects a1,b1,a2,b2", "completed a1,b1,a2,b2 all"}},
        {"others", kA, "a1 a2 ", {"objects b1,b2", "completed b1,b2 partial"},
         {"pages " + a.page1 + "," + a.page2, "completed b1,b2 all"}},
        {"self", kB, "a1 a2 ", {"pages " + a.page1 + "," + a.page2, "completed b1,b2 partial"},
         {"objects b1,b2", "completed b1,b2 all"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // New participants are made for each case because every clear changes their boards.
        Participant pa{kA}, pb{kB};
        for (Participant* p : {&pa, &pb}) EXPECT_EQ(p->c.parseClearMsg(clearMessage(k.type, "", "object", k.op, {})), 0);
        EXPECT_EQ(pa.left(), k.left);
        EXPECT_EQ(pb.left(), k.left);
        // pa is the operator only for "others"; the table lists the reports of pa, then of pb.
        EXPECT_EQ(pa.obs.calls.take(), k.atA);
        EXPECT_EQ(pb.obs.calls.take(), k.atB);
    }
}

TEST_F(ControllerClears, ClearByIdsRemovesOnlyTheListedShapesWhereverTheyAre) {
    // b removes its own shape on page 2 while a and c look at page 1, where b1 must stay.
    applyAll(clearMessage("other", "self", "object", kB, {entry(kB, "b2")}));
    for (Participant* p : {&a, &b, &c}) {
        EXPECT_EQ(p->c.getCurrentPageId(), p->page1);
        EXPECT_EQ(p->left(), "a1 b1 a2 ");
    }
    EXPECT_EQ(a.obs.calls.take(), (std::vector<std::string>{"pages " + a.page2, "completed b2 partial"}));
    EXPECT_EQ(b.obs.calls.take(), (std::vector<std::string>{"objects b2", "completed b2 all"}));

    // Without a user class the ids are removed and nothing is reported; broken entries are skipped.
    applyAll(clearMessage("other", "other", "object", kC, {"{not json", entry(kA, "a1"), entry(kA, "nothing")}));
    for (Participant* p : {&a, &b, &c}) EXPECT_EQ(p->left(), "b1 a2 ");
    EXPECT_TRUE(a.obs.calls.take().empty());
}

TEST_F(ControllerClears, ResourceClearsRemoveCursorsLasersAndDocuments) {
    for (Participant* p : {&a, &b, &c}) {
        p->c.showRemoteCursor(true);
        orvane::OrvaneMessageWriter w;
        // Each side receives b's cursor and three documents, two of which contain "cursor" and
        // "laserPointer" in their names, then makes "d1" current.
        ASSERT_EQ(applyResource(p->c, w.toCursorJson(kB, "b", {1, 1}, {}, kOrvaneCursorDraw, kOrvaneAlignLeft)), 0);
        for (const char* doc : {"d1", "my-cursor-doc", "x-laserPointer-y"}) {
            ASSERT_EQ(applyResource(p->c, w.toDocJson(docResource(doc, {std::string(doc) + "-1"}, std::string(doc) + "-1"))), 0);
        }
        ASSERT_EQ(applyResource(p->c, w.toActiveJson("activeDoc", "d1")), 0);
        p->obs.calls.take();
        p->cb.take();
    }
    // The laser check runs before the clear: with no cache, a participant has no laser picture at
    // all.
    ASSERT_TRUE(a.c.getLaserShapeObj(kB) == nullptr);  // no cache: no laser picture
    // One clear names the cursor, three documents, the default "doc0" and an unknown id. The
    // cursor and the three documents go, "doc0" stays, and the unknown id is ignored.
    applyAll(clearMessage("other", "other", "resource", kB,
                          {entry(kB, "b_x-cursor"), entry(kB, "d1"), entry(kB, "doc0"), entry(kB, "my-cursor-doc"),
                           entry(kB, "x-laserPointer-y"), entry(kB, "unknown")}));
    for (Participant* p : {&a, &b, &c}) {
        EXPECT_EQ(p->c.cursorCount(), 0u);
        EXPECT_EQ(p->obs.calls.take(), std::vector<std::string>{"remove b_x"});
        // The current document went: the controller is on "doc0" first, which itself stays.
        EXPECT_EQ(p->c.getCurrentFileId(), "doc0");
        EXPECT_EQ(p->c.getCurrentPageId(), p->page1);
        // After the current document is removed, the board falls back to "doc0" and the canvas of
        // its first page.
        EXPECT_TRUE(p->c.getCurrentCanvas() == p->c.getCanvasPtr(p->page1));
        EXPECT_EQ(p->c.getFileCount(), 1u);
        EXPECT_FALSE(p->c.hasCanvas("d1-1"));
        EXPECT_FALSE(p->c.hasCanvas("my-cursor-doc-1"));
        const auto calls = p->cb.take();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "remove d1"), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "remove my-cursor-doc"), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "remove x-laserPointer-y"), calls.end());
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "remove doc0"), calls.end());
    }
}

TEST_F(ControllerClears, LaserClearsNameTheirUser) {
    orvane::OrvaneCacheMgr cache;
    ResController r;
    ResCallback cb;
    ASSERT_EQ(r.initialize(config(), &cache, &cb), 0);
    r.setUserInfo(kA, "a");
    orvane::OrvaneMessageWriter w;
    ASSERT_EQ(applyResource(r, w.toLaserJson(kB, {1, 1})), 0);
    ASSERT_EQ(applyResource(r, w.toLaserJson(kC, {1, 1})), 0);
    // With a cache, two lasers exist, one for each peer.
    ASSERT_EQ(r.laserCount(), 2u);
    // Naming b's laser removes only that laser; c's laser remains.
    EXPECT_EQ(r.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", kB,
                               {entry(kB, "b_x-laserPointer")}),
              0);
    EXPECT_EQ(r.laserCount(), 1u);
    // A peer naming the default user removes nothing of the local participant's and sends nothing.
    EXPECT_EQ(r.onRecvClearMsg(kOrvaneClearUnknown, kOrvaneClearUnknown, "resource", kB,
                               {entry({"0", ""}, "0-laserPointer")}),
              0);
    EXPECT_EQ(r.laserCount(), 1u);
}

TEST_F(ControllerClears, UnreadableAndUnknownClears) {
    // The type value 4 is rejected with -1, and -1 with -4.
    EXPECT_EQ(a.c.onRecvClearMsg(static_cast<OrvaneClearReqType>(4), kOrvaneClearAll, "object", kB, {}), -1);
    EXPECT_EQ(a.c.onRecvClearMsg(static_cast<OrvaneClearReqType>(-1), kOrvaneClearAll, "object", kB, {}), -4);
    json broken = clearMessage("all", "", "object", kB, {});
    broken.erase("operator");
    // A clear without an operator, or one that is not an object, is rejected with -1.
    EXPECT_EQ(a.c.parseClearMsg(broken), -1);
    EXPECT_EQ(a.c.parseClearMsg(json::array()), -1);
    // None of the rejected clears removed a shape or made a report.
    EXPECT_EQ(a.left(), "a1 b1 a2 b2 ");
    EXPECT_TRUE(a.obs.calls.take().empty());
}

}  // namespace

namespace {

// Gathers the ids of every clear sent to peers into a set, so the check does not depend on their
// order.
struct ClearSends : ResCallback {
    std::set<std::string> ids;
    void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, std::string, std::string,
                        std::vector<OvShapeID> cleared) override {
        for (const auto& id : cleared) ids.insert(id.id);
    }
};

// Lists the canvas's shapes with the same admin query and mask that the clear tests use.
std::set<std::string> shapesOn(const std::shared_ptr<IOrvaneWbCanvas>& canvas) {
    std::vector<OvShapeID> ids;
    canvas->getShapeObjList({"admin", "admin"}, 0xFF, ids);
    std::set<std::string> out;
    for (const auto& id : ids) out.insert(id.id);
    return out;
}

}  // namespace

TEST(ControllerDocumentClear, ClearsTheNamedDocumentsPagesListedAndSetAside) {
    FakePdfFactory::reset();
    ResController c;
    ClearSends cb;
    ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
    c.setUserInfo(kA, "a");
    auto other = c.addDocument("other", kOrvaneFileNormal);
    std::string prev, cur;
    // Adds a second page to "other" without switching to it; prev and cur receive the pages the
    // call reports.
    ASSERT_EQ(c.addPage(other, 1, "other-2", prev, cur, false), 0);
    auto own = c.getCanvasPtr(c.getCurrentPageId());
    ASSERT_EQ(own->drawShapeObj(OvShapeID{kA, "d"}, kA, rect(kA)), 0);
    ASSERT_EQ(c.getCanvasPtr("other-1")->drawShapeObj(OvShapeID{kA, "o1"}, kA, rect(kA)), 0);
    ASSERT_EQ(c.getCanvasPtr("other-2")->drawShapeObj(OvShapeID{kB, "o2"}, kB, rect(kB)), 0);
    // Deleting the page sets its canvas aside, with shape o2 still on it, and canvasSetAside
    // returns that canvas.
    ASSERT_EQ(c.delPage(other, "other-2", prev, cur, false), 0);
    auto setAside = c.canvasSetAside("other-2");
    ASSERT_TRUE(setAside);

    // The current document is "doc0"; the named one is cleared, here and at the peers.
    ASSERT_EQ(c.clearFileShapeObj("other", 0xFF), 0);
    EXPECT_EQ(cb.ids, (std::set<std::string>{"o1", "o2"}));
    EXPECT_TRUE(shapesOn(c.getCanvasPtr("other-1")).empty());
    EXPECT_TRUE(shapesOn(setAside).empty());
    EXPECT_EQ(shapesOn(own), (std::set<std::string>{"d"}));
}
