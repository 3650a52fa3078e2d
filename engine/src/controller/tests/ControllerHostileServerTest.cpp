// Received pictures against a server that lies, stalls or floods: each row's answer goes through
// the whole path a received picture takes (download helper, downloader, HTTP client, the work
// thread's completion, the resource cache). Every row must end, be reported as one failure (or
// the picture, where the answer is sound), leave nothing in the cache for a failure, write
// nothing outside the cache directory, and not spoil a later good download of the same URL.
#include <zlib.h>

#include <filesystem>
#include <set>

#include "controller/tests/DownloadsTestKit.h"
#include "controller/tests/HostileHttpServer.h"
#include "downloads/FileDownloader.h"
#include "httpc/HttpSettings.h"
#include "resources/ImageUtils.h"
#include "resources/tests/TestImages.h"

using namespace ctltest;
using namespace dltest;
using hostile::HostileHttpServer;
using hostile::response;

namespace {

constexpr size_t kMiB = size_t{1} << 20;

std::string text(const zvtest::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Zeros of the given size, gzip-compressed (a few kilobytes per megabyte).
std::string gzipOfZeros(size_t size) {
    const std::string zeros(size, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, zeros.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string chunked(const std::string& body, size_t piece) {
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += piece) {
        const size_t n = std::min(piece, body.size() - at);
        std::snprintf(size, sizeof(size), "%zx\r\n", n);
        out += size + body.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string ok(const std::string& body) {
    return response("200 OK", {"Content-Type: image/png", "Content-Length: " + std::to_string(body.size())}, body);
}

std::string redirect(const std::string& location) {
    return response("302 Found", {"Location: " + location, "Content-Length: 0"}, "");
}

struct HostileCase {
    std::string name;  // the path is "/" + name
    HostileHttpServer::Reply reply;
    int attempts;         // requests the server sees, retries of passing failures included
    const char* failure;  // the reported failure; null when the picture arrives
    size_t maxBody = httpc::kDefaultMaxBodySize;
    uint32_t timeoutMs = 0;  // 0: the controller's own
};

// png: a sound picture; elsewhere: the same picture on another server.
std::vector<HostileCase> hostileCases(const std::string& png, const std::string& elsewhere) {
    const std::string big(256 * 1024, 'b');
    const std::string huge = text(zvtest::pngHeaderOnly(60000, 60000));
    const std::string contentRange = "Content-Range: bytes 0-" + std::to_string(png.size() - 1) + "/" +
                                     std::to_string(png.size() * 4);
    std::string headerFlood;  // 4 MiB of header lines of 1 KiB
    for (int i = 0; headerFlood.size() < 4 * kMiB; ++i) {
        headerFlood += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
    }
    const std::string bomb = gzipOfZeros(16 * kMiB);
    std::string continues;  // 4 MiB of interim answers before the real one
    while (continues.size() < 4 * kMiB) continues += "HTTP/1.1 100 Continue\r\n\r\n";
    const char* invalid = "invalid image data";
    return {
        {"length-larger-than-body", {response("200 OK", {"Content-Length: " + std::to_string(png.size() * 2)}, png)},
         4, "Transferred a partial file"},
        {"length-smaller-than-body", {response("200 OK", {"Content-Length: 40"}, png)}, 1, invalid},
        {"over-limit-with-length", {ok(big)}, 1, "Maximum file size exceeded", 64 * 1024},
        {"over-limit-until-close", {response("200 OK", {}, big)}, 1, "Maximum file size exceeded", 64 * 1024},
        {"over-limit-chunked", {response("200 OK", {"Transfer-Encoding: chunked"}, chunked(big, 16384))}, 1,
         "Maximum file size exceeded", 64 * 1024},
        {"chunk-size-not-hex", {response("200 OK", {"Transfer-Encoding: chunked"}, "zz\r\n" + png + "\r\n0\r\n\r\n")},
         4, "Failure when receiving data from the peer"},
        {"chunk-longer-than-sent", {response("200 OK", {"Transfer-Encoding: chunked"}, "ffff\r\n" + png)}, 4,
         "Transferred a partial file"},
        {"redirect-to-file", {redirect("file:///etc/passwd")}, 1, "Unsupported protocol"},
        {"redirect-to-ftp", {redirect("ftp://127.0.0.1/picture.png")}, 1, "Unsupported protocol"},
        {"redirect-loop", {redirect("/redirect-loop")}, 6, "HTTP 302"},
        {"redirect-to-other-port", {redirect(elsewhere)}, 1, nullptr},
        {"header-flood", {response("200 OK", {headerFlood + "Content-Length: " + std::to_string(png.size())}, png)},
         4, "Failure when receiving data from the peer"},
        {"never-answers", {"", true}, 4, "Timeout", httpc::kDefaultMaxBodySize, 300},
        {"headers-then-silence", {response("200 OK", {"Content-Length: " + std::to_string(png.size())}, ""), true}, 4,
         "Timeout", httpc::kDefaultMaxBodySize, 300},
        // Not asked for compression: the bytes arrive as sent, inflated by nobody.
        {"unasked-gzip-bomb",
         {response("200 OK", {"Content-Encoding: gzip", "Content-Length: " + std::to_string(bomb.size())}, bomb)}, 1,
         invalid, kMiB},
        {"empty-200", {ok("")}, 1, invalid},
        // A whole picture, but sent as the first part of a larger file.
        {"unasked-206",
         {response("206 Partial Content", {contentRange, "Content-Length: " + std::to_string(png.size())}, png)}, 1,
         "HTTP 206"},
        {"claims-60000-by-60000", {ok(huge)}, 1, invalid},
        // The bare picture, without status line and headers (HTTP/0.9).
        {"no-status-line", {png}, 1, "Unsupported protocol"},
        {"negative-length", {response("200 OK", {"Content-Length: -1"}, png)}, 1, "Weird server reply"},
        // Framing nobody can trust: the body could end at either length.
        {"conflicting-lengths",
         {response("200 OK", {"Content-Length: 40", "Content-Length: " + std::to_string(png.size())}, png)}, 1,
         "Weird server reply"},
        {"endless-continue", {continues + ok(png)}, 4, "Failure when receiving data from the peer"},
    };
}

std::set<std::string> filesUnder(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) names.insert(entry.path().string());
    return names;
}

class ControllerHostileServer : public ControllerDownloads {
protected:
    void SetUp() override {
        ControllerDownloads::SetUp();
        // The cache directory sits alone in a directory of its own, so a write beside it shows.
        cacheDir = (root.path() / "cache").string();
        std::filesystem::create_directories(cacheDir);
        cache.setLocalTempPath(cacheDir.c_str());
        FileDownloader::instance().setRetryPause(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        FileDownloader::instance().setRetryPause(FileDownloader::kDefaultRetryPause);
        httpc::setMaxBodySize(httpc::kDefaultMaxBodySize);
    }

    // Asks for the picture as a received shape of the current page and runs the completions until
    // it is reported done; the report of its end.
    Report receive(const std::string& url, const std::string& shapeId) {
        const size_t before = cb.reports.size();
        c.downloadImage(c.getCurrentCanvas(), pictureInfo(kOvDrawImage, url, kOvOrderNormal, {0, 0, 40, 30}),
                        {kPeer, shapeId}, kPeer, 1);
        const bool ended = work.runUntil([&] { return cb.reports.size() >= before + 2; });
        EXPECT_TRUE(ended) << "no end reported";
        if (!ended || cb.reports.size() != before + 2) return {0, url, 0, "no single end"};
        EXPECT_EQ(cb.reports[before].status, 0u);
        return cb.reports[before + 1];
    }

    // The picture is drawn and cached, and its cache file holds the whole picture.
    void expectPicture(const std::string& url, const std::string& shapeId, int width, int height) {
        auto shape = c.getCurrentCanvas()->getShapeObj({kPeer, shapeId});
        ASSERT_NE(shape, nullptr);
        OvImageInfo info;
        shape->getImageInfo(info);
        EXPECT_EQ(info.width, width);
        EXPECT_EQ(info.height, height);
        auto image = cache.getImageInfo(url);
        ASSERT_NE(image, nullptr);
        const std::string file = image->localUrl();
        EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(cacheDir));
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = orvane::loadImageFromFile(file.c_str(), w, h, channels);
        EXPECT_NE(pixels, nullptr) << file;
        orvane::freeImage(pixels);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }

    zvtest::TempDir root;
    HostileHttpServer hostileServer;
    HostileHttpServer goodServer;
};

TEST_F(ControllerHostileServer, EveryHostileAnswerEndsAsOneFailureAndSpoilsNothing) {
    zvtest::Rgba rgba(12, 7);
    rgba.fill(0, 0, 12, 7, 0x2080c0ffu);
    const std::string picture = text(zvtest::encodePng(zvtest::TempDir(), rgba));
    goodServer.set("/picture.png", {ok(picture)});

    for (const HostileCase& k : hostileCases(picture, goodServer.url("/picture.png"))) {
        SCOPED_TRACE(k.name);
        const std::string path = "/" + k.name;
        const std::string url = hostileServer.url(path);
        hostileServer.set(path, k.reply);
        httpc::setMaxBodySize(k.maxBody);
        c.forwardTimeoutMs = k.timeoutMs;
        const std::set<std::string> cached = filesUnder(cacheDir);

        const Report end = receive(url, k.name + "-hostile");
        httpc::setMaxBodySize(httpc::kDefaultMaxBodySize);
        c.forwardTimeoutMs = 0;
        EXPECT_EQ(hostileServer.hits(path), k.attempts);
        if (k.failure == nullptr) {
            EXPECT_EQ(end.status, 1u) << end.detail;
            expectPicture(url, k.name + "-hostile", 12, 7);
            continue;
        }
        EXPECT_EQ(end.status, 2u);
        EXPECT_EQ(end.detail, k.failure);
        EXPECT_EQ(c.getCurrentCanvas()->getShapeObj({kPeer, k.name + "-hostile"}), nullptr);
        EXPECT_EQ(cache.getImageInfo(url), nullptr);
        EXPECT_EQ(filesUnder(cacheDir), cached);

        // The server mends its ways: the same URL now brings the picture.
        hostileServer.set(path, {ok(picture)});
        const Report later = receive(url, k.name + "-later");
        EXPECT_EQ(later.status, 1u) << later.detail;
        expectPicture(url, k.name + "-later", 12, 7);
    }
    // Nothing was written beside the cache directory.
    std::set<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(root.path())) beside.insert(entry.path().string());
    EXPECT_EQ(beside, std::set<std::string>{cacheDir});
}

}  // namespace
