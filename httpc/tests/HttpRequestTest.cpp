/*
 * Tests HttpRequest end to end against the shared TestServer, over both http and https. Collector
 * turns the asynchronous callbacks into values a test can wait for and check.
 * HttpRequestTest::get() runs one GET until its single outcome has arrived and every transfer
 * thread has ended. SetUp restores the process-wide settings before each test, and TearDown waits
 * for stray transfers, so no test sees another's threads or limits. A table of routes checks
 * status, body and failure kind, and further tests cover redirects, schemes, TLS trust, time-outs,
 * options, closing and a failed thread start.
 */
#include "httpc/HttpRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "TestServer.h"
#include "httpc/HttpSettings.h"
#include "httpc/TestHooks.h"

using namespace std::chrono_literals;
using httpc::Headers;
using httpc::HttpRequest;
using httpc::testing::TestServer;
using httpc::testing::uniqueKey;

namespace {

// Records every callback of one request and lets the test wait for the first.
class Collector {
public:
    // Both callbacks capture this and go through record(); an error has no headers, so it records
    // an empty list.
    explicit Collector(HttpRequest& request) {
        request.onResponse([this](int status, Headers headers, std::string body) {
            record(true, status, std::move(body), std::move(headers));
        });
        request.onError([this](int status, std::string body, httpc::Failure kind) {
            record(false, status, std::move(body), {}, kind);
        });
    }
    // True as soon as any callback has arrived, false once the limit passes first.
    bool wait(std::chrono::milliseconds limit = 20s) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return calls_ > 0; });
    }
    int calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    bool success = false;
    int status = -1;
    std::string body;
    Headers headers;
    httpc::Failure failure = httpc::Failure::kNone;

private:
    // Every call is counted, but only the first fills the public fields, so a second report shows
    // up in calls() without overwriting what the test checks.
    void record(bool ok, int code, std::string text, Headers h, httpc::Failure kind = httpc::Failure::kNone) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (calls_++ == 0) {
            success = ok;
            status = code;
            body = std::move(text);
            headers = std::move(h);
            failure = kind;
        }
        cv_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    int calls_ = 0;
};

// The server's counter for key reaches n; it lives in another process, so this polls it.
bool waitForHits(const std::string& key, int n) {
    // Ten seconds of polling every five milliseconds; false means the server never counted n
    // requests for key.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (TestServer::shared().hits(key) < n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class HttpRequestTest : public ::testing::Test {
protected:
    // The settings are process-wide and tests change them, so each test starts out trusting the
    // server's CA and with the default body limit.
    void SetUp() override {
        server = &TestServer::shared();
        httpc::setExtraCaFile(server->caFile());
        httpc::setMaxBodySize(httpc::kDefaultMaxBodySize);
    }
    void TearDown() override {
        // Every transfer of the test has ended before the next test starts.
        EXPECT_TRUE(HttpRequest::waitForAllTransfers(10s));
        // Cleared here too, so a test that stopped early after setting the hook cannot break
        // thread starts in later tests.
        httpc::testhooks::failThreadStart(false);
    }
    // Runs one GET to completion; the collector holds its single outcome.
    void get(const std::string& url, Collector& result, HttpRequest& request) {
        // An ASSERT in this helper only returns from get(); the calling test keeps running, so its
        // later checks see whatever the collector holds.
        ASSERT_TRUE(request.open("GET", url, std::string()));
        ASSERT_TRUE(result.wait());
        ASSERT_TRUE(HttpRequest::waitForAllTransfers(10s));
        // Checked after every thread has ended, so a late second report would be counted here.
        EXPECT_EQ(result.calls(), 1);
    }
    TestServer* server = nullptr;
};

// One row of kRoutes; maxBody is set as the process limit before the request opens, since open()
// copies it into the transfer.
struct RouteCase {
    const char* name;
    std::string path;
    bool success;
    int status;
    std::string body;  // exact body, or for errors without a response libcurl's text
    size_t maxBody = httpc::kDefaultMaxBodySize;
    httpc::Failure failure = httpc::Failure::kNone;
};

void PrintTo(const RouteCase& route, std::ostream* out) { *out << route.name; }

std::string gzipPrefix() { return std::string("\x1f\x8b", 2); }

// Each row runs twice, over http and over https. The limits follow writeBody: with a limit of 4096
// a 4096-byte body fits exactly, while 5000 bytes exceed it and fail. Six redirects pass
// kMaxRedirects of 5, and perform() turns that result into status 302 with whatever body arrived,
// here none.
const RouteCase kRoutes[] = {
    {"Ok", "/ok", true, 200, "hello from "},
    {"NoContent", "/status/204", true, 204, ""},
    {"NotFound", "/status/404", false, 404, "error page 404 with secret detail"},
    {"ServerError", "/status/500", false, 500, "error page 500 with secret detail"},
    {"FiveRedirects", "/redirect/5", true, 200, "end of chain"},
    {"SixRedirects", "/redirect/6", false, 302, ""},
    {"SlowBody", "/slow?chunks=5&ms=20", true, 200, "sssss"},
    {"DroppedMidBody", "/drop", false, 0, "Transferred a partial file", httpc::kDefaultMaxBodySize,
     httpc::Failure::kTransient},
    {"OversizedBody", "/big?size=5000", false, 0, "Maximum file size exceeded", 4096, httpc::Failure::kPermanent},
    {"OversizedChunkedBody", "/big?size=300000&chunked=1", false, 0, "Maximum file size exceeded", 100000,
     httpc::Failure::kPermanent},
    {"BodyAtTheLimit", "/big?size=4096&chunked=1", true, 200, std::string(4096, 'b'), 4096},
    {"UnaskedGzipArrivesAsSent", "/gzip", true, 200, gzipPrefix()},
    {"ConflictingLengths", "/two-lengths", false, 0, "Weird server reply", httpc::kDefaultMaxBodySize,
     httpc::Failure::kPermanent},
};

class RouteTest : public HttpRequestTest, public ::testing::WithParamInterface<std::tuple<RouteCase, bool>> {};

TEST_P(RouteTest, ReportsOneOutcome) {
    const auto& [route, https] = GetParam();
    // Set before open(), which reads the limit once when the transfer starts.
    httpc::setMaxBodySize(route.maxBody);
    HttpRequest request;
    Collector result(request);
    get(https ? server->https(route.path) : server->http(route.path), result, request);
    EXPECT_EQ(result.success, route.success);
    EXPECT_EQ(result.status, route.status);
    EXPECT_EQ(result.failure, route.failure);
    if (route.path == "/ok") {
        EXPECT_EQ(result.body, std::string("hello from ") + (https ? "https" : "http"));
        // Only "x-log-" headers, in lower case as sent, names and values trimmed.
        EXPECT_EQ(result.headers, (Headers{{"x-log-trace", "abc"}, {"x-log-spaced", "padded value"}}));
    } else if (route.path == "/gzip") {
        EXPECT_EQ(result.body.substr(0, 2), route.body);  // still compressed: not decoded behind our back
    } else {
        EXPECT_EQ(result.body, route.body);
    }
}

// Test names join the row name and the scheme, as in OkHttp or SixRedirectsHttps.
INSTANTIATE_TEST_SUITE_P(Routes, RouteTest, ::testing::Combine(::testing::ValuesIn(kRoutes), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Https" : "Http");
                         });

TEST_F(HttpRequestTest, HttpRedirectToHttpsIsFollowedAndVerified) {
    HttpRequest request;
    Collector result(request);
    get(server->http("/redirect-to?url=" + server->https("/ok")), result, request);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.body, "hello from https");

    // Without the extra CA the https hop cannot be verified, so the same redirect fails with
    // status 0, as no response completed.
    httpc::setExtraCaFile("");
    HttpRequest unverified;
    Collector refused(unverified);
    get(server->http("/redirect-to?url=" + server->https("/ok")), refused, unverified);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.status, 0);
}

// A transfer that starts over TLS is never downgraded: its redirects may only lead to https.
TEST_F(HttpRequestTest, HttpsNeverFollowsARedirectToHttp) {
    // The target records hits under this id, so zero hits at the end shows that no http request
    // was ever made.
    const std::string key = uniqueKey("downgrade");
    struct Case {
        std::string url;
        bool success;
    };
    // The second case spells the scheme HTTPS in capitals, checking that the https-only redirect
    // rule matches the scheme without regard to case.
    const Case cases[] = {
        {server->https("/redirect-to?url=" + server->http("/ok?id=" + key)), false},
        {"HTTPS" + server->https("/redirect-to?url=" + server->http("/ok?id=" + key)).substr(5), false},
        {server->https("/redirect-to?url=" + server->https("/ok")), true},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        Collector result(request);
        get(c.url, result, request);
        EXPECT_EQ(result.success, c.success) << c.url;
        if (!c.success) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.failure, httpc::Failure::kPermanent);
        }
    }
    EXPECT_EQ(server->hits(key), 0);
}

TEST_F(HttpRequestTest, OnlyHttpAndHttpsAreFetchedEvenAfterARedirect) {
    // A local file the transfers must never read; every body is checked for its text.
    const std::string secretPath = server->tempDir() + "/" + uniqueKey("secret");
    std::ofstream(secretPath) << "local secret";
    const std::string urls[] = {
        "file://" + secretPath,
        server->http("/redirect-to?url=file://" + secretPath),
        server->https("/redirect-to?url=file://" + secretPath),
        "ftp://127.0.0.1/",
        server->http("/redirect-to?url=ftp://127.0.0.1/"),
    };
    for (const auto& url : urls) {
        HttpRequest request;
        Collector result(request);
        get(url, result, request);
        EXPECT_FALSE(result.success) << url;
        EXPECT_EQ(result.status, 0) << url;
        EXPECT_EQ(result.failure, httpc::Failure::kPermanent) << url;
        EXPECT_EQ(result.body.find("local secret"), std::string::npos) << url;
    }
}

TEST_F(HttpRequestTest, TlsNeedsATrustedPeerAndTheRightHost) {
    struct Case {
        std::string caFile;
        std::string url;
        bool success;
    };
    // The third case keeps the port of the server's https address but names localhost, so only the
    // host check fails.
    const Case cases[] = {
        {"", server->https("/ok"), false},  // the test CA is not in the system store
        {server->caFile(), server->https("/ok"), true},
        // The certificate names 127.0.0.1 only.
        {server->caFile(), "https://localhost:" + server->https("").substr(server->https("").rfind(':') + 1) + "/ok",
         false},
    };
    for (const auto& c : cases) {
        // Read by open(), so each case's request uses its own CA setting.
        httpc::setExtraCaFile(c.caFile);
        HttpRequest request;
        Collector result(request);
        get(c.url, result, request);
        EXPECT_EQ(result.success, c.success) << c.url << " " << result.body;
        if (!c.success) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.failure, httpc::Failure::kPermanent);  // a certificate does not fix itself
        }
    }
}

TEST_F(HttpRequestTest, UnreadableExtraCaFileFailsHttps) {
    // A missing file makes addExtraCa fail the TLS set-up, so no https response completes.
    httpc::setExtraCaFile(server->tempDir() + "/no-such-ca.pem");
    HttpRequest request;
    Collector result(request);
    get(server->https("/ok"), result, request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status, 0);
}

TEST_F(HttpRequestTest, UnreachablePortGivesStatusZero) {
    // A port that was just free and is closed again refuses the connection.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    // Port 0 from the zeroed address lets the system pick a free port, which getsockname then
    // reads back.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    close(fd);
    HttpRequest request;
    Collector result(request);
    get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", result, request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.body, "Couldn't connect to server");
    // A refused connection is counted as transient by classify().
    EXPECT_EQ(result.failure, httpc::Failure::kTransient);
}

TEST_F(HttpRequestTest, StalledTransfersTimeOut) {
    for (const char* path : {"/stall", "/stall-headers"}) {
        HttpRequest request;
        int seconds = 1;
        // Both the libcurl time-out and perform()'s own clock get 1000 ms, and either one ends the
        // transfer with "Timeout was reached".
        ASSERT_EQ(request.setOption(httpc::kOptionTimeoutSeconds, &seconds, sizeof(seconds)), 0);
        Collector result(request);
        get(server->http(path), result, request);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.body, "Timeout was reached");
        EXPECT_EQ(result.failure, httpc::Failure::kTransient);
    }
}

TEST_F(HttpRequestTest, SetOptionChecksOptionAndSize) {
    HttpRequest request;
    int three = 3;
    // Named for its size: 8 differs from sizeof(int), so setOption refuses before reading the
    // value.
    long long eight = 3;
    struct Case {
        int option;
        void* value;
        size_t length;
        int expected;
    };
    // Option 2 is unknown and refused even with the right size; option 1 is accepted and changes
    // nothing.
    const Case cases[] = {
        {0, &three, 4, 0}, {0, &eight, 8, -1}, {0, nullptr, 4, -1},
        {1, &three, 4, 0}, {1, &eight, 8, -1}, {2, &three, 4, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(request.setOption(static_cast<httpc::Option>(c.option), c.value, c.length), c.expected)
            << c.option << "/" << c.length;
    EXPECT_EQ(request.getStatistics(), (std::pair<int64_t, int32_t>{-1, -1}));
}

TEST_F(HttpRequestTest, PostSendsItsBodyAndHeadersGoOut) {
    HttpRequest post;
    Collector posted(post);
    ASSERT_TRUE(post.open("POST", server->http("/echo"), std::string("payload bytes")));
    ASSERT_TRUE(posted.wait());
    // The expected text shows the server echoing the method, the path and the posted bytes.
    EXPECT_EQ(posted.body, "POST /echo payload bytes");

    HttpRequest get;
    // Headers added before open() are copied into that transfer.
    get.addHeader("X-Custom", "one");
    get.addHeader("X-Other", "two");
    Collector got(get);
    ASSERT_TRUE(get.open("GET", server->https("/headers"), std::string()));
    ASSERT_TRUE(got.wait());
    EXPECT_NE(got.body.find("X-Custom: one\n"), std::string::npos) << got.body;
    EXPECT_NE(got.body.find("X-Other: two\n"), std::string::npos) << got.body;
}

// close() and the destructor end a stalled transfer at once and nothing is reported afterwards.
TEST_F(HttpRequestTest, ClosingOrDestroyingAStalledTransferReportsNothing) {
    for (bool destroy : {false, true}) {
        auto request = std::make_unique<HttpRequest>();
        int minute = 60;  // far longer than any wait below: only close() can end the transfer
        request->setOption(httpc::kOptionTimeoutSeconds, &minute, sizeof(minute));
        Collector result(*request);
        const std::string key = uniqueKey("stall");
        ASSERT_TRUE(request->open("GET", server->https("/stall?id=" + key), std::string()));
        // Waiting for the server's hit makes close() or destruction meet a running transfer, not
        // one still starting.
        ASSERT_TRUE(waitForHits(key, 1));
        // Resetting runs ~HttpRequest, which calls close().
        if (destroy)
            request.reset();
        else
            request->close();
        EXPECT_TRUE(HttpRequest::waitForAllTransfers(10s));
        // The stall would outlast the 10 s wait, so reaching here with no call shows the transfer
        // ended without reporting.
        EXPECT_EQ(result.calls(), 0);
    }
}

TEST_F(HttpRequestTest, OpeningAgainSupersedesTheEarlierTransfer) {
    HttpRequest request;
    int minute = 60;
    request.setOption(httpc::kOptionTimeoutSeconds, &minute, sizeof(minute));
    Collector result(request);
    const std::string key = uniqueKey("stall");
    ASSERT_TRUE(request.open("GET", server->http("/stall?id=" + key), std::string()));
    ASSERT_TRUE(waitForHits(key, 1));
    // The second open() moves the generation on, so the stalled transfer stops unreported and only
    // the 404 reaches onError.
    ASSERT_TRUE(request.open("GET", server->http("/status/404"), std::string()));
    ASSERT_TRUE(HttpRequest::waitForAllTransfers(10s));
    EXPECT_EQ(result.calls(), 1);
    EXPECT_EQ(result.status, 404);
}

TEST_F(HttpRequestTest, CallbackMayCloseItsOwnRequest) {
    HttpRequest request;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // close() also clears onResponse_ while this callback runs; deliver() called a local copy, so
    // the running callback stays alive.
    request.onResponse([&](int, Headers, std::string) {
        request.close();  // the request mutex is recursive
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    ASSERT_TRUE(request.open("GET", server->http("/ok"), std::string()));
    std::unique_lock<std::mutex> lock(m);
    EXPECT_TRUE(cv.wait_for(lock, 20s, [&] { return done; }));
}

// The hook makes open() throw inside, where it undoes the running count, so the 1 s wait succeeds
// and nothing is reported.
TEST_F(HttpRequestTest, ThreadStartFailureMakesOpenReturnFalse) {
    httpc::testhooks::failThreadStart(true);
    HttpRequest request;
    Collector result(request);
    EXPECT_FALSE(request.open("GET", server->http("/ok"), std::string()));
    httpc::testhooks::failThreadStart(false);
    EXPECT_TRUE(HttpRequest::waitForAllTransfers(1s));
    EXPECT_EQ(result.calls(), 0);
}

}  // namespace
