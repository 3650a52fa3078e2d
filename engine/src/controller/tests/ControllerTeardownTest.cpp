// Destroying a controller while calls into it are in flight on other threads: a drawing pass whose
// report is being delivered, a PDF view report handing its step to the helper, and a picture
// download completion reporting its result. Each of them is held inside its call until the
// destruction has begun and then calls back in; the destructor must wait for all of them. Run
// under AddressSanitizer a call that outlives the controller is a use after free.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "controller/tests/ControllerTestKit.h"
#include "controller/tests/GlRenderThread.h"
#include "controller/tests/Watchdog.h"
#include "documents/tests/FakePdfFile.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "resources/OrvaneCacheMgr.h"
#include "shapes/IOvShapeObj.h"

using namespace ctltest;

namespace {

constexpr int kRounds = 200;

// Hands each participant of a round the news that destruction has begun.
struct Round {
    std::latch inFlight{3};
    std::promise<void> deleting;
    std::shared_future<void> deletingNews = deleting.get_future().share();
    // Called inside each call in flight: tells the test it is there, then waits for destruction.
    void holdUntilDeleting() {
        inFlight.count_down();
        deletingNews.wait();
    }
};

// A controller whose download requests are kept for the test to complete.
class KeepingController : public TestController {
public:
    ~KeepingController() override { detachCallers(); }
    std::function<int(const std::string&)> failure;

protected:
    void requestDownload(const std::string&, uint32_t, int, std::function<int(const std::vector<uint8_t>&)>,
                         std::function<int(const std::string&)> onFail) override {
        failure = std::move(onFail);
    }
};

struct HoldingCallback : RecordingCallback {
    Round* round = nullptr;
    TestController* c = nullptr;
    std::atomic<bool> holdRegion{false};
    void onDrawRgnUpdate(OvPoint, OvSize, OvSize) override {
        if (!holdRegion.exchange(false)) return;
        round->holdUntilDeleting();
        c->getCurrentPageNum();
    }
    void onDownloadImageResult(uint32_t, const std::string&, OrvaneImageStatus status, const std::string&) override {
        if (status == 0) return;  // the request; the held completion reports the failure
        round->holdUntilDeleting();
        c->getCurrentPageId();
    }
};

TEST(ControllerTeardown, DestroyingWaitsForDrawPdfReportAndPictureCompletionInFlight) {
    Watchdog watchdog("ControllerTeardown");
    const std::string cacheDir =
        (std::filesystem::temp_directory_path() / ("zv-teardown-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(cacheDir);
    orvane::OrvaneCacheMgr cache;
    cache.setLocalTempPath(cacheDir.c_str());

    std::vector<std::promise<TestController*>> toDraw(kRounds);
    std::latch start(2);
    GlRenderThread render(start, 160, 120, [&](IOvGraphicsDraw* backend) {
        for (auto& next : toDraw) {
            TestController* c = next.get_future().get();
            if (c != nullptr) c->draw(backend);
        }
    });
    start.arrive_and_wait();
    ASSERT_TRUE(render.glOk()) << "no headless GL context";

    for (int r = 0; r < kRounds; ++r) {
        Round round;
        HoldingCallback cb;
        cb.round = &round;
        OrvaneWbControllerHelper helper;
        std::atomic<bool> holdPosts{false};
        helper.setPostFunc([&](OrvaneWbControllerHelper::Task) {
            if (holdPosts.exchange(false)) round.holdUntilDeleting();
        });
        FakePdfFactory::reset();
        auto* c = new KeepingController();
        cb.c = c;
        ASSERT_EQ(c->initialize(config(), &cache, &cb), 0);
        c->setHelper(&helper);
        c->setView({160, 120}, {1, 1}, {0, 0});
        c->getCurrentCanvas()->setWhiteboardViewSize({160, 120});
        // A PDF document whose view the host keeps, and an image waiting for its download.
        c->onSwitchDoc(c->addDocument("pdf1", kOrvaneFilePdf));
        FakePdfFile* view = FakePdfFactory::last;
        ASSERT_NE(view, nullptr);
        c->onSwitchDoc(c->getDocFile("doc0"));
        auto image = c->createShapeObj(kOvDrawImage, {20, 20});
        ASSERT_TRUE(image);
        OrvaneWbUrlInfo url;
        url.url = "http://127.0.0.1:9/picture-" + std::to_string(r) + ".png";
        ASSERT_EQ(c->drawShapeObjWithUrl(image, url, 1), 0);
        ASSERT_TRUE(c->failure);

        cb.holdRegion = true;
        holdPosts = true;
        toDraw[r].set_value(c);
        std::thread pdfReport([view] { view->callback->onLoaded(); });
        std::thread completion([failure = c->failure] { failure("connection refused"); });
        round.inFlight.wait();
        round.deleting.set_value();
        IOrvaneWbController* gone = c;
        orvane::destroyOrvaneWbController(gone);
        pdfReport.join();
        completion.join();
        watchdog.progressed();
    }
    render.join();
    std::filesystem::remove_all(cacheDir);
}

}  // namespace
