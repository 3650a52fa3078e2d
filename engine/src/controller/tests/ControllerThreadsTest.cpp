// One controller entered from three threads at once: the engine's work loop turning pages and
// drawing on them, a render thread drawing the current page on a headless GL context, and a host
// thread reading pages, documents and users and changing the user and role. Run under
// ThreadSanitizer this finds unguarded fields; under every build it checks the page model after.
#include <atomic>
#include <latch>
#include <memory>
#include <thread>

#include "controller/tests/ControllerTestKit.h"
#include "controller/tests/GlRenderThread.h"
#include "drawing/IOvGraphicsDraw.h"
#include "evloop/EventLoop.h"
#include "shapes/IOvShapeObj.h"

using namespace ctltest;

namespace {

constexpr int kPageOps = 300;
constexpr int kDraws = 150;
constexpr int kHostCalls = 600;

// Page controls in a fixed cycle, each followed by a new shape on the page that is current then.
void pageStep(TestController& c, int i) {
    uint32_t n = c.getCurrentPageNum();
    switch (i % 6) {
        case 0: n = c.getTotalPageNum(); c.getPageId(kOrvaneWbCtrlAddPage, n, true); break;
        case 1: c.getPageId(kOrvaneWbCtrlPrevPage, n, true); break;
        case 2: n = 0; c.getPageId(kOrvaneWbCtrlAddPage, n, true); break;
        case 3: c.getPageId(kOrvaneWbCtrlNextPage, n, true); break;
        case 4: n = 1; c.getPageId(kOrvaneWbCtrlSelPage, n, true); break;
        default: c.getPageId(kOrvaneWbCtrlDelPage, n, true); break;
    }
    std::string name;
    c.getUserName(orvane::UserID{"u1", "app"}, name);  // written by the host thread meanwhile
    c.getUserRole();
    if (auto canvas = c.getCurrentCanvas()) {
        canvas->createShapeObj(OvShapeID{{"u1", "app"}, std::to_string(c.randomSeq())}, kOvDrawRect,
                               {10.0f + i % 50, 20});
    }
}

TEST(ControllerThreads, HostRenderAndWorkThreadsShareOneController) {
    TestController c;
    RecordingCallback cb;
    RecordingObserver obs;
    ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
    c.setCmdObserver(&obs);
    c.setViewSize({160, 120});
    std::atomic<int> frames{0};
    c.setObjUpdateObserver([&frames] { frames.fetch_add(1, std::memory_order_relaxed); });

    evloop::EventLoop work;
    std::thread workThread([&work] {
        work.init();
        work.loop(UINT32_MAX);
    });

    // All three start together and the host and render threads keep going until the work loop has
    // run every page step, so their calls overlap whatever the scheduler does.
    std::latch start(3);
    std::atomic<bool> workDone{false};
    std::atomic<int> drawn{0};
    GlRenderThread render(start, 160, 120, [&](IOvGraphicsDraw* backend) {
        for (int i = 0; i < kDraws || !workDone; ++i) {
            c.draw(backend);
            drawn.fetch_add(1, std::memory_order_relaxed);
        }
        c.clearDraw(backend);
    });

    std::string lastName;
    std::thread host([&] {
        std::string name;
        start.arrive_and_wait();
        for (int i = 0; i < kHostCalls || !workDone; ++i) {
            c.getCurrentPageId();
            c.getCurrentPageNum();
            c.getTotalPageNum();
            c.getFileId(0);
            c.getFileInfo("doc0");
            c.getActiveWbMode();
            c.getUserName(orvane::UserID{"u1", "app"}, name);
            if (i % 5 == 0) {
                lastName = "name" + std::to_string(i);
                c.setUserInfo(orvane::UserID{"u1", "app"}, lastName);
            }
            if (i % 50 == 0) c.setUserRole(i % 100 == 0 ? kOrvaneRoleAdmin : kOrvaneRoleUser);
            c.randomSeq();
        }
    });

    start.arrive_and_wait();
    for (int i = 0; i < kPageOps; ++i) {
        work.post([&c, i] { pageStep(c, i); });
    }
    work.sync([] {});  // every page step has run
    workDone = true;
    work.stop();
    workThread.join();
    render.join();
    host.join();

    ASSERT_TRUE(render.glOk()) << "no headless GL context";
    EXPECT_GE(drawn.load(), kDraws);
    auto doc = c.getDocFile("doc0");
    const auto ids = doc->getPageIds();
    EXPECT_EQ(doc->getPageCount(), ids.size());
    ASSERT_GE(c.getCurrentPageNum(), 1u);
    EXPECT_EQ(ids[c.getCurrentPageNum() - 1], c.getCurrentPageId());
    for (const auto& id : ids) EXPECT_TRUE(c.hasCanvas(id)) << id;
    EXPECT_EQ(c.getCurrentCanvas()->getPageId(), c.getCurrentPageId());
    std::string name;
    c.getUserName(orvane::UserID{"u1", "app"}, name);
    EXPECT_EQ(name, lastName);
}

}  // namespace
