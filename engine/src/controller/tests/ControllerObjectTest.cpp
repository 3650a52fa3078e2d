// Creation, the default document, the aspect size, users, roles and the random sequence.
#include <cmath>
#include <set>

#include "controller/tests/ControllerTestKit.h"
#include "messages/MessageLimits.h"

using namespace ctltest;

namespace {

// Creation through the factory builds the default document and page, and its info packs two 32-bit
// counts into pages, each 1 for a one-page document; an unknown file id yields info with an empty
// fileId.
TEST(ControllerObject, CreationMakesTheDefaultDocumentWithItsFirstPage) {
    RecordingCallback cb;
    IOrvaneWbController* c = orvane::createOrvaneWbController(config(), nullptr, &cb);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getCurrentFileId(), "doc0");
    EXPECT_EQ(c->getCurrentPageId(), "doc0-1");
    EXPECT_EQ(c->getCurrentPageNum(), 1u);
    EXPECT_EQ(c->getTotalPageNum(), 1u);
    EXPECT_EQ(c->getFileCount(), 1u);
    EXPECT_EQ(c->getUserRole(), kOrvaneRoleUser);
    auto* impl = static_cast<COrvaneWbControllerImpl*>(c);
    // The next sequence to hand out is 2 because doc0-1 already uses 1.
    EXPECT_EQ(impl->getDocFile("doc0")->getMaxSeq(), 2u);
    EXPECT_EQ(impl->getDocFile("doc0")->getPageIds(), std::vector<std::string>{"doc0-1"});
    const OrvaneWhiteboardFileInfo info = c->getFileInfo("doc0");
    EXPECT_EQ(info.fileId, "doc0");
    EXPECT_EQ(info.creatorId, "admin");
    EXPECT_EQ(info.pages, (1ull << 32) | 1ull);
    EXPECT_EQ(c->getFileInfo("nope").fileId, "");
    // Destroying takes the pointer by reference and nulls it, so a second destroy on the null
    // pointer also returns 0.
    EXPECT_EQ(orvane::destroyOrvaneWbController(c), 0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(orvane::destroyOrvaneWbController(c), 0);
}

// Ratio mode 0 keeps the shape and scales the long side to 1280 (1920x1080 gives 1280x720), mode 1
// gives 1280x1280, and mode 2 keeps the given size; a size below the minimum or NaN leaves 0x0.
TEST(ControllerObject, AspectSizeIsNormalisedOrKeptByRatioMode) {
    struct Case {
        uint32_t ratioMode;
        float w, h;
        OvSize expected;
    } cases[] = {
        {0, 1920, 1080, {1280, 720}},
        {0, 1080, 1920, {720, 1280}},
        {1, 500, 500, {1280, 1280}},
        {2, 800, 600, {800, 600}},
        {0, 0.005f, 100, {0, 0}},       // too small: ignored
        {0, std::nanf(""), 100, {0, 0}},  // NaN never passes the size test
    };
    // Every case checks that the aspect size, doc0's size and the vision context's board size
    // agree.
    for (const auto& k : cases) {
        TestController c;
        ASSERT_EQ(c.initialize(config(1, k.w, k.h, k.ratioMode), nullptr, nullptr), 0);
        const OvSize a = c.getAspectSize();
        EXPECT_FLOAT_EQ(a.width, k.expected.width) << k.w;
        EXPECT_FLOAT_EQ(a.height, k.expected.height) << k.w;
        EXPECT_FLOAT_EQ(c.getDocFile("doc0")->docSize.width, k.expected.width);
        EXPECT_FLOAT_EQ(c.getVisionCtx().boardSize.height, k.expected.height);
    }
    TestController c;
    c.initialize(config(1, 800, 600, 2), nullptr, nullptr);
    // A marker size shows whether the next update recomputes the document's size.
    c.getDocFile("doc0")->docSize = {1, 1};
    c.updateAspectRatio(800, 600);  // unchanged size: nothing is redone
    EXPECT_FLOAT_EQ(c.getDocFile("doc0")->docSize.width, 1);
    // A changed size in mode 2 is copied into the document as given.
    c.updateAspectRatio(1000, 600);
    EXPECT_FLOAT_EQ(c.getDocFile("doc0")->docSize.width, 1000);
}

// A name lookup writes an empty name for user "0", and leaves the string untouched for a user it
// does not know.
TEST(ControllerObject, UserNamesAndRoles) {
    TestController c;
    RecordingObserver obs;
    ASSERT_EQ(c.initialize(config(), nullptr, nullptr), 0);
    c.setCmdObserver(&obs);
    std::string name = "untouched";
    c.getUserName(orvane::UserID{"0", ""}, name);
    EXPECT_EQ(name, "");
    name = "untouched";
    c.getUserName(orvane::UserID{"x", "y"}, name);
    EXPECT_EQ(name, "untouched");
    c.setUserInfo(orvane::UserID{"u7", "app"}, "Ann");
    // Setting the same user again replaces the name.
    c.setUserInfo(orvane::UserID{"u7", "app"}, "Bea");
    c.getUserName(orvane::UserID{"u7", "app"}, name);
    EXPECT_EQ(name, "Bea");
    orvane::UserID me;
    // The own user is the one most recently set.
    c.getUserInfo(me, name);
    EXPECT_EQ(me, (orvane::UserID{"u7", "app"}));

    // A role change is reported to the command observer only while one is attached.
    c.setUserRole(kOrvaneRoleViewer);
    EXPECT_EQ(c.getUserRole(), kOrvaneRoleViewer);
    EXPECT_EQ(obs.take(), std::vector<std::string>{"role 2"});
    c.setCmdObserver(nullptr);
    c.setUserRole(kOrvaneRoleAdmin);
    EXPECT_TRUE(obs.take().empty());
}

// Of 5000 draws, every one must be at least 65536 and at most 9 may repeat an earlier value.
TEST(ControllerObject, RandomSequenceStaysAtOrAbove65536AndVaries) {
    TestController c;
    std::set<uint32_t> seen;
    for (int i = 0; i < 5000; ++i) {
        const uint32_t v = c.randomSeq();
        ASSERT_GE(v, 65536u);
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 4990u);
}

// The undo and redo flags (true, false) are recorded as the digits "10".
TEST(ControllerObject, NotificationsReachTheCallbackOnlyWhileOneIsSet) {
    TestController c;
    RecordingCallback cb;
    ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
    c.onUndoRedoStatus(true, false);
    c.onDrawEvent(2);
    c.onDrawError("bad", -3, "why");
    EXPECT_EQ(cb.take(), (std::vector<std::string>{"undo 10", "event 2", "error bad -3 why"}));
    c.setCallback(nullptr);
    c.onDrawEvent(1);
    EXPECT_TRUE(cb.take().empty());
    int updates = 0;
    // The object-update observer counts a single update, since the second one arrives after it was
    // removed.
    c.setObjUpdateObserver([&updates] { ++updates; });
    c.onShapeUpdated();
    c.setObjUpdateObserver(nullptr);
    c.onShapeUpdated();
    EXPECT_EQ(updates, 1);
}

// A shape the peers' readers would refuse is neither drawn nor sent; one at the limits is both.
TEST(ControllerObject, ShapesBeyondTheMessageLimitsAreRefused) {
    // Counts only sends, so a rejected shape can be told apart from one that went out.
    struct Sends : RecordingCallback {
        int sent = 0;
        void onSendMsgData(std::string&&, OrvaneMsgSendType, bool) override { ++sent; }
    } cb;
    TestController c;
    ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
    const orvane::UserID me{"u1", "app"};
    c.setUserInfo(me, "me");
    // Drops any sends made by the user setup.
    cb.sent = 0;
    OvShapeObjInfo info;
    info.type = kOvDrawPen;
    info.user = me;
    info.pageId = c.getCurrentPageId();
    info.visible = true;
    info.flags = kOvInfoPoints | kOvInfoVisible;
    for (const bool beyond : {false, true}) {
        SCOPED_TRACE(beyond ? "beyond" : "at the limit");
        // Points are x,y float pairs, so 2 * kMaxShapePoints floats is exactly the limit and two
        // more floats add one point past it.
        info.points.assign(2 * orvane::kMaxShapePoints + (beyond ? 2 : 0), 5.0f);
        const OvShapeID id{me, beyond ? "big" : "fits"};
        // A shape beyond the limit is refused with -4 by both drawing and sending.
        const int expected = beyond ? -4 : 0;
        EXPECT_EQ(c.drawShapeObj(id, info), expected);
        EXPECT_EQ(c.getCurrentCanvas()->getShapeObj(id) != nullptr, !beyond);
        const int before = cb.sent;
        EXPECT_EQ(c.sendShapeObjInfo(id, info, true), expected);
        EXPECT_EQ(cb.sent - before, beyond ? 0 : 1);
    }
}

}  // namespace
