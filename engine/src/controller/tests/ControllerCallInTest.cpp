// Hosts that call back into the controller from its reports: no report is made while a lock of the
// controller is held, so neither a call back in on the reporting thread nor one handed to another
// thread hangs.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessGlContext.h"
#include "controller/tests/CallingBackCallback.h"
#include "controller/tests/GlRenderThread.h"
#include "controller/tests/Watchdog.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "drawing/IOvGraphicsDraw.h"
#include "evloop/EventLoop.h"
#include "resources/OrvaneCacheMgr.h"

using namespace ctltest;

namespace {

const orvane::UserID kMe{"u1", "app"};

// One operation per case, with the report it must cause; the draw backend is passed in for the
// drawing pass.
struct CallInCase {
    const char* name;
    const char* report;  // a report the operation must make
    std::function<void(TestController&, IOvGraphicsDraw*)> op;
};

// Gives each case two rectangles on the current page, so that clears, re-sends and drawing have
// shapes to report.
void addShape(TestController& c, const std::string& id) {
    auto canvas = c.getCurrentCanvas();
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(canvas->createShapeObj(OvShapeID{kMe, id}, kOvDrawRect, {10, 20}));
}

TEST(ControllerCallIn, ReportsComeWithNoControllerLockHeldAndMayCallBackIn) {
    zvtest::HeadlessGlContext::Options options;
    options.width = 160;
    options.height = 120;
    // A 160 by 120 headless GL context supplies the backend used by the drawing pass case.
    zvtest::HeadlessGlContext gl(options);
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::unique_ptr<IOvGraphicsDraw> backend(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
    backend->setViewport(0, 0, 160, 120);
    backend->setBackScale(1);

    const CallInCase cases[] = {
        {"add page", "pages",
         [](TestController& c, IOvGraphicsDraw*) {
             uint32_t n = c.getTotalPageNum();
             c.getPageId(kOrvaneWbCtrlAddPage, n, true);
         }},
        {"page switch", "page",
         [](TestController& c, IOvGraphicsDraw*) {
             uint32_t n = 1;
             // Asks for page 1 with the add command, with the "page" report expected.
             c.getPageId(kOrvaneWbCtrlAddPage, n, true);
         }},
        {"local clear of everything", "clear",
         [](TestController& c, IOvGraphicsDraw*) { c.clearAllShapeObj(false, kOrvaneClearAll, true); }},
        {"local clear of the page", "cleared",
         [](TestController& c, IOvGraphicsDraw*) { c.clearAllShapeObj(true, kOrvaneClearAll, true); }},
        {"clear of a user", "clear",
         [](TestController& c, IOvGraphicsDraw*) { c.clearUserShapeObj(kMe, false, 0xFF); }},
        {"clear of a document", "clear",
         [](TestController& c, IOvGraphicsDraw*) { c.clearFileShapeObj("doc0", 0xFF); }},
        {"re-send of everything", "send", [](TestController& c, IOvGraphicsDraw*) { c.sendAllShapeInfo(""); }},
        {"re-send of a page", "send",
         [](TestController& c, IOvGraphicsDraw*) { c.sendAllShapeInfo(c.getCurrentPageId()); }},
        {"showing the shapes", "unselected", [](TestController& c, IOvGraphicsDraw*) { c.showDraws(false); }},
        {"drawing pass", "region", [](TestController& c, IOvGraphicsDraw* b) { c.draw(b); }},
    };
    for (const CallInCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A case that hangs in a call back into the controller fails through the watchdog instead
        // of blocking the run.
        Watchdog watchdog(k.name);
        TestController c;
        CallingBackCallback cb;
        // Both the callback and the observer call back into the same controller and write to one
        // shared log.
        cb.c = &c;
        CallingBackObserver obs;
        obs.c = &c;
        obs.log = &cb.log;
        ASSERT_EQ(c.initialize(config(), nullptr, &cb), 0);
        c.setUserInfo(kMe, "me");
        c.setCmdObserver(&obs);
        c.setView({160, 120}, {1, 1}, {0, 0});
        addShape(c, "1");
        addShape(c, "2");
        // The log is cleared after the setup shapes, so only the operation's own reports are
        // checked.
        cb.log.clear();
        k.op(c, backend.get());
        EXPECT_TRUE(cb.log.seen(k.report)) << "no " << k.report << " report";
        // The log records every report made while docMutex was held; the set must be empty.
        EXPECT_TRUE(cb.log.underLock().empty()) << "reported under docMutex: " << *cb.log.underLock().begin();
        c.clearDraw(backend.get());
    }
}

}  // namespace

namespace {

const orvane::UserID kPeer{"peer", "app"};

// Download requests fail at once, inside the request: a helper that reports inline.
class InlineFailController : public TestController {
protected:
    void requestDownload(const std::string&, uint32_t, int, std::function<int(const std::vector<uint8_t>&)>,
                         std::function<int(const std::string&)> onFail) override {
        // The failure is reported with the reason "refused".
        onFail("refused");
    }
};

// Object messages of a peer's pen strokes on the first page, as its controller writes them.
std::vector<std::string> peerStrokes(int count) {
    // Collects the sent message texts instead of sending them; the test expects exactly one
    // message per stroke.
    struct Outbox : RecordingCallback {
        std::vector<std::string> texts;
        void onSendMsgData(std::string&& msg, OrvaneMsgSendType, bool) override { texts.push_back(std::move(msg)); }
    } out;
    TestController peer;
    EXPECT_EQ(peer.initialize(config(), nullptr, &out), 0);
    peer.setJoinInfo("ch1", "peer-node");
    peer.setUserInfo(kPeer, "peer");
    out.texts.clear();
    for (int i = 0; i < count; ++i) {
        OvShapeObjInfo info;
        info.type = kOvDrawPen;
        info.user = kPeer;
        info.pageId = "doc0-1";
        info.points = {1.0f * i, 2, 30.0f + i, 40, 50, 60.0f + i};
        info.style.lineWidth = 2;
        info.visible = true;
        info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoVisible;
        // Ids 1000 and up are distinct for each stroke, and the points shift with i, so each
        // message adds a new stroke on page doc0-1.
        peer.sendShapeObjInfo(OvShapeID{kPeer, std::to_string(1000 + i)}, info, true);
    }
    return out.texts;
}

// Every report calls back in, some on the host's own thread while the reporting thread waits, while
// a render thread draws and the work loop applies received messages, turns pages, clears and
// inserts pictures. Run under ThreadSanitizer; a hang fails through the watchdog.
TEST(ControllerCallIn, ReportsCallBackInWhileTheRenderDrawsAndTheWorkLoopReceives) {
    Watchdog watchdog("ControllerCallIn threads");
    const std::vector<std::string> received = peerStrokes(60);
    ASSERT_EQ(received.size(), 60u);
    const std::string cacheDir =
        (std::filesystem::temp_directory_path() / ("zv-callin-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(cacheDir);
    orvane::OrvaneCacheMgr cache;
    cache.setLocalTempPath(cacheDir.c_str());

    HostThread host;
    InlineFailController c;
    CallingBackCallback cb;
    cb.c = &c;
    // Reports handed to the host thread run there while the reporting thread waits in runAndWait,
    // which would hang if a controller lock were held during the report.
    cb.onHost = [&host](const std::function<void()>& f) { host.runAndWait(f); };
    // The lock is not checked per report in this test; hangs are caught by the watchdog and races
    // by ThreadSanitizer.
    cb.log.checkLock = false;
    CallingBackObserver obs;
    obs.c = &c;
    obs.log = &cb.log;
    ASSERT_EQ(c.initialize(config(), &cache, &cb), 0);
    c.setJoinInfo("ch1", "my-node");
    c.setUserInfo(kMe, "me");
    c.setCmdObserver(&obs);
    c.setView({160, 120}, {1, 1}, {0, 0});

    evloop::EventLoop work;
    OrvaneWbControllerHelper helper;
    // Helper tasks, such as download completions, run on the same work loop that applies the
    // received messages.
    helper.setPostFunc([&work](OrvaneWbControllerHelper::Task task) { work.post(std::move(task)); });
    c.setHelper(&helper);
    std::thread workThread([&work] {
        work.init();
        work.loop(UINT32_MAX);
    });

    // Both the main thread and the render thread arrive before any message is posted, so drawing
    // is already under way while messages are applied.
    std::latch start(2);
    std::atomic<bool> workDone{false};
    GlRenderThread render(start, 160, 120, [&](IOvGraphicsDraw* backend) {
        // Draws until the work loop is done, and one pass after that.
        for (;;) {
            // The flag is read before drawing, so at least one full pass is drawn after the work
            // loop has finished.
            const bool last = workDone.load();
            c.draw(backend);
            if (last) break;
        }
        c.clearDraw(backend);
    });
    start.arrive_and_wait();

    for (size_t i = 0; i < received.size(); ++i) {
        // Every message is applied; on top of that, i % 10 == 0 adds a page and selects page 1, i
        // % 15 == 0 inserts a picture from a non-web address, i % 20 == 19 clears everything, and
        // i % 25 == 0 re-sends all shapes. For example, i = 0 does the pages, the picture and the
        // re-send.
        work.post([&c, &received, &watchdog, i] {
            EXPECT_EQ(c.onRecvMsg(received[i]), 0) << i;
            if (i % 10 == 0) {
                uint32_t n = c.getTotalPageNum();
                c.getPageId(kOrvaneWbCtrlAddPage, n, true);
                n = 1;
                c.getPageId(kOrvaneWbCtrlSelPage, n, true);
            }
            if (i % 15 == 0) {
                auto image = c.createShapeObj(kOvDrawImage, {20, 20});
                OrvaneWbUrlInfo url;
                url.url = "file:///not-a-web-address-" + std::to_string(i) + ".png";
                if (image) c.drawShapeObjWithUrl(image, url, static_cast<uint32_t>(i));
            }
            if (i % 20 == 19) c.clearAllShapeObj(false, kOrvaneClearAll, true);
            if (i % 25 == 0) c.sendAllShapeInfo("");
            watchdog.progressed();
        });
    }
    // Waits until every posted task has run before the render thread is told to stop.
    work.sync([] {});
    workDone = true;
    render.join();
    work.stop();
    workThread.join();
    // The helper is detached only after the work loop has stopped, so no posted task can still
    // reach it.
    c.setHelper(nullptr);

    ASSERT_TRUE(render.glOk()) << "no headless GL context";
    for (const char* report : {"send", "pages", "page", "region", "image", "clear", "content"}) {
        EXPECT_TRUE(cb.log.seen(report)) << "no " << report << " report";
    }
    std::filesystem::remove_all(cacheDir);
}

}  // namespace
