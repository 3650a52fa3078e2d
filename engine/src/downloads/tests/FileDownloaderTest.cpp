/*
 * Tests the downloader against the shared test server, each with a FileDownloader of its own whose
 * retry pause is 1 ms. download() queues a task with 3 retries, waits for its first callback, then
 * queues an http 204 task as a fence: the worker runs one task at a time, so the fence's result
 * means every attempt of the first task is over. Attempts are counted by the server's hits for a
 * key unique to the test, carried in the query. LogCapture collects log lines so tests can check
 * what was logged.
 */
#include "downloads/FileDownloader.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DownloadOutcome.h"
#include "LogCapture.h"
#include "TestServer.h"
#include "httpc/HttpRequest.h"
#include "httpc/HttpSettings.h"

using namespace std::chrono_literals;
using httpc::testing::TestServer;
using httpc::testing::uniqueKey;

namespace {

class FileDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = &TestServer::shared();
        httpc::setExtraCaFile(server->caFile());
        // A fresh downloader per test, not the process-wide one, so its queue, settings and thread
        // end with the test.
        downloader = std::make_unique<FileDownloader>();
        // Replaces the 3 s default, so a case with four attempts does not spend 9 s in pauses.
        downloader->setRetryPause(1ms);
    }
    void TearDown() override {
        // Destroying the downloader stops and joins its worker before the check that all transfers
        // have ended.
        downloader.reset();
        EXPECT_TRUE(httpc::HttpRequest::waitForAllTransfers(10s));
    }
    DownloadFileItem item(const std::string& url, DownloadOutcome& outcome) {
        DownloadFileItem it;
        it.url = url;
        // The callbacks hold the outcome by reference, so it must outlive the task.
        it.onSuccess = [&outcome](std::vector<uint8_t> body) { outcome.succeed(std::move(body)); };
        it.onFail = [&outcome](const std::string& msg) { outcome.fail(msg); };
        return it;
    }
    // Downloads the URL to its end, with 3 retries like the download helper.
    void download(const std::string& url, DownloadOutcome& outcome, int timeoutMs = 20000) {
        ASSERT_TRUE(downloader->addTask(item(url, outcome), timeoutMs, 3, 0));
        ASSERT_TRUE(outcome.wait());
        // A further task runs only after every attempt of the first one has ended.
        DownloadOutcome fence;
        ASSERT_TRUE(downloader->addTask(item(server->http("/status/204"), fence), 20000, 0, 0));
        ASSERT_TRUE(fence.wait());
        // A second result of the first task would have arrived before the fence's.
        EXPECT_EQ(outcome.calls(), 1u);
    }
    TestServer* server = nullptr;
    std::unique_ptr<FileDownloader> downloader;
    LogCapture logs;
};

struct DownloadCase {
    const char* name;
    std::string path;  // gets ?id= or &id=
    bool success;
    std::string text;  // body on success, message on failure
    // Expected server hits: 1 for a final outcome, 4 (the first attempt and 3 retries) for a
    // retried failure.
    int attempts;
};

const DownloadCase kCases[] = {
    {"Ok", "/ok", true, "hello from ", 1},
    {"EmptyBody", "/status/204", true, "", 1},
    {"NotFoundIsFinal", "/status/404", false, "HTTP 404", 1},
    {"ServerErrorIsRetried", "/status/500", false, "HTTP 500", 4},
    {"DropIsRetried", "/drop", false, "Transferred a partial file", 4},
    {"TooManyRedirectsIsFinal", "/redirect/6", false, "HTTP 302", 1},
};

void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

class DownloadRouteTest : public FileDownloaderTest,
                          public ::testing::WithParamInterface<std::tuple<DownloadCase, bool>> {};

TEST_P(DownloadRouteTest, EndsWithOneResult) {
    const auto& [c, https] = GetParam();
    const std::string key = uniqueKey(c.name);
    // A key per test goes into the query, e.g. "/ok" becomes "/ok?id=<key>", so hits() counts only
    // this test's requests.
    const std::string path = c.path + (c.path.find('?') == std::string::npos ? "?id=" : "&id=") + key;
    DownloadOutcome outcome;
    download(https ? server->https(path) : server->http(path), outcome);
    EXPECT_EQ(server->hits(key), c.attempts);
    if (c.success) {
        ASSERT_EQ(outcome.bodies.size(), 1u);
        // /ok answers "hello from " followed by the scheme, so the expected body is "hello from
        // http" or "hello from https".
        const std::string expected = c.path == "/ok" ? c.text + (https ? "https" : "http") : c.text;
        EXPECT_EQ(outcome.body(), expected);
    } else {
        EXPECT_EQ(outcome.failures, std::vector<std::string>{c.text});
    }
}

// Six cases over http and https give twelve tests, named from case and scheme, such as OkHttps.
INSTANTIATE_TEST_SUITE_P(Routes, DownloadRouteTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Https" : "Http");
                         });

TEST_F(FileDownloaderTest, MessagesAndLogsCarryNoBodyNoQueryAndNoCredentials) {
    const std::string key = uniqueKey("secret");
    DownloadOutcome outcome;
    std::string url = server->http("/status/404?id=" + key + "&token=hush");
    url.insert(url.find("://") + 3, "alice:pw-hush@");
    download(url, outcome);
    EXPECT_EQ(server->hits(key), 1);
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].find("secret detail"), std::string::npos);
    // Both log lines must appear, so the empty searches below cannot pass merely because nothing
    // was logged.
    EXPECT_FALSE(logs.matching("doDownload url: ").empty());
    EXPECT_FALSE(logs.matching("doDownload, url=").empty());
    EXPECT_TRUE(logs.matching("hush").empty());
    EXPECT_TRUE(logs.matching("alice").empty());
    EXPECT_TRUE(logs.matching("secret detail").empty());
}

// Attempts are counted where they arrive: by the server (each case's first URL carries its own
// ?id=), or, for a port nobody listens on, by the downloader's log lines.
TEST_F(FileDownloaderTest, OnlyTransientFailuresAreRetried) {
    // Binding port 0 on loopback gets a port from the system; once the socket is closed nothing
    // listens there, so connecting is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    close(fd);
    const std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/nobody";

    struct Case {
        const char* name;
        std::string url;  // "{id}" becomes the case's key
        int attempts;
        std::string message;
        bool trusted = true;
        size_t maxBody = httpc::kDefaultMaxBodySize;
    };
    // Failures that would recur end after one attempt; 503, a cut-off body and a refused
    // connection get four.
    const Case cases[] = {
        {"refused scheme", server->http("/redirect-to?url=ftp://127.0.0.1/&id={id}"), 1, "Unsupported protocol"},
        {"file scheme", server->http("/redirect-to?url=file:///etc/hostname&id={id}"), 1, "Unsupported protocol"},
        {"malformed URL", server->http("/redirect-to?url=http://[::1&id={id}"), 1,
         "URL using bad/illegal format or missing URL"},
        {"untrusted certificate", server->http("/redirect-to?url=" + server->https("/ok") + "&id={id}"), 1,
         "SSL peer certificate or SSH remote key was not OK", false},
        {"body over the limit", server->http("/big?size=5000&id={id}"), 1, "Maximum file size exceeded", true, 4096},
        {"https redirected to http", server->https("/redirect-to?url=" + server->http("/ok") + "&id={id}"), 1,
         "Unsupported protocol"},
        {"server error", server->http("/status/503?id={id}"), 4, "HTTP 503"},
        {"body cut off", server->http("/drop?id={id}"), 4, "Transferred a partial file"},
        {"connection refused", closedPort, 4, "Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = uniqueKey("retry");
        std::string url = c.url;
        if (const size_t at = url.find("{id}"); at != std::string::npos) url.replace(at, 4, key);
        // The settings are process-wide: each case sets its own CA file and body limit, e.g. 4096
        // bytes against a 5000-byte body.
        httpc::setExtraCaFile(c.trusted ? server->caFile() : "");
        httpc::setMaxBodySize(c.maxBody);
        // A closed port has no server to count hits, so its attempts are the "doDownload url: "
        // log lines added during the case.
        const size_t before = logs.count("doDownload url: " + closedPort);
        DownloadOutcome outcome;
        download(url, outcome);
        // Restored only after download() returns, so the fence also runs under the case's
        // settings; as an http 204 with no body it needs neither.
        httpc::setExtraCaFile(server->caFile());
        httpc::setMaxBodySize(httpc::kDefaultMaxBodySize);
        const int attempts = url == closedPort ? static_cast<int>(logs.count("doDownload url: " + closedPort) - before)
                                               : server->hits(key);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_TRUE(outcome.bodies.empty());
        EXPECT_EQ(outcome.failures, std::vector<std::string>{c.message});
    }
}

// The first attempt times out after 300 ms and is retried; its reply comes for a replaced attempt
// and is not delivered, so the only result is the retry's "fresh".
TEST_F(FileDownloaderTest, TimedOutAttemptIsRetriedAndItsLateBodyDropped) {
    const std::string key = uniqueKey("late");
    DownloadOutcome outcome;
    // The first answer comes after 1.5 s, long after the attempt's 300 ms; the retry is answered at once.
    download(server->http("/late-first?ms=1500&id=" + key), outcome, 300);
    EXPECT_EQ(server->hits(key), 2);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.body(), "fresh");
    EXPECT_EQ(logs.count("RequestHandler::doTask, timeout, tov=300"), 1u);
}

TEST_F(FileDownloaderTest, StalledDownloadFailsWithTimeoutAfterItsRetries) {
    const std::string key = uniqueKey("stall");
    DownloadOutcome outcome;
    // /stall does not answer: each of the 4 attempts ends at its 200 ms time-out, and the last
    // "Timeout" becomes the failure.
    download(server->http("/stall?id=" + key), outcome, 200);
    EXPECT_EQ(server->hits(key), 4);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"Timeout"});
}

// The request gets the task's own time-out instead of its 15 s default: a 16 s body arrives.
TEST_F(FileDownloaderTest, RequestUsesTheTasksOwnTimeout) {
    const std::string key = uniqueKey("long");
    DownloadOutcome outcome;
    // 16 chunks 1000 ms apart take about 16 s, past 15 s but inside the task's 40 s.
    download(server->http("/slow?chunks=16&ms=1000&id=" + key), outcome, 40000);
    EXPECT_EQ(server->hits(key), 1);
    EXPECT_EQ(outcome.body(), std::string(16, 's'));
}

TEST_F(FileDownloaderTest, FailuresAreReportedOnTheThreadNamedFileDownloader) {
    std::string name;
    std::mutex m;
    std::condition_variable cv;
    DownloadFileItem it;
    it.url = server->http("/status/404");
    it.onFail = [&](const std::string&) {
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
        std::lock_guard<std::mutex> lock(m);
        name = buffer;
        cv.notify_all();
    };
    ASSERT_TRUE(downloader->addTask(std::move(it), 20000, 0, 0));
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return !name.empty(); }));
    EXPECT_EQ(name, "FileDownloader");
}

TEST_F(FileDownloaderTest, DestroyingTheDownloaderDuringAStalledTransferReportsNothing) {
    const std::string key = uniqueKey("stall");
    DownloadOutcome stalled, queued;
    // A 600000 ms time-out keeps the stalled attempt running through the test, with the /ok task
    // queued behind it.
    ASSERT_TRUE(downloader->addTask(item(server->https("/stall?id=" + key), stalled), 600000, 3, 0));
    ASSERT_TRUE(downloader->addTask(item(server->http("/ok"), queued), 20000, 3, 0));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server->hits(key) < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // One hit means the first attempt has reached the server, so destruction meets a transfer in
    // progress.
    ASSERT_EQ(server->hits(key), 1);
    downloader.reset();  // returns although the attempt may take ten minutes
    // The stalled transfer must still end within 10 s after its downloader is gone.
    EXPECT_TRUE(httpc::HttpRequest::waitForAllTransfers(10s));
    // stop() drops the queued task and abandons the running attempt, so neither item hears
    // anything.
    EXPECT_EQ(stalled.calls(), 0u);
    EXPECT_EQ(queued.calls(), 0u);
}

}  // namespace
