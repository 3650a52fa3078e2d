// Documents added with their backgrounds, against the local HTTP server: image pages with their
// background pictures, PDF files downloaded into the cache and opened (locally added and received
// from a peer), refused ids and links, failed downloads, and completions that outlive their
// document or controller.
#include <fstream>
#include <iterator>

#include "FileSizeLimit.h"
#include "controller/tests/DownloadsTestKit.h"
#include "downloads/FileDownloader.h"

using namespace ctltest;
using namespace dltest;

namespace {

// The local participant's user, set on the controller in SetUp; background picture shapes are
// owned by it, so the shape id checks only hold while SetUp keeps this user.
const orvane::UserID kMe{"u-me", "app"};

// Reads the whole file as raw bytes. A path that cannot be opened yields an empty string, so a
// content check fails as a plain mismatch rather than throwing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test starts with the fake PDF counters zeroed and the controller joined as node-me under
// kMe. The setup's callback calls are drained, so the first take() in a test sees only the test's
// own calls.
class ControllerBgFiles : public ControllerDownloads {
protected:
    void SetUp() override {
        ControllerDownloads::SetUp();
        // The fake factory's counters and last view are static and would otherwise carry over from
        // the previous test, which would break every createdCount check.
        FakePdfFactory::reset();
        c.setJoinInfo("ch1", "node-me");
        c.setUserInfo(kMe, "me");
        // Drains the calls made by joining and setting the user, so they do not show up in the
        // tests' call lists.
        cb.take();
    }
    // A PDF served as `size` bytes, counted under key; its cache key is another address, never fetched.
    struct PdfSource {
        std::string key, url, download;
    };
    // The unique key keeps the server's hit count for this source apart from other tests and
    // cases. The download address asks the local server's /big endpoint for size bytes, and the
    // tests expect them all to be 'b': size 300 reads back from the cache as 300 'b' bytes.
    PdfSource pdfSource(const std::string& prefix, int size = 300) {
        PdfSource s;
        s.key = httpc::testing::uniqueKey(prefix);
        s.url = "https://docs.invalid/" + s.key + ".pdf";
        s.download = server.http("/big?size=" + std::to_string(size) + "&id=" + s.key);
        return s;
    }
    // Runs the work loop until the document leaves the downloading state, whether it ends
    // available or failed. It returns false if runUntil gives up first, which the callers assert
    // on.
    bool waitForFile(const std::shared_ptr<OrvaneWbFile>& file) {
        return work.runUntil([&] { return file->bgState != kOrvaneBgDownloading; });
    }
    // The document resources the controller sent for a file id.
    size_t docMessagesFor(const std::string& fileId) {
        // The match is textual: a message counts if it contains both the quoted "doc" token and
        // the quoted file id. A result of 1 therefore means the add was broadcast exactly once.
        size_t n = 0;
        for (const std::string& m : cb.sent) {
            if (m.find("\"doc\"") != std::string::npos && m.find("\"" + fileId + "\"") != std::string::npos) ++n;
        }
        return n;
    }
};

// Each case makes a fresh current document, so the cases never share pages. With 1 page and 3
// pictures, two pages are added to reach 3. With 3 pages and 1 picture, the count stays 3 and
// pages 2 and 3 keep no background.
TEST_F(ControllerBgFiles, BackgroundPicturesFillThePagesOfTheCurrentDocument) {
    struct Case {
        uint32_t pagesBefore;
        size_t urls;
        uint32_t pagesAfter;
    } cases[] = {
        {1, 3, 3},  // two pages are added
        {3, 1, 3},  // nothing is added; only the first page gets a picture
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.urls);
        // A fresh current document with the pages before.
        const std::string docId = httpc::testing::uniqueKey("img");
        ASSERT_EQ(c.addExternalFile(docId, k.pagesBefore, 0, 0, docId), 0);
        ASSERT_EQ(c.switchWhiteboardFile(docId), 0);
        // Reports, sent messages and calls are cleared after the document is set up, so the counts
        // below reflect only setBgImageFiles.
        cb.reports.clear();
        cb.sent.clear();
        cb.take();
        std::vector<std::string> urls, keys;
        for (size_t i = 0; i < k.urls; ++i) {
            keys.push_back(httpc::testing::uniqueKey("bg"));
            // Picture i is served as (4+i) by (3+i) pixels, so each page can be tied to its
            // picture by size. For example, the second page must show a 5 by 4 picture.
            urls.push_back(png(4 + static_cast<int>(i), 3 + static_cast<int>(i), keys.back()));
        }
        ASSERT_EQ(c.setBgImageFiles(urls), 0);
        EXPECT_EQ(c.getTotalPageNum(), k.pagesAfter);
        EXPECT_EQ(docMessagesFor(docId), 1u);
        // The page count is reported once, with the final total, not once per added page.
        EXPECT_EQ(cb.take(), std::vector<std::string>{"pages 1/" + std::to_string(k.pagesAfter)});

        // Pictures are fetched on the work loop, so this waits until there is one success report
        // (status 1) per picture.
        ASSERT_TRUE(work.runUntil([&] {
            return std::count_if(cb.reports.begin(), cb.reports.end(), [](const Report& r) { return r.status == 1; }) ==
                   static_cast<long>(k.urls);
        }));
        const std::vector<std::string> pages = c.getDocFile(docId)->getPageIds();
        ASSERT_EQ(pages.size(), k.pagesAfter);
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(pages[i]);
            auto bg = c.getCanvasPtr(pages[i])->getBgShapeObj();
            // Pages beyond the number of pictures keep no background shape.
            if (i >= k.urls) {
                EXPECT_EQ(bg, nullptr);
                continue;
            }
            ASSERT_NE(bg, nullptr);
            // The background shape is owned by the local user and its id is "bg-" followed by the
            // page id.
            EXPECT_EQ(bg->getShapeId(), (OvShapeID{kMe, "bg-" + pages[i]}));
            OvImageInfo image;
            bg->getImageInfo(image);
            EXPECT_EQ(image.url, urls[i]);
            EXPECT_EQ(image.width, 4 + static_cast<int>(i));
            EXPECT_EQ(image.height, 3 + static_cast<int>(i));
            // Each picture is fetched from the server exactly once.
            EXPECT_EQ(server.hits(keys[i]), 1);
        }
        std::vector<uint32_t> indexes;
        for (const Report& r : cb.reports) {
            if (r.status == 1) indexes.push_back(r.index);
        }
        // Completion order is not fixed, so the reported page numbers are sorted before the
        // comparison. The expected values are 1-based: 3 pictures give 1, 2, 3.
        std::sort(indexes.begin(), indexes.end());
        std::vector<uint32_t> expected;
        for (size_t i = 0; i < k.urls; ++i) expected.push_back(static_cast<uint32_t>(i + 1));
        EXPECT_EQ(indexes, expected);  // each picture is reported with its page number
    }
}

// The current document added again gets new pages; the board must show and draw on the new
// current page, not the canvas of the page it replaced.
TEST_F(ControllerBgFiles, CurrentDocumentAddedAgainShowsItsNewCurrentPage) {
    ASSERT_EQ(c.addExternalFile("ext", 2, 1600, 900, "Ext"), 0);
    ASSERT_EQ(c.switchWhiteboardFile("ext"), 0);
    ASSERT_EQ(c.getCurrentCanvas()->getPageId(), "ext-1");
    // The document is added again in both forms while it is current: as an external document, then
    // with background pictures.
    for (const char* again : {"external", "pictures"}) {
        SCOPED_TRACE(again);
        if (std::string(again) == "external") {
            ASSERT_EQ(c.addExternalFile("ext", 2, 1600, 900, "Ext"), 0);
        } else {
            ASSERT_EQ(c.addBgImageFiles("ext", {"https://pictures.invalid/a.png"}, {}, "Ext", {}), 0);
        }
        const std::string page = c.getCurrentPageId();
        EXPECT_EQ(page, c.getDocFile("ext")->getPageIds().front());
        ASSERT_NE(c.getCurrentCanvas(), nullptr);
        EXPECT_EQ(c.getCurrentCanvas()->getPageId(), page);
        // Identity, not equality: the board must hold the very canvas registered for the new
        // current page.
        EXPECT_EQ(c.getCurrentCanvas(), c.getCanvasPtr(page));
    }
}

TEST_F(ControllerBgFiles, AddedImageDocumentGetsItsPagesWithoutBecomingCurrent) {
    const std::vector<std::string> urls = {png(2, 2, httpc::testing::uniqueKey("a")),
                                           png(3, 3, httpc::testing::uniqueKey("b"))};
    // As the checks below show, the first entry of the last list becomes the document's file key,
    // and the second and third become each picture's host and back host.
    ASSERT_EQ(c.addBgImageFiles("slides", urls, {}, "Slides", {"key-1", "cdn-a", "cdn-b"}), 0);
    auto file = c.getDocFile("slides");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getPageIds(), (std::vector<std::string>{"slides-1", "slides-2"}));
    EXPECT_EQ(file->getCurPageId(), "slides-1");
    EXPECT_EQ(file->fileKey, "key-1");
    // Adding the document does not switch to it; "doc0" stays current.
    EXPECT_EQ(c.getCurrentFileId(), "doc0");
    EXPECT_EQ(docMessagesFor("slides"), 1u);
    ASSERT_TRUE(work.runUntil([&] {
        return std::count_if(cb.reports.begin(), cb.reports.end(), [](const Report& r) { return r.status == 1; }) == 2;
    }));
    for (int page = 1; page <= 2; ++page) {
        auto bg = c.getCanvasPtr("slides-" + std::to_string(page))->getBgShapeObj();
        ASSERT_NE(bg, nullptr);
        OvImageInfo image;
        bg->getImageInfo(image);
        EXPECT_EQ(image.url, urls[page - 1]);
        // The pictures are 2 by 2 and 3 by 3, so page n has width n + 1.
        EXPECT_EQ(image.width, page + 1);
        EXPECT_EQ(image.host, "cdn-a");
        EXPECT_EQ(image.backHost, "cdn-b");
    }
}

TEST_F(ControllerBgFiles, PdfIsDownloadedCachedAndOpenedThenFoundInTheCache) {
    const PdfSource src = pdfSource("pdf", 300);
    // The add returns at once: the document exists in the downloading state, and no view is opened
    // until the file arrives.
    ASSERT_EQ(c.addPdfFile("deck", src.url, src.download, {}, "Deck", {"fk", "", ""}), 0);
    auto deck = c.getDocFile("deck");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->type, kOrvaneFilePdf);
    EXPECT_EQ(deck->bgState, kOrvaneBgDownloading);
    EXPECT_EQ(c.getCurrentFileId(), "doc0");
    EXPECT_EQ(docMessagesFor("deck"), 1u);
    // One request is made, and it goes to the download address, not to the url that serves as the
    // cache key.
    ASSERT_EQ(c.requests.size(), 1u);
    EXPECT_EQ(c.requests[0].url, src.download);
    EXPECT_EQ(FakePdfFactory::createdCount, 0);

    ASSERT_TRUE(waitForFile(deck));
    EXPECT_EQ(deck->bgState, kOrvaneBgAvailable);
    const std::string cached = cache.getPdfFromCache(src.url);
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(readFile(cached), std::string(300, 'b'));
    EXPECT_EQ(deck->localPath, cached);
    ASSERT_EQ(FakePdfFactory::createdCount, 1);
    EXPECT_EQ(FakePdfFactory::last->path, cached);
    // The view built on the cached path is the one the document holds, and it reports through the
    // document's view callback.
    EXPECT_EQ(FakePdfFactory::last, deck->pdfInfo.pdfFile.get());
    EXPECT_EQ(FakePdfFactory::last->callback, deck->pdfInfo.viewCallback());

    // Another document of the same file is served from the cache.
    ASSERT_EQ(c.addPdfFile("deck2", src.url, src.download, {}, "Deck again", {}), 0);
    auto deck2 = c.getDocFile("deck2");
    EXPECT_EQ(deck2->bgState, kOrvaneBgAvailable);
    EXPECT_EQ(deck2->localPath, cached);
    EXPECT_EQ(c.requests.size(), 1u);
    ASSERT_EQ(FakePdfFactory::createdCount, 2);
    EXPECT_EQ(FakePdfFactory::last->path, cached);
    // A single server hit shows that the second document never reached the network.
    EXPECT_EQ(server.hits(src.key), 1);

    // Switching to it shows the opened view.
    cb.take();
    ASSERT_EQ(c.switchWhiteboardFile("deck2"), 0);
    const auto calls = cb.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "switch 0 deck2"), calls.end());
}

// The disk is full when the downloaded file is stored: the document fails instead of opening
// the part of the file that fitted, and the cache holds no part of it.
TEST_F(ControllerBgFiles, PdfStoredOnAFullDiskLeavesTheDocumentFailed) {
    // 70000 bytes is far more than the 4096-byte file size limit set below, so the cache file
    // cannot be written whole.
    const PdfSource src = pdfSource("full", 70000);
    ASSERT_EQ(c.addPdfFile("full", src.url, src.download, {}, "Full", {}), 0);
    auto doc = c.getDocFile("full");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(work.waitForTask());  // the download's completion, which stores the file
    {
        // The limit holds only inside the braces. It is set after the download has finished, so it
        // hits the store to the cache and not the fetch, and it is lifted before the checks and
        // the later tests.
        zvtest::FileSizeLimit full(4096);
        ASSERT_TRUE(waitForFile(doc));
    }
    EXPECT_EQ(doc->bgState, kOrvaneBgFailed);
    EXPECT_TRUE(doc->localPath.empty());
    EXPECT_EQ(FakePdfFactory::createdCount, 0);
    EXPECT_EQ(cache.getPdfFromCache(src.url), "");
    // No partly written file may remain in the cache directory.
    EXPECT_TRUE(std::filesystem::is_empty(cacheDir));
}

// A PDF document added again with another file shows that file, whether the first one had arrived
// already or was still on its way.
TEST_F(ControllerBgFiles, PdfAddedAgainWithAnotherFileShowsTheNewFile) {
    for (bool firstArrived : {true, false}) {
        SCOPED_TRACE(firstArrived ? "first file arrived" : "first file on its way");
        // A separate id per case keeps the second case from finding the first case's document.
        const std::string id = firstArrived ? "deck-a" : "deck-b";
        const PdfSource first = pdfSource("first", 300);
        const PdfSource second = pdfSource("second", 500);
        ASSERT_EQ(c.addPdfFile(id, first.url, first.download, {}, "Deck", {}), 0);
        auto deck = c.getDocFile(id);
        ASSERT_NE(deck, nullptr);
        if (firstArrived) {
            ASSERT_TRUE(waitForFile(deck));
            ASSERT_EQ(deck->localPath, cache.getPdfFromCache(first.url));
        }
        ASSERT_EQ(c.addPdfFile(id, second.url, second.download, {}, "Deck", {}), 0);
        // Both files are fetched once each; the second add does not stop the first fetch from
        // reaching the server.
        ASSERT_TRUE(work.runUntil([&] { return server.hits(first.key) == 1 && server.hits(second.key) == 1; }));
        // Waits until the first file's completion has also stored it in the cache, so the checks
        // below run after both completions and show the earlier file did not take the document
        // back.
        ASSERT_TRUE(work.runUntil([&] { return !cache.getPdfFromCache(first.url).empty(); }));
        ASSERT_TRUE(waitForFile(deck));
        EXPECT_EQ(deck->bgState, kOrvaneBgAvailable);
        const std::string cached = cache.getPdfFromCache(second.url);
        ASSERT_FALSE(cached.empty());
        EXPECT_EQ(deck->localPath, cached);
        EXPECT_EQ(readFile(deck->localPath), std::string(500, 'b'));
        // The document's view shows the new file: made for it, or pointed at it last.
        auto* view = static_cast<FakePdfFile*>(deck->pdfInfo.pdfFile.get());
        ASSERT_NE(view, nullptr);
        std::string shown = view->path;
        // The view may have been made for the first file and then pointed elsewhere through
        // "setUrl <path>" calls. The last such call decides what is shown, and substr(7) drops the
        // "setUrl " prefix.
        for (const std::string& call : view->calls()) {
            if (call.rfind("setUrl ", 0) == 0) shown = call.substr(7);
        }
        EXPECT_EQ(shown, cached);
    }
}

TEST_F(ControllerBgFiles, DocumentFilesAreAskedWithTheirPriorityAndTimeOut) {
    // With forward off, requests are only recorded, and the test completes them itself through
    // c.successes and c.failures.
    c.forward = false;
    const PdfSource other = pdfSource("other");
    // The first request is for a document that is not current; the second is for the current one,
    // after the switch.
    ASSERT_EQ(c.addPdfFile("later", other.url, other.download, {}, "", {}), 0);
    auto current = c.addDocument("now", kOrvaneFilePdf);
    ASSERT_EQ(c.switchWhiteboardFile("now"), 0);
    const PdfSource mine = pdfSource("mine");
    c.openBgFile(current, mine.download, mine.url);
    ASSERT_EQ(c.requests.size(), 2u);
    // A document that is not current is asked for with priority 10, and the current document with
    // 1000. Both time out after 30000 ms.
    EXPECT_EQ(c.requests[0].priority, 10);
    EXPECT_EQ(c.requests[1].priority, 1000);
    EXPECT_EQ(c.requests[0].timeoutMs, 30000u);
    EXPECT_EQ(c.requests[1].timeoutMs, 30000u);
    // A download under way, or one that failed, is not asked again.
    c.openBgFile(current, mine.download, mine.url);
    // Fails the current document's request, the second one recorded.
    c.failures[1]("Timeout");
    EXPECT_EQ(current->bgState, kOrvaneBgFailed);
    // Neither the download under way nor the failed one causes a third request.
    c.openBgFile(current, mine.download, mine.url);
    EXPECT_EQ(c.requests.size(), 2u);
}

TEST_F(ControllerBgFiles, RefusedPdfAddsChangeNothing) {
    // Each case names its own file id, and none of them reaches the server through this source.
    const PdfSource src = pdfSource("refused");
    struct Case {
        std::string fileId, url, download;
        int result;
        bool added;
    } cases[] = {
        {"p-empty-url", "", src.download, -4, false},
        {"../escape", src.url, src.download, -4, false},
        {"dir/file", src.url, src.download, -4, false},
        {"back\\slash", src.url, src.download, -4, false},
        {std::string("nul\0id", 6), src.url, src.download, -4, false},
        {"line\nfeed", src.url, src.download, -4, false},
        {"no-link", src.url, "", 0, true},  // added, nothing to fetch
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fileId);
        const uint32_t files = c.getFileCount();
        EXPECT_EQ(c.addPdfFile(k.fileId, k.url, k.download, {}, "", {}), k.result);
        // The file count grows only for the one accepted case.
        EXPECT_EQ(c.getFileCount(), files + (k.added ? 1 : 0));
        EXPECT_EQ(c.getDocFile(k.fileId) != nullptr, k.added);
    }
    EXPECT_TRUE(c.requests.empty());
    // A document with no download address is added but stays idle.
    EXPECT_EQ(c.getDocFile("no-link")->bgState, kOrvaneBgIdle);
    EXPECT_EQ(server.hits(src.key), 0);
    // The image and external adds refuse the same ids.
    EXPECT_EQ(c.addBgImageFiles("../x", {png(1, 1, "unused")}, {}, "", {}), -4);
    EXPECT_EQ(c.addExternalFile("a/b", 2, 16, 9, ""), -4);
    EXPECT_EQ(c.getDocFile("../x"), nullptr);
    EXPECT_EQ(c.getDocFile("a/b"), nullptr);
}

// Retries of the process-wide downloader without the pause between them, for one test.
struct QuickRetries {
    // The downloader is process-wide, so the pause is restored in the destructor. That also
    // happens when an assertion leaves the test early, and keeps later tests on the default pause.
    QuickRetries() { FileDownloader::instance().setRetryPause(std::chrono::milliseconds(1)); }
    ~QuickRetries() { FileDownloader::instance().setRetryPause(FileDownloader::kDefaultRetryPause); }
};

TEST_F(ControllerBgFiles, FailedFetchesLeaveTheDocumentFailedAndUnopened) {
    QuickRetries quick;
    // The key tags the 404 address so the number of times it was asked can be counted afterwards.
    const std::string key404 = httpc::testing::uniqueKey("nf");
    const std::string cases[] = {
        server.http("/status/404?x=1&id=" + key404),
        "http://127.0.0.1:1/closed.pdf",  // nothing listens there
        "file:///etc/hostname",           // only web addresses are fetched
        "ftp://127.0.0.1/doc.pdf",
        server.http("/status/204?empty=1"),  // arrives, but there is no file in it
        server.http("/big?size=0"),
    };
    int n = 0;
    for (const std::string& download : cases) {
        SCOPED_TRACE(download);
        // Each case gets its own id and cache url, so no case can find another's file in the
        // cache.
        const std::string id = "failed-" + std::to_string(n++);
        const std::string url = "https://docs.invalid/" + id + ".pdf";
        ASSERT_EQ(c.addPdfFile(id, url, download, {}, "", {}), 0);
        auto file = c.getDocFile(id);
        ASSERT_TRUE(waitForFile(file));
        EXPECT_EQ(file->bgState, kOrvaneBgFailed);
        EXPECT_TRUE(file->localPath.empty());
        EXPECT_EQ(file->pdfInfo.pdfFile, nullptr);
        EXPECT_EQ(cache.getPdfFromCache(url), "");
    }
    EXPECT_EQ(FakePdfFactory::createdCount, 0);
    // With the retries the other cases may make, the 404 address is still asked only once.
    EXPECT_EQ(server.hits(key404), 1);  // a 404 is not asked again
}

TEST_F(ControllerBgFiles, CompletionsAfterTheDocumentWasRemovedTouchNothing) {
    // With forward off, the recorded completions are called by hand after the document has been
    // removed.
    c.forward = false;
    const std::vector<uint8_t> bytes(64, 'p');
    for (bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere);
        const PdfSource src = pdfSource("removed");
        ASSERT_EQ(c.addPdfFile("gone", src.url, src.download, {}, "", {}), 0);
        std::shared_ptr<OrvaneWbFile> held = c.getDocFile("gone");
        std::weak_ptr<OrvaneWbFile> watch = held;
        // When the test does not keep the document, the controller's removal must free it, which
        // watch.expired() checks.
        if (!heldElsewhere) held.reset();
        ASSERT_EQ(c.removeWhiteboardFile("gone"), 0);
        EXPECT_EQ(watch.expired(), !heldElsewhere);
        // Each add records one request, so the last completion belongs to this iteration's
        // document. Both completions return 0 even though their document is gone.
        EXPECT_EQ(c.successes.back()(bytes), 0);
        EXPECT_EQ(c.failures.back()("late"), 0);
        EXPECT_EQ(FakePdfFactory::createdCount, 0);
        EXPECT_EQ(cache.getPdfFromCache(src.url), "");
        // A document kept alive by the test is not touched by the late completions: it stays
        // downloading and gets no view.
        if (held) {
            EXPECT_EQ(held->bgState, kOrvaneBgDownloading);
            EXPECT_EQ(held->pdfInfo.pdfFile, nullptr);
        }
    }
}

TEST_F(ControllerBgFiles, CompletionAfterTheControllerIsGoneTouchesNothing) {
    auto gone = std::make_unique<DlController>();
    gone->forward = false;
    DlCallback goneCb;
    ASSERT_EQ(gone->initialize(config(), &cache, &goneCb), 0);
    gone->setHelper(&helper);
    const PdfSource src = pdfSource("ctl-gone");
    ASSERT_EQ(gone->addPdfFile("deck", src.url, src.download, {}, "", {}), 0);
    std::shared_ptr<OrvaneWbFile> held = gone->getDocFile("deck");  // kept past the controller
    // The completions are copied out before the controller is destroyed, because the lists that
    // hold them go with it.
    auto success = gone->successes.at(0);
    auto failure = gone->failures.at(0);
    gone.reset();
    // Calling them after the controller is gone returns 0, leaves the held document downloading,
    // and opens no view.
    EXPECT_EQ(success(std::vector<uint8_t>(8, 'x')), 0);
    EXPECT_EQ(failure("late"), 0);
    EXPECT_EQ(held->bgState, kOrvaneBgDownloading);
    EXPECT_EQ(FakePdfFactory::createdCount, 0);
}

TEST_F(ControllerBgFiles, PeerPdfDocumentIsFetchedAndOpenedByTheReceiver) {
    DlCallback senderCb;
    TestController sender;
    // The sender has no cache and no helper; it is used only to produce the document message.
    ASSERT_EQ(sender.initialize(config(), nullptr, &senderCb), 0);
    sender.setJoinInfo("ch1", "node-peer");
    sender.setUserInfo(kPeer, "peer");
    const PdfSource src = pdfSource("peer");
    // Cleared so the one message left afterwards is the add's document message.
    senderCb.sent.clear();
    ASSERT_EQ(sender.addPdfFile("shared", src.url, src.download, {}, "Shared", {"fk", "", ""}), 0);
    ASSERT_EQ(senderCb.sent.size(), 1u);
    const std::string docMessage = senderCb.sent.at(0);

    // The receiver rebuilds the PDF document from the message and fetches the file through the
    // download address the message carries.
    ASSERT_EQ(c.onRecvMsg(docMessage), 0);
    auto shared = c.getDocFile("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->type, kOrvaneFilePdf);
    ASSERT_EQ(c.requests.size(), 1u);
    EXPECT_EQ(c.requests[0].url, src.download);
    ASSERT_TRUE(waitForFile(shared));
    EXPECT_EQ(shared->bgState, kOrvaneBgAvailable);
    const std::string cached = cache.getPdfFromCache(src.url);
    ASSERT_FALSE(cached.empty());
    ASSERT_EQ(FakePdfFactory::createdCount, 1);
    EXPECT_EQ(FakePdfFactory::last->path, cached);

    // A second receiver with the same cache finds the file there.
    DlController second;
    DlCallback secondCb;
    ASSERT_EQ(second.initialize(config(), &cache, &secondCb), 0);
    second.setJoinInfo("ch1", "node-second");
    second.setUserInfo({"u-second", "app"}, "second");
    second.setHelper(&helper);
    ASSERT_EQ(second.onRecvMsg(docMessage), 0);
    EXPECT_EQ(second.getDocFile("shared")->bgState, kOrvaneBgAvailable);
    EXPECT_TRUE(second.requests.empty());
    EXPECT_EQ(FakePdfFactory::createdCount, 2);
    EXPECT_EQ(server.hits(src.key), 1);
}

TEST_F(ControllerBgFiles, PeerPageAndActiveIdsThatCouldNameFilesAreRefused) {
    auto pdf = c.addDocument("pdfdoc", kOrvaneFilePdf);
    c.addDocument("docB", kOrvaneFileNormal);
    // The entries contain a parent step, a slash, a backslash, an embedded NUL (kept by giving the
    // length), a control byte, or are empty.
    const std::string hostile[] = {"../x", "a/b", "a\\b", std::string("n\0l", 3), "c\x01", ""};
    for (const std::string& id : hostile) {
        SCOPED_TRACE(id);
        // Each handler refuses such an id with -2 and creates no canvas for it.
        EXPECT_EQ(c.onHandleDocResourcePdf("pdfdoc", id, "https://docs.invalid/x.pdf", "", 1, 0), -2);
        EXPECT_FALSE(c.hasCanvas(id));
        EXPECT_EQ(c.onHandleDocResourcePage("docB", {"docB-1", id}, "docB-1", 1), -2);
        EXPECT_EQ(c.onHandleActiveDoc(id), -2);
        EXPECT_EQ(c.getCurrentFileId(), "doc0");
    }
    EXPECT_EQ(pdf->getPageIds(), std::vector<std::string>{"pdfdoc-1"});
    EXPECT_EQ(c.getDocFile("docB")->getPageIds(), std::vector<std::string>{"docB-1"});
    // A well-formed id is still taken.
    EXPECT_EQ(c.onHandleActiveDoc("not-yet-here"), 0);
    EXPECT_EQ(c.getCurrentFileId(), "not-yet-here");
}

TEST_F(ControllerBgFiles, ExternalDocumentTakesItsAspectSizeOnEveryPage) {
    struct Case {
        uint32_t w, h;
        OrvaneWhiteboardFileType type;
    } cases[] = {
        {1600, 900, kOrvaneFileExternal},
        {0, 900, kOrvaneFileNormal},  // no size: stays an ordinary document
    };
    int n = 0;
    for (const Case& k : cases) {
        const std::string id = "ext-" + std::to_string(n++);
        SCOPED_TRACE(id);
        ASSERT_EQ(c.addExternalFile(id, 3, k.w, k.h, "Ext"), 0);
        auto file = c.getDocFile(id);
        ASSERT_NE(file, nullptr);
        // Page ids are the document id followed by "-1" through "-3", every one of them has a
        // canvas, and page 1 is current.
        EXPECT_EQ(file->getPageIds(), (std::vector<std::string>{id + "-1", id + "-2", id + "-3"}));
        EXPECT_EQ(file->getCurPageNum(), 1u);
        EXPECT_EQ(file->type, k.type);
        if (k.type == kOrvaneFileExternal) {
            EXPECT_EQ(file->docSize.width, 1600.0f);
            EXPECT_EQ(file->docSize.height, 900.0f);
        }
        for (const std::string& page : file->getPageIds()) EXPECT_TRUE(c.hasCanvas(page)) << page;
        EXPECT_EQ(docMessagesFor(id), 1u);
    }
}

}  // namespace
