// The engine's document commands against its real controller, with pictures and PDF files from the
// local test server: which outcomes reach the sink, the checks before the work (controller, viewer,
// "doc0", a PDF without a URL, an id the file manager refuses), the hand-off to the work thread, the
// PDF's first URL used twice, an external document's pages, and the URL-list tests.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <mutex>

#include "TestServer.h"
#include "engine/tests/EngineParticipant.h"

namespace {

using enginetest::EngineParticipant;
using httpc::testing::TestServer;

// Each call adds a fresh uniqueKey to the query, so every picture is a distinct URL on the test
// server.
std::string pictureUrl() {
    return TestServer::shared().http("/png?w=8&h=8&id=" + httpc::testing::uniqueKey("docs"));
}

// Builds a picture document, type 0, whose urls and urls2 hold the same list.
OrvaneWhiteboardFile pictures(std::vector<std::string> urls) {
    OrvaneWhiteboardFile file;
    file.type = 0;
    // urls2 is filled first because urls then takes the list by move.
    file.urls2 = urls;
    file.urls = std::move(urls);
    return file;
}

// The document reports the sink got, in order.
std::vector<std::string> documentReports(EngineParticipant& p) {
    std::vector<std::string> out;
    for (const auto& text : p.sink().texts()) {
        for (const char* name : {"onSetWhiteboardFileComplete(", "onAddWhiteboardFileComplete(",
                                 "onRemoveWhiteboardFileComplete(", "onSwitchWhiteboardFileComplete(",
                                 "onSaveWhiteboardFileComplete("}) {
            // rfind at position 0 keeps only reports that begin with one of the names, in the
            // order the sink got them.
            if (text.rfind(name, 0) == 0) out.push_back(text);
        }
    }
    return out;
}

// The option takes one byte: 1 moves commands to the work thread, 0 runs them on the caller's
// thread.
void setWorkerThread(EngineParticipant& p, bool on) {
    uint8_t byte = on ? 1 : 0;
    ASSERT_EQ(p.engine().setOption(kOptionWorkerThread, &byte, 1), 0);
}

void makeViewer(EngineParticipant& p) {
    // The role option takes a 4-byte value.
    int32_t role = kOrvaneRoleViewer;
    ASSERT_EQ(p.engine().setOption(kOptionUserRole, &role, 4), 0);
}

// One command checked on its own: an optional setup, the call, its return value and the exact
// document reports that follow it.
struct ReportCase {
    const char* name;
    std::function<void(COrvaneWbEngineImpl&)> prepare;  // may be empty
    std::function<int(COrvaneWbEngineImpl&)> call;
    int result;
    std::vector<std::string> reports;
};

// With the worker thread off every command runs on the test thread, so its result is the work's.
TEST(EngineDocuments, OnlyTheOutcomesTheReportRuleNamesReachTheSink) {
    // One URL serves every case; each case builds its own participant, so reusing it carries no
    // state from case to case.
    const std::string picture = pictureUrl();
    const auto addD1 = [picture](COrvaneWbEngineImpl& e) { ASSERT_EQ(e.addWhiteboardFile("d1", "D1", pictures({picture})), 0); };
    // Rule shown by these cases: set, add, remove and switch report their outcome. For unknown ids
    // only switch and save report. Copy, update and a successful save report nothing. Save's last
    // field is 1 for the thumbnail and fit-board-small modes and 0 for the other two.
    const std::vector<ReportCase> cases = {
        {"set", {}, [&](COrvaneWbEngineImpl& e) { return e.setWhiteboardFile({picture}); }, 0,
         {"onSetWhiteboardFileComplete(0,doc0)"}},
        {"set on another document", [](COrvaneWbEngineImpl& e) {
             // Switching to d2 first shows that set reports the current document's id, not doc0.
             ASSERT_EQ(e.addWhiteboardFile("d2", "D2", pictures({pictureUrl()})), 0);
             ASSERT_EQ(e.switchWhiteboardFile("d2"), 0);
         },
         [&](COrvaneWbEngineImpl& e) { return e.setWhiteboardFile({picture, picture}); }, 0,
         {"onSetWhiteboardFileComplete(0,d2)"}},
        {"add", {}, [&](COrvaneWbEngineImpl& e) { return e.addWhiteboardFile("d1", "D1", pictures({picture})); }, 0,
         {"onAddWhiteboardFileComplete(0,d1)"}},
        {"add refused id", {},
         [&](COrvaneWbEngineImpl& e) { return e.addWhiteboardFile("../d1", "D1", pictures({picture})); }, -4, {}},
        {"remove", addD1, [](COrvaneWbEngineImpl& e) { return e.removeWhiteboardFile("d1"); }, 0,
         {"onRemoveWhiteboardFileComplete(0,d1)"}},
        {"remove unknown", {}, [](COrvaneWbEngineImpl& e) { return e.removeWhiteboardFile("nope"); }, -5, {}},
        // A successful switch is reported once, by the controller's switch notification.
        {"switch", addD1, [](COrvaneWbEngineImpl& e) { return e.switchWhiteboardFile("d1"); }, 0,
         {"onSwitchWhiteboardFileComplete(0,d1)"}},
        {"switch unknown", {}, [](COrvaneWbEngineImpl& e) { return e.switchWhiteboardFile("nope"); }, -5,
         {"onSwitchWhiteboardFileComplete(-5,nope)"}},
        {"save", {}, [](COrvaneWbEngineImpl& e) { return e.saveWhiteboardFile("doc0", "/tmp/out", kOrvaneSnapshotContent); },
         0, {}},
        {"save unknown, mode 1", {},
         [](COrvaneWbEngineImpl& e) { return e.saveWhiteboardFile("nope", "/tmp/out", kOrvaneSnapshotContent); }, -5,
         {"onSaveWhiteboardFileComplete(-5,nope,/tmp/out,0)"}},
        {"save unknown, mode 2", {},
         [](COrvaneWbEngineImpl& e) { return e.saveWhiteboardFile("nope", "/tmp/out", kOrvaneSnapshotThumbnail); }, -5,
         {"onSaveWhiteboardFileComplete(-5,nope,/tmp/out,1)"}},
        {"save unknown, mode 3", {},
         [](COrvaneWbEngineImpl& e) { return e.saveWhiteboardFile("nope", "/tmp/out", kOrvaneSnapshotFitBoard); }, -5,
         {"onSaveWhiteboardFileComplete(-5,nope,/tmp/out,0)"}},
        {"save unknown, mode 4", {},
         [](COrvaneWbEngineImpl& e) { return e.saveWhiteboardFile("nope", "/tmp/out", kOrvaneSnapshotFitBoardSmall); },
         -5, {"onSaveWhiteboardFileComplete(-5,nope,/tmp/out,1)"}},
        {"copy", addD1, [](COrvaneWbEngineImpl& e) { return e.copyWhiteboardFilePage("doc0", 1, "d1", 1, false); }, 0,
         {}},
        {"copy unknown", {}, [](COrvaneWbEngineImpl& e) { return e.copyWhiteboardFilePage("nope", 1, "doc0", 1, false); },
         -5, {}},
        {"update", addD1, [&](COrvaneWbEngineImpl& e) { return e.updateWhiteboardFile("d1", pictures({picture})); }, -2,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new participant per case keeps documents added in one case out of the next.
        EngineParticipant p("n1");
        // The worker thread is off, so the returned value is the command's own result and not the
        // hand-off's 0.
        setWorkerThread(p, false);
        if (c.prepare) c.prepare(p.engine());
        // Clearing after the setup keeps reports such as d1's add out of the comparison.
        p.sink().clear();
        EXPECT_EQ(c.call(p.engine()), c.result);
        EXPECT_EQ(documentReports(p), c.reports);
    }
}

TEST(EngineDocuments, HandedOffCommandsAnswerZeroAndReportOnTheWorkThread) {
    EngineParticipant p("n1");
    std::string workThread;
    // Records the work thread's name so that each report's thread can be checked against it.
    ASSERT_EQ(p.engine().loop().sync([&] { workThread = currentThreadName(); }), 0);
    // With the default hand-off even a refused id answers 0; the refusal shows only as a missing
    // report.
    EXPECT_EQ(p.engine().addWhiteboardFile("../bad", "Bad", pictures({pictureUrl()})), 0) << "refused on the work thread";
    EXPECT_EQ(p.engine().addWhiteboardFile("d1", "D1", pictures({pictureUrl()})), 0);
    EXPECT_EQ(p.engine().switchWhiteboardFile("nope"), 0);
    // Update answers 0 here, although it returns -2 when it runs on the work thread below.
    EXPECT_EQ(p.engine().updateWhiteboardFile("d1", pictures({})), 0);
    ASSERT_EQ(p.drain(), 0);
    EXPECT_EQ(documentReports(p),
              (std::vector<std::string>{"onAddWhiteboardFileComplete(0,d1)", "onSwitchWhiteboardFileComplete(-5,nope)"}));
    // named("on") yields every report; only the document completions are checked for their thread.
    for (const auto& report : p.sink().named("on")) {
        if (report.text.find("WhiteboardFileComplete") != std::string::npos) {
            EXPECT_EQ(report.thread, workThread);
        }
    }
    // The two documents are doc0 and d1; the refused "../bad" added nothing.
    EXPECT_EQ(p.engine().getWhiteboardFileCount(), 2u);
    int onWorkThread = 0;
    // Inside loop().sync the call already runs on the work thread, so nothing is handed off and
    // update's own -2 comes back.
    ASSERT_EQ(p.engine().loop().sync([&] { onWorkThread = p.engine().updateWhiteboardFile("d1", pictures({})); }), 0);
    EXPECT_EQ(onWorkThread, -2);
}

TEST(EngineDocuments, AnEmptyListIsRefusedWithoutALogLine) {
    EngineLogLines log;
    EngineParticipant p("n1");
    // An empty list is refused with -5 and writes no log line.
    EXPECT_EQ(p.engine().setWhiteboardFile({}), -5);
    EXPECT_TRUE(log.containing("setWhiteboardFile").empty());
    // Built without a controller factory, so this engine has no controller; even a non-empty list
    // is refused silently.
    COrvaneWbEngineImpl bare(1'000'000);  // no controller
    EXPECT_EQ(bare.setWhiteboardFile({pictureUrl()}), -5);
    EXPECT_TRUE(log.containing("setWhiteboardFile").empty());
    EXPECT_TRUE(documentReports(p).empty());
}

TEST(EngineDocuments, WithoutAControllerEveryCommandIsRefused) {
    EngineLogLines log;
    COrvaneWbEngineImpl engine(1'000'000);
    RecordingEngineSink sink;
    EXPECT_EQ(engine.addWhiteboardFile("d1", "D1", pictures({pictureUrl()})), -5);
    EXPECT_EQ(engine.removeWhiteboardFile("d1"), -5);
    EXPECT_EQ(engine.updateWhiteboardFile("d1", {}), -5);
    EXPECT_EQ(engine.switchWhiteboardFile("d1"), -5);
    EXPECT_EQ(engine.saveWhiteboardFile("d1", "/tmp", kOrvaneSnapshotContent), -5);
    EXPECT_EQ(engine.copyWhiteboardFilePage("doc0", 1, "d1", 1, false), -5);
    // Each refused command writes its own "controller invalid" line exactly once.
    for (const char* op : {"addWhiteboardFile", "removeWhiteboardFile", "updateWhiteboardFile", "switchWhiteboardFile",
                           "saveWhiteboardFile", "copyWhiteboardFilePage"}) {
        EXPECT_EQ(log.containing(std::string("COrvaneWbEngineImpl::") + op + " controller invalid").size(), 1u) << op;
    }
    // The queries return zero and an empty info rather than an error.
    EXPECT_EQ(engine.getWhiteboardFileCount(), 0u);
    const OrvaneWhiteboardFileInfo info = engine.getWhiteboardFileInfo("doc0");
    EXPECT_TRUE(info.fileId.empty() && info.name.empty() && info.url.empty() && info.creatorId.empty());
    EXPECT_EQ(info.pages, 0u);
    EXPECT_EQ(info.type, 0u);
}

TEST(EngineDocuments, AViewerMayOnlySaveAndCopy) {
    EngineLogLines log;
    EngineParticipant p("n1");
    setWorkerThread(p, false);
    ASSERT_EQ(p.engine().addWhiteboardFile("d1", "D1", pictures({pictureUrl()})), 0);
    // The role changes after d1 is added, so the viewer faces a document that already exists.
    makeViewer(p);
    p.sink().clear();
    // The five commands that change the document list or its contents return -121 and log "view
    // only".
    EXPECT_EQ(p.engine().setWhiteboardFile({pictureUrl()}), -121);
    EXPECT_EQ(p.engine().addWhiteboardFile("d2", "D2", pictures({pictureUrl()})), -121);
    EXPECT_EQ(p.engine().removeWhiteboardFile("d1"), -121);
    EXPECT_EQ(p.engine().updateWhiteboardFile("d1", {}), -121);
    EXPECT_EQ(p.engine().switchWhiteboardFile("d1"), -121);
    for (const char* op : {"setWhiteboardFile", "addWhiteboardFile", "removeWhiteboardFile", "updateWhiteboardFile",
                           "switchWhiteboardFile"}) {
        EXPECT_EQ(log.containing(std::string("COrvaneWbEngineImpl::") + op + " view only").size(), 1u) << op;
    }
    // Copy and save pass the viewer check. Copy succeeds. Save reaches the controller, fails on
    // the unknown id and reports it.
    EXPECT_EQ(p.engine().copyWhiteboardFilePage("doc0", 1, "d1", 1, false), 0);
    EXPECT_EQ(p.engine().saveWhiteboardFile("nope", "/tmp/out", kOrvaneSnapshotContent), -5) << "not refused";
    // Nothing changed: doc0 and d1 remain, and doc0 is still current.
    EXPECT_EQ(p.engine().getWhiteboardFileCount(), 2u);
    EXPECT_EQ(p.engine().getCurrentWhiteboardFileId(), "doc0");
    EXPECT_EQ(documentReports(p), (std::vector<std::string>{"onSaveWhiteboardFileComplete(-5,nope,/tmp/out,0)"}));
}

TEST(EngineDocuments, TheDefaultDocumentIsNeverRemovedAndOnlyItsExactIdIsRefusedHere) {
    EngineLogLines log;
    EngineParticipant p("n1");
    setWorkerThread(p, false);
    // Only the exact id "doc0" is refused by the engine itself, with -2 and its own log line.
    EXPECT_EQ(p.engine().removeWhiteboardFile("doc0"), -2);
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::removeWhiteboardFile cannot remove default whiteboard").size(), 1u);
    EXPECT_EQ(p.engine().getWhiteboardFileCount(), 1u);
    // Other spellings go on to the controller, which knows no such document.
    for (const std::string& id : std::vector<std::string>{"doc0 ", "Doc0", std::string("doc0\0", 5), "doc"}) {
        EXPECT_EQ(p.engine().removeWhiteboardFile(id), -5) << id;
    }
    // Still one line: none of the variants reached the engine's default-document check.
    EXPECT_EQ(log.containing("cannot remove default whiteboard").size(), 1u);
    EXPECT_TRUE(documentReports(p).empty());
}

TEST(EngineDocuments, AnExternalDocumentGetsItsPageCountAndNoUrl) {
    EngineParticipant p("n1");
    setWorkerThread(p, false);
    OrvaneWhiteboardFile external;
    // Type 5 is an external document; its URL and aux0 point at nothing the test serves, so the
    // test passes only if they are never read.
    external.type = 5;
    external.pageCount = 3;
    external.width = 800;
    external.height = 600;
    external.urls = {"http://127.0.0.1:1/never-read.png"};
    external.aux0 = "never-read";
    ASSERT_EQ(p.engine().addWhiteboardFile("ext", "Slides", external), 0);
    const OrvaneWhiteboardFileInfo info = p.engine().getWhiteboardFileInfo("ext");
    EXPECT_EQ(info.fileId, "ext");
    EXPECT_EQ(info.name, "Slides");
    EXPECT_EQ(info.type, 5u);
    // The page count sits in the upper 32 bits of pages.
    EXPECT_EQ(info.pages >> 32, 3u) << "page count";
    EXPECT_EQ(info.url, "");
    EXPECT_EQ(p.engine().getWhiteboardFileCount(), 2u);
    EXPECT_EQ(p.engine().getWhiteboardFileId(1), "ext");
    ASSERT_EQ(p.engine().switchWhiteboardFile("ext"), 0);
    uint32_t total = 0;
    // After the switch, the total-page option reads the external document's page count.
    ASSERT_EQ(p.engine().getOption(kOptionTotalPageNum, &total, 4), 0);
    EXPECT_EQ(total, 3u);
}

TEST(EngineDocuments, APdfWithoutAUrlIsRefusedBeforeTheHandOff) {
    EngineLogLines log;
    EngineParticipant p("n1");
    OrvaneWhiteboardFile pdf;
    // Type 3 is a PDF; with no URL it is refused with -4 before the hand-off, so the drain finds
    // no work and only doc0 remains.
    pdf.type = 3;
    EXPECT_EQ(p.engine().addWhiteboardFile("deck", "Deck", pdf), -4);
    ASSERT_EQ(p.drain(), 0);
    EXPECT_EQ(p.engine().getWhiteboardFileCount(), 1u);
    EXPECT_TRUE(documentReports(p).empty());
    // The refusal writes one log line naming the command.
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::addWhiteboardFile").size(), 1u);
}

// A PDF document is downloaded from its first URL, which is also its URL; the second is never read.
TEST(EngineDocuments, APdfUsesItsFirstUrlTwice) {
    std::promise<void> downloaded;
    std::once_flag once;
    EngineLogLines log;
    // The promise is set on the first download line for deck; call_once ignores any later matching
    // lines.
    log.onLine = [&](const std::string& line) {
        if (line.find("onBgFileDownloaded_i deck") != std::string::npos)
            std::call_once(once, [&] { downloaded.set_value(); });
    };
    EngineParticipant p("n1");
    const std::string first = httpc::testing::uniqueKey("pdf-first");
    const std::string second = httpc::testing::uniqueKey("pdf-second");
    OrvaneWhiteboardFile pdf;
    pdf.type = 3;
    // Two distinct ids let the server's hit counts show which URL was fetched.
    pdf.urls = {TestServer::shared().http("/big?size=200&id=" + first),
                TestServer::shared().http("/big?size=200&id=" + second)};
    ASSERT_EQ(p.engine().addWhiteboardFile("deck", "Deck", pdf), 0);
    ASSERT_EQ(downloaded.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The stored URL is the first one; the server saw one fetch of it and none of the second.
    EXPECT_EQ(p.engine().getWhiteboardFileInfo("deck").url, pdf.urls[0]);
    EXPECT_EQ(TestServer::shared().hits(first), 1);
    EXPECT_EQ(TestServer::shared().hits(second), 0);
    EXPECT_EQ(documentReports(p), (std::vector<std::string>{"onAddWhiteboardFileComplete(0,deck)"}));
}

TEST(EngineDocuments, UrlListsNameAPdfOrAnHtmlPageByTheirFirstOfAtMostTwoEntries) {
    struct Case {
        std::vector<std::string> urls;
        bool pdf, html;
    };
    // A list names a PDF or an HTML page only when it has one or two entries and the first one
    // ends in the extension; the uppercase ".PDF" case shows that the PDF check is case-sensitive.
    const std::vector<Case> cases = {
        {{"http://h/a.pdf"}, true, false},
        {{"http://h/a.pdf", "http://h/b.png"}, true, false},
        {{"http://h/a.png", "http://h/b.pdf"}, false, false},
        {{"http://h/a.pdf", "http://h/b.pdf", "http://h/c.pdf"}, false, false},
        {{}, false, false},
        {{"http://h/page.html"}, false, true},
        {{"http://h/page.html", "x"}, false, true},
        {{"http://h/page.html", "x", "y"}, false, false},
        {{"http://h/a.PDF"}, false, false},
    };
    for (const auto& c : cases) {
        // Labels each failure with the first URL and the length of the list.
        const std::string shown = c.urls.empty() ? "(empty)" : c.urls.front() + " of " + std::to_string(c.urls.size());
        EXPECT_EQ(COrvaneWbEngineImpl::isPdfFile(c.urls), c.pdf) << shown;
        EXPECT_EQ(COrvaneWbEngineImpl::isHtmlFile(c.urls), c.html) << shown;
    }
}

}  // namespace
