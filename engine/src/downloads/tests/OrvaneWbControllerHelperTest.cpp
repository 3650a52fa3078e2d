/*
 * Tests the helper that runs downloads and hands their results back through a post function,
 * checking that each result arrives once, on the loop thread, and is dropped once the helper is
 * gone. `LoopThread` runs an event loop on its own thread to receive posted tasks. `HelperTest`
 * points the client at the shared test server's CA file and gives each test a helper that posts to
 * that loop. Because the downloader runs one transfer at a time, `drainDownloader` queues a cheap
 * request and waits for it, which proves that everything queued earlier has ended.
 */
#include "downloads/OrvaneWbControllerHelper.h"

#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <future>
#include <mutex>

#include "DownloadOutcome.h"
#include "TestServer.h"
#include "downloads/FileDownloader.h"
#include "evloop/EventLoop.h"
#include "httpc/HttpRequest.h"
#include "httpc/HttpSettings.h"

using namespace std::chrono_literals;
using httpc::testing::TestServer;
using httpc::testing::uniqueKey;

namespace {

// An event loop on its own thread, standing in for the engine's work thread.
class LoopThread {
public:
    // The constructor blocks until the thread has set `id_` and the loop is initialised. That wait
    // also keeps the stack-held promise alive until the thread has used it.
    LoopThread() {
        std::promise<void> ready;
        thread_ = std::thread([this, &ready] {
            loop_.init();
            id_ = std::this_thread::get_id();
            ready.set_value();
            loop_.loop(UINT32_MAX);
        });
        ready.get_future().wait();
    }
    // Stops the loop first so that `loop()` returns and the join can finish.
    ~LoopThread() {
        loop_.stop();
        thread_.join();
    }
    // The engine's post function: run at once on the loop thread, else queue there.
    OrvaneWbControllerHelper::PostFunc postFunc() {
        return [this](OrvaneWbControllerHelper::Task task) { loop_.async(std::move(task)); };
    }
    std::thread::id id() const { return id_; }
    evloop::EventLoop& loop() { return loop_; }

private:
    evloop::EventLoop loop_;
    std::thread thread_;
    std::thread::id id_;
};

class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = &TestServer::shared();
        // Lets HTTPS requests trust the test server's certificate.
        httpc::setExtraCaFile(server->caFile());
        // A 1 ms pause keeps the retried 500 case, with its four attempts, short.
        FileDownloader::instance().setRetryPause(1ms);
        helper = std::make_unique<OrvaneWbControllerHelper>();
        helper->setPostFunc(loop.postFunc());
    }
    void TearDown() override {
        // The helper goes first so no transfer it started can still call back into the fixture
        // while the test waits for transfers to end.
        helper.reset();
        // No transfer thread outlives the test.
        EXPECT_TRUE(httpc::HttpRequest::waitForAllTransfers(10s));
    }
    void download(OrvaneWbControllerHelper& h, const std::string& url, DownloadOutcome& outcome,
                  uint32_t timeoutMs = 20000) {
        // Both callbacks capture `outcome` by reference, so it must outlive any result the helper
        // might still deliver.
        h.downloadUrl(
            url, false, timeoutMs, 0,
            [&outcome](const std::vector<uint8_t>& body) {
                outcome.succeed(body);
                return 0;
            },
            [&outcome](const std::string& msg) {
                outcome.fail(msg);
                return 0;
            });
    }
    // Waits until every download queued so far has ended: the downloader runs one at a time,
    // in order among equal priorities.
    void drainDownloader() {
        DownloadOutcome fence;
        // The fence runs through the fixture's helper, so its result also travels through the loop
        // thread before `wait` returns.
        download(*helper, server->http("/status/204"), fence);
        ASSERT_TRUE(fence.wait());
    }
    TestServer* server = nullptr;
    LoopThread loop;
    std::unique_ptr<OrvaneWbControllerHelper> helper;
};

TEST_F(HelperTest, ResultsArriveOnceOnTheLoopThread) {
    struct Case {
        std::string path;
        bool success;
        std::string text;
        int attempts;
    };
    const Case cases[] = {
        {"/ok", true, "hello from https", 1},
        {"/status/204", true, "", 1},
        {"/status/500", false, "HTTP 500", 4},  // reported once, after the last of 4 attempts
        {"/status/404", false, "HTTP 404", 1},
    };
    for (const auto& c : cases) {
        // A fresh key per case keeps the server's hit counts apart from earlier cases and tests.
        const std::string key = uniqueKey("helper");
        DownloadOutcome outcome;
        download(*helper, server->https(c.path + "?id=" + key), outcome);
        ASSERT_TRUE(outcome.wait());
        // Draining after the first result gives any duplicate or late report time to show up in
        // `calls()` before it is checked.
        drainDownloader();
        EXPECT_EQ(outcome.calls(), 1u) << c.path;
        EXPECT_EQ(outcome.threads[0], loop.id()) << c.path;
        // The table's attempt counts show that a 500 is retried up to three more times while a 404
        // is tried once.
        EXPECT_EQ(server->hits(key), c.attempts) << c.path;
        if (c.success)
            EXPECT_EQ(outcome.body(), c.text);
        else
            EXPECT_EQ(outcome.failures, std::vector<std::string>{c.text});
    }
}

TEST_F(HelperTest, WithoutPostFunctionDownloadsRunButReportNothing) {
    OrvaneWbControllerHelper silent;
    const std::string key = uniqueKey("silent");
    DownloadOutcome outcome;
    download(silent, server->http("/ok?id=" + key), outcome);
    // The drain uses the fixture's helper, so the silent download queued before it has ended when
    // the hit count is read.
    drainDownloader();
    EXPECT_EQ(server->hits(key), 1);
    EXPECT_EQ(outcome.calls(), 0u);
}

TEST_F(HelperTest, DestroyingTheHelperDuringAStalledDownloadDropsItsResult) {
    const std::string key = uniqueKey("stall");
    DownloadOutcome outcome;
    // The 300 ms time-out makes every attempt against the stalling path end by timing out.
    download(*helper, server->http("/stall?id=" + key), outcome, 300);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server->hits(key) < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    helper.reset();  // returns at once although the download goes on
    helper = std::make_unique<OrvaneWbControllerHelper>();
    helper->setPostFunc(loop.postFunc());
    drainDownloader();  // all 4 attempts of the stalled download have timed out by now
    EXPECT_EQ(server->hits(key), 4);
    // An empty synchronous task returns only after every task queued on the loop before it has
    // run.
    loop.loop().sync([] {});  // anything posted to the loop has run
    EXPECT_EQ(outcome.calls(), 0u);
}

TEST_F(HelperTest, ResultPostedBeforeTheHelperWentIsDropped) {
    std::vector<OrvaneWbControllerHelper::Task> held;
    std::mutex m;
    std::condition_variable cv;
    // This post function only stores tasks, so results are held back until the test runs them
    // itself after the helper is gone.
    helper->setPostFunc([&](OrvaneWbControllerHelper::Task task) {
        std::lock_guard<std::mutex> lock(m);
        held.push_back(std::move(task));
        cv.notify_all();
    });
    DownloadOutcome outcome;
    download(*helper, server->http("/ok"), outcome);
    {
        std::unique_lock<std::mutex> lock(m);
        // Waits up to 20 s for the download's result to be posted.
        ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return !held.empty(); }));
    }
    helper.reset();
    for (auto& task : held) task();  // the engine's thread gets to them only now
    EXPECT_EQ(outcome.calls(), 0u);
    helper = std::make_unique<OrvaneWbControllerHelper>();
}

TEST_F(HelperTest, FileCallbacksRunThroughThePostFunction) {
    std::promise<std::thread::id> ran;
    helper->onFileCallback([&] { ran.set_value(std::this_thread::get_id()); });
    // Blocks until the callback has run and then compares its thread with the loop thread.
    EXPECT_EQ(ran.get_future().get(), loop.id());

    OrvaneWbControllerHelper noPost;
    bool called = false;
    noPost.onFileCallback([&] { called = true; });
    // With no post function set, the callback has not run by the time `onFileCallback` returns.
    EXPECT_FALSE(called);
}

}  // namespace
