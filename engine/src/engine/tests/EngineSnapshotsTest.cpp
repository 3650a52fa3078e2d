// Two-part snapshots and page-by-page PDF saves as the engine joins them: the board picture laid
// over the document page, the time-out of a missing part (on the loop's own clock, moved by the
// test), the save's progress and result. The controller's reports come from the threads the
// controller uses: the board part and one-part completions from a render thread, the document part
// and the saved pages on the work thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DecodedPicture.h"
#include "FileSizeLimit.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/PdfPageSaves.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/MessagingWbController.h"
#include "evloop/EventLoopImpl.h"
#include "evloop/TimerManager.h"
#include "resources/ImageUtils.h"

namespace {

using zvtest::Rgba;
using Texts = std::vector<std::string>;

constexpr uint32_t kNoTick = 1'000'000;  // the engine's own tick never comes due in these tests
constexpr int64_t kTimeout = SnapshotComposer::kPartTimeoutMs;
const std::string kWorkThreadName = std::string("OrvaneWbEngine Work Thread").substr(0, 15);

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255};
constexpr Rgba kClear{0, 0, 0, 0}, kHalfBlue{0, 0, 255, 128};

// A band of columns [from, to) of one colour.
struct Band {
    int from, to;
    Rgba colour;
};

bool writePicture(const std::string& path, int width, int height, const std::vector<Band>& bands) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (const Band& band : bands) {
        for (int y = 0; y < height; ++y) {
            for (int x = band.from; x < band.to; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = band.colour.r;
                p[1] = band.colour.g;
                p[2] = band.colour.b;
                p[3] = band.colour.a;
            }
        }
    }
    return orvane::writeImage(path.c_str(), width, height, 4, rgba.data(), 0, orvane::kOrvaneImagePng, false) != 0;
}

// The board's picture, 40 × 20: a red stroke, a transparent band, half-transparent blue, and
// transparent again.
bool writeBoard(const std::string& path) {
    return writePicture(path, 40, 20, {{0, 10, kRed}, {10, 20, kClear}, {20, 30, kHalfBlue}, {30, 40, kClear}});
}

// The document page, 80 × 40 (twice the board's size, the same aspect): green, then white from
// column 60, which lies under the board's last band once the page is scaled to the board.
bool writePage(const std::string& path) { return writePicture(path, 80, 40, {{0, 60, kGreen}, {60, 80, kWhite}}); }

bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The board laid over the page, probed in the middle of each band.
void expectComposite(const std::string& path) {
    const zvtest::DecodedPicture picture = zvtest::decodePicture(path);
    ASSERT_EQ(40, picture.width) << path;
    ASSERT_EQ(20, picture.height) << path;
    const struct {
        int x;
        Rgba expected;
        const char* what;
    } probes[] = {
        {5, kRed, "the board's stroke covers the page"},
        {15, kGreen, "the page shows through transparent board pixels"},
        {25, {0, 127, 128, 255}, "half-transparent blue over green, blended with straight alpha"},
        {35, kWhite, "the page's white part, scaled to the board, shows through"},
    };
    for (const auto& probe : probes) {
        const Rgba got = picture.at(probe.x, 10);
        EXPECT_TRUE(near(got, probe.expected, 2)) << probe.what << ": " << zvtest::toString(got);
    }
}

// True when the file holds the board picture as it was written (nothing laid under it).
bool holdsBoard(const std::string& path) {
    const zvtest::DecodedPicture picture = zvtest::decodePicture(path);
    return picture.width == 40 && picture.height == 20 && picture.at(5, 10) == kRed && picture.at(15, 10) == kClear;
}

// True when the file holds the document page as it was written.
bool holdsPage(const std::string& path) {
    const zvtest::DecodedPicture picture = zvtest::decodePicture(path);
    return picture.width == 80 && picture.height == 40 && picture.at(10, 10) == kGreen && picture.at(70, 10) == kWhite;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A folder of its own under the test's temporary folder, removed with what it holds.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> count{0};
        path_ = testing::TempDir() + "zv_snapshots_" + std::to_string(::getpid()) + "_" + std::to_string(count++);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An engine whose loop reads a clock that only the test moves, with a recording sink.
class SnapshotRig {
public:
    SnapshotRig() {
        engine = std::make_unique<COrvaneWbEngineImpl>(kNoTick, messagingFactory(controller));
        // Installed before the work thread starts: the loop never reads another clock.
        engine->loop().pimpl()->timerManager()->setClock([this] { return now.load(); });
        EXPECT_EQ(engine->initialize({}, nullptr, nullptr, &sink), 0);
    }

    IOrvaneWbController::Callback& callback() { return *engine; }
    // Blocks until every task queued on the work loop before it has run.
    void drain() { ASSERT_EQ(engine->loop().sync([] {}), 0); }
    // Reports from a render thread, as the controller's drawing pass does, and waits until what
    // the report queued on the work loop has run.
    void fromRenderThread(const std::function<void(IOrvaneWbController::Callback&)>& report) {
        std::thread render([&] { report(callback()); });
        render.join();
        drain();
    }
    void onWorkThread(const std::function<void(IOrvaneWbController::Callback&)>& report) {
        ASSERT_EQ(engine->loop().sync([&] { report(callback()); }), 0);
    }
    void boardPart(const std::string& path, OrvaneResult result = 0) {
        fromRenderThread([&](IOrvaneWbController::Callback& c) { c.onSnapshotPartDone(result, false, false, path); });
    }
    // The controller reports the document page from the work thread, where the host's answer lands.
    void documentPart(const std::string& path) {
        onWorkThread([&](IOrvaneWbController::Callback& c) { c.onSnapshotPartDone(0, true, false, path); });
    }
    void pageSaved(const std::string& fileId, const std::string& board, const std::string& page, uint32_t index,
                   uint32_t total) {
        onWorkThread([&](IOrvaneWbController::Callback& c) { c.onSnapPdfPageDone(fileId, board, page, index, total); });
    }
    // Moves the loop's clock and runs, on the work thread, every timer that came due.
    void advance(int64_t ms) {
        now += ms;
        ASSERT_EQ(engine->loop().sync([this] { engine->loop().loopOnce(0); }), 0);
    }
    Texts completions() { return textsOf(sink.named("onSnapshotComplete(")); }
    Texts saveReports() { return textsOf(sink.named("onSaveWhiteboardFile")); }

    static Texts textsOf(const std::vector<SinkReport>& reports) {
        Texts texts;
        for (const auto& report : reports) texts.push_back(report.text);
        return texts;
    }

    std::atomic<int64_t> now{10'000};
    std::shared_ptr<MessagingWbController> controller = std::make_shared<MessagingWbController>();
    RecordingEngineSink sink;
    std::unique_ptr<COrvaneWbEngineImpl> engine;
};

std::string completion(int result, const std::string& path) {
    return "onSnapshotComplete(" + std::to_string(result) + "," + path + ")";
}

TEST(EngineSnapshots, BothPartsInEitherOrderGiveOneCompositeInTheBoardFile) {
    const struct {
        const char* name;
        bool documentFirst;
        OrvaneResult boardResult;
    } cases[] = {
        {"board part, then document part", false, 0},
        {"document part, then board part", true, 0},
        {"a board part reported as failed still counts by its path", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string board = folder.file("board.png"), page = folder.file("page.png");
        ASSERT_TRUE(writeBoard(board) && writePage(page));
        SnapshotRig rig;
        if (c.documentFirst) rig.documentPart(page);
        rig.boardPart(board, c.boardResult);
        if (!c.documentFirst) rig.documentPart(page);

        const auto reports = rig.sink.named("onSnapshotComplete(");
        ASSERT_EQ(SnapshotRig::textsOf(reports), Texts{completion(0, board)});
        EXPECT_EQ(reports[0].thread, kWorkThreadName);
        expectComposite(board);
        EXPECT_FALSE(std::filesystem::exists(page));
        rig.advance(2 * kTimeout);
        EXPECT_EQ(rig.completions(), Texts{completion(0, board)}) << "no time-out after the composite";
    }
}

TEST(EngineSnapshots, ALonePartTimesOutAfterFiveSecondsAndKeepsItsFile) {
    TempFolder folder;
    const std::string page = folder.file("page.png");
    ASSERT_TRUE(writePage(page));
    SnapshotRig rig;
    EngineLogLines log(LS_ERROR);
    rig.documentPart(page);
    rig.advance(kTimeout - 1);
    EXPECT_TRUE(rig.completions().empty());
    rig.advance(1);
    const auto reports = rig.sink.named("onSnapshotComplete(");
    ASSERT_EQ(SnapshotRig::textsOf(reports), Texts{completion(-2, "")});
    EXPECT_EQ(reports[0].thread, kWorkThreadName);
    const auto lines = log.containing("onSnapshot_i timeout");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lineTextIs(lines[0].text, "[Orvane] COrvaneWbEngineImpl::onSnapshot_i timeout " + page + ", "))
        << lines[0].text;
    EXPECT_TRUE(holdsPage(page));
}

TEST(EngineSnapshots, ASecondBoardPartReplacesTheFirstAndTheTimeOutCountsFromTheFirst) {
    TempFolder folder;
    const std::string first = folder.file("first.png"), second = folder.file("second.png");
    const std::string page = folder.file("page.png");
    {
        SCOPED_TRACE("the document part joins the second board part");
        ASSERT_TRUE(writeBoard(first) && writeBoard(second) && writePage(page));
        SnapshotRig rig;
        rig.boardPart(first);
        rig.boardPart(second);
        rig.documentPart(page);
        EXPECT_EQ(rig.completions(), Texts{completion(0, second)});
        expectComposite(second);
        EXPECT_TRUE(holdsBoard(first));
    }
    {
        SCOPED_TRACE("without a document part, the time-out runs from the first board part");
        ASSERT_TRUE(writeBoard(first) && writeBoard(second));
        SnapshotRig rig;
        rig.boardPart(first);
        rig.advance(3000);
        rig.boardPart(second);
        rig.advance(kTimeout - 3000 - 1);
        EXPECT_TRUE(rig.completions().empty());
        rig.advance(1);
        EXPECT_EQ(rig.completions(), Texts{completion(-2, "")});
        EXPECT_TRUE(holdsBoard(first) && holdsBoard(second));
    }
}

// However a snapshot ends, its time-out ends with it: no late -2 follows, and the next snapshot's
// lone part gets the whole time-out.
TEST(EngineSnapshots, ASnapshotThatEndedLeavesNoTimeOutBehind) {
    const struct {
        const char* name;
        std::function<void(SnapshotRig&, const std::string& board)> end;
        bool composed;
    } endings[] = {
        {"composed", [](SnapshotRig& rig, const std::string& board) { rig.boardPart(board); }, true},
        {"a one-part snapshot completed by the controller while the document part waits",
         [](SnapshotRig& rig, const std::string&) {
             rig.fromRenderThread([](IOrvaneWbController::Callback& c) { c.onSnapshotComplete(0, "/snaps/one.png"); });
         },
         false},
        {"timed out", [](SnapshotRig& rig, const std::string&) { rig.advance(kTimeout - 1000); }, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        TempFolder folder;
        const std::string board = folder.file("board.png"), page = folder.file("page.png");
        const std::string nextPage = folder.file("next.png");
        ASSERT_TRUE(writeBoard(board) && writePage(page) && writePage(nextPage));
        SnapshotRig rig;
        rig.documentPart(page);
        rig.advance(1000);
        ending.end(rig, board);
        const Texts ended = rig.completions();
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0] == completion(0, board), ending.composed) << ended[0];

        rig.advance(1000);
        rig.documentPart(nextPage);
        rig.advance(kTimeout - 1);
        EXPECT_EQ(rig.completions(), ended) << "neither a late time-out nor an early one";
        rig.advance(1);
        Texts timedOut = ended;
        timedOut.push_back(completion(-2, ""));
        EXPECT_EQ(rig.completions(), timedOut);
    }
}

TEST(EngineSnapshots, TheControllersOnePartCompletionForgetsThePendingPart) {
    TempFolder folder;
    const std::string board = folder.file("board.png"), page = folder.file("page.png");
    ASSERT_TRUE(writeBoard(board) && writePage(page));
    SnapshotRig rig;
    rig.documentPart(page);
    rig.fromRenderThread([](IOrvaneWbController::Callback& c) { c.onSnapshotComplete(-1, "/snaps/failed.png"); });
    rig.boardPart(board);  // a lone part now: the forgotten document page is not laid under it
    EXPECT_EQ(rig.completions(), Texts{completion(-1, "/snaps/failed.png")});
    EXPECT_TRUE(holdsBoard(board));
    EXPECT_TRUE(holdsPage(page));
}

// Parts the composition cannot use end the snapshot with the blend's failure and the board path;
// the board path then holds the picture that could be read, never a part-written file.
TEST(EngineSnapshots, PartsThatCannotBeComposedEndTheSnapshotWithAFailure) {
    enum class Holds { kBoard, kPage };
    const struct {
        const char* name;
        std::function<void(const std::string& board, const std::string& page)> prepare;
        bool fullDisk;
        Holds boardPathHolds;
    } cases[] = {
        {"the document page is missing", [](const std::string& b, const std::string&) { writeBoard(b); }, false,
         Holds::kBoard},
        {"the document page is an empty file",
         [](const std::string& b, const std::string& p) {
             writeBoard(b);
             writeBytes(p, "");
         },
         false, Holds::kBoard},
        {"the board picture does not decode",
         [](const std::string& b, const std::string& p) {
             writeBytes(b, "not a picture at all");
             writePage(p);
         },
         false, Holds::kPage},
        {"the board picture is missing", [](const std::string&, const std::string& p) { writePage(p); }, false,
         Holds::kPage},
        {"the composite cannot be written (full disk)",
         [](const std::string& b, const std::string& p) {
             writeBoard(b);
             writePage(p);
         },
         true, Holds::kBoard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string board = folder.file("board.png"), page = folder.file("page.png");
        c.prepare(board, page);
        const bool pageExisted = std::filesystem::exists(page);
        SnapshotRig rig;
        rig.boardPart(board);
        if (c.fullDisk) {
            zvtest::FileSizeLimit full(16);  // less than any picture file
            rig.documentPart(page);
        } else {
            rig.documentPart(page);
        }
        EXPECT_EQ(rig.completions(), Texts{completion(-2, board)});
        EXPECT_TRUE(c.boardPathHolds == Holds::kBoard ? holdsBoard(board) : holdsPage(board));
        EXPECT_EQ(std::filesystem::exists(page), pageExisted) << "the document page is kept after a failure";
        rig.advance(2 * kTimeout);
        EXPECT_EQ(rig.completions(), Texts{completion(-2, board)});
    }
}

// The sink may start the next snapshot from its completion: the part then arrives on the work
// thread inside the time-out's own call, and gets a time-out of its own.
TEST(EngineSnapshots, ASinkThatStartsTheNextSnapshotFromTheTimeOutGetsAFullTimeOut) {
    TempFolder folder;
    const std::string page = folder.file("page.png"), nextPage = folder.file("next.png");
    ASSERT_TRUE(writePage(page) && writePage(nextPage));
    SnapshotRig rig;
    std::atomic<bool> restarted{false};
    rig.sink.setOnReport([&](const std::string& text) {
        if (text == completion(-2, "") && !restarted.exchange(true)) {
            rig.callback().onSnapshotPartDone(0, true, false, nextPage);
        }
    });
    rig.documentPart(page);
    rig.advance(kTimeout);
    ASSERT_EQ(rig.completions(), Texts{completion(-2, "")});
    rig.advance(kTimeout - 1);
    EXPECT_EQ(rig.completions().size(), 1u);
    rig.advance(1);
    EXPECT_EQ(rig.completions(), (Texts{completion(-2, ""), completion(-2, "")}));
}

TEST(EngineSnapshots, TeardownWithPartsPendingOrStillQueued) {
    TempFolder folder;
    const std::string board = folder.file("board.png"), page = folder.file("page.png");
    ASSERT_TRUE(writeBoard(board) && writePage(page));
    {
        SCOPED_TRACE("a board part queued by a render thread when the engine goes is still composed");
        SnapshotRig rig;
        rig.documentPart(page);
        std::thread render([&] { rig.callback().onSnapshotPartDone(0, false, false, board); });
        render.join();
        rig.engine.reset();  // tasks queued before the stop run in the loop's last pass
        EXPECT_EQ(rig.completions(), Texts{completion(0, board)});
        expectComposite(board);
    }
    {
        SCOPED_TRACE("a lone part with its time-out running when the engine goes reports nothing");
        SnapshotRig rig;
        ASSERT_TRUE(writePage(page));
        rig.documentPart(page);
        rig.engine.reset();
        EXPECT_TRUE(rig.completions().empty());
        EXPECT_TRUE(holdsPage(page));
    }
}

TEST(EngineSnapshots, TheFolderOfASavedPagePicture) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/data/save/doc1/page_3.png", "/data/save/doc1"},
        {"save/doc1/page_3.png", "save/doc1"},
        {"page_3.png", ""},
        {"/page_3.png", ""},
        {"/data/", "/data"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(saveFolderOf(c.path), c.folder) << c.path;
}

// Writes the pictures of a document's pages as the controller and the host leave them for the
// engine: the saved board pages in save/ and the document pages beside.
struct SavedPages {
    explicit SavedPages(const TempFolder& folder, uint32_t count) {
        std::filesystem::create_directories(folder.file("save"));
        for (uint32_t i = 1; i <= count; ++i) {
            boards.push_back(folder.file("save/page_" + std::to_string(i) + ".png"));
            pages.push_back(folder.file("whiteboard_bg_snapshot_" + std::to_string(i) + ".png"));
            ok = ok && writeBoard(boards.back()) && writePage(pages.back());
        }
        dir = folder.file("save");
    }
    std::vector<std::string> boards, pages;
    std::string dir;
    bool ok = true;
};

Texts saveReportsOf(const std::string& fileId, uint32_t total, int result, const std::string& dir) {
    Texts texts;
    for (uint32_t page = 1; page <= total; ++page) {
        texts.push_back("onSaveWhiteboardFileProgress(" + fileId + "," + std::to_string(page) + "," +
                        std::to_string(total) + ",0)");
    }
    texts.push_back("onSaveWhiteboardFileComplete(" + std::to_string(result) + "," + fileId + "," + dir + ",0)");
    return texts;
}

TEST(EngineSnapshots, ThreeSavedPagesReportProgressThenTheCompletionWithTheirFolder) {
    TempFolder folder;
    SavedPages saved(folder, 3);
    ASSERT_TRUE(saved.ok);
    SnapshotRig rig;
    for (uint32_t i = 0; i < 3; ++i) rig.pageSaved("docP", saved.boards[i], saved.pages[i], i + 1, 3);
    EXPECT_EQ(rig.saveReports(), saveReportsOf("docP", 3, 0, saved.dir));
    for (const auto& report : rig.sink.named("onSaveWhiteboardFile")) EXPECT_EQ(report.thread, kWorkThreadName);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(saved.boards[i]);
        expectComposite(saved.boards[i]);
        EXPECT_FALSE(std::filesystem::exists(saved.pages[i]));
    }
}

// A page that fails its composition fails the save it belongs to; the pages still report their
// progress, and the next save of the document starts with a clean result.
TEST(EngineSnapshots, APageThatCannotBeComposedFailsItsSave) {
    const struct {
        const char* name;
        uint32_t failingPage;
        bool fullDisk;  // else the page's document picture is missing
    } cases[] = {
        {"page 2's document picture cannot be read", 2, false},
        {"page 1's document picture cannot be read", 1, false},
        {"page 3's composite cannot be written (full disk)", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SavedPages saved(folder, 3);
        ASSERT_TRUE(saved.ok);
        if (!c.fullDisk) std::filesystem::remove(saved.pages[c.failingPage - 1]);
        SnapshotRig rig;
        for (uint32_t i = 1; i <= 3; ++i) {
            if (c.fullDisk && i == c.failingPage) {
                zvtest::FileSizeLimit full(16);  // less than any picture file
                rig.pageSaved("docP", saved.boards[i - 1], saved.pages[i - 1], i, 3);
            } else {
                rig.pageSaved("docP", saved.boards[i - 1], saved.pages[i - 1], i, 3);
            }
        }
        EXPECT_EQ(rig.saveReports(), saveReportsOf("docP", 3, -2, saved.dir));
        const std::string failedBoard = saved.boards[c.failingPage - 1];
        EXPECT_TRUE(holdsBoard(failedBoard)) << "the failed page keeps the board picture it had";
        if (c.fullDisk) {
            EXPECT_TRUE(holdsPage(saved.pages[c.failingPage - 1])) << "kept after a failure";
        }

        rig.sink.clear();
        SavedPages again(folder, 3);
        ASSERT_TRUE(again.ok);
        for (uint32_t i = 1; i <= 3; ++i) rig.pageSaved("docP", again.boards[i - 1], again.pages[i - 1], i, 3);
        EXPECT_EQ(rig.saveReports(), saveReportsOf("docP", 3, 0, again.dir)) << "the next save starts afresh";
    }
}

}  // namespace
