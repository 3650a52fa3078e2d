// A download whose result arrives on the loop thread and is stored in the resource cache there,
// the way the controller stores background documents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "TestServer.h"
#include "downloads/OrvaneWbControllerHelper.h"
#include "evloop/EventLoop.h"
#include "httpc/HttpRequest.h"
#include "httpc/HttpSettings.h"
#include "resources/OrvaneCacheMgr.h"

using httpc::testing::TestServer;

TEST(DownloadToCache, BodyLandsInTheCacheOnTheLoopThread) {
    TestServer& server = TestServer::shared();
    httpc::setExtraCaFile(server.caFile());
    // The process id keeps this directory apart from other runs of the test binary that share the
    // server's temp directory.
    const std::string cacheDir = server.tempDir() + "/cache-" + std::to_string(getpid());
    std::filesystem::create_directories(cacheDir);

    evloop::EventLoop loop;
    std::promise<std::thread::id> started;
    std::thread loopThread([&] {
        loop.init();
        started.set_value(std::this_thread::get_id());
        loop.loop(UINT32_MAX);
    });
    // Blocks until loop.init() has run, so the loop is ready and its thread id known before
    // anything is posted to it.
    const std::thread::id loopId = started.get_future().get();

    orvane::OrvaneCacheMgr cache;
    cache.setLocalTempPath(cacheDir.c_str());
    OrvaneWbControllerHelper helper;
    // Every result reaches the test through loop.async, so both callbacks must run on the loop
    // thread.
    helper.setPostFunc([&loop](OrvaneWbControllerHelper::Task task) { loop.async(std::move(task)); });

    const std::string url = server.https("/big?size=70000&doc=1");
    std::promise<std::pair<std::thread::id, std::string>> stored;
    helper.downloadUrl(
        url, false, 20000, 0,
        [&](const std::vector<uint8_t>& body) {
            cache.addFileFromMem(url, body.data(), static_cast<int>(body.size()), ".pdf");
            stored.set_value({std::this_thread::get_id(), cache.getPdfFromCache(url)});
            return 0;
        },
        [&](const std::string& msg) {
            stored.set_value({std::this_thread::get_id(), "failed: " + msg});
            return 0;
        });
    // Blocks until one callback has filled the promise with its thread and either the cached path
    // or the failure text.
    const auto [thread, path] = stored.get_future().get();
    loop.stop();
    loopThread.join();
    // The loop is stopped and joined first; then the transfer threads must end within 10 s.
    EXPECT_TRUE(httpc::HttpRequest::waitForAllTransfers(std::chrono::seconds(10)));

    EXPECT_EQ(thread, loopId);
    ASSERT_FALSE(path.empty());
    // The cached file must lie under the directory given to setLocalTempPath and hold the
    // 70000-byte body.
    ASSERT_EQ(path.rfind(cacheDir, 0), 0u) << path;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(70000, 'b'));
}
