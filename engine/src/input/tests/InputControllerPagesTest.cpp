// Pages and steps against a controller that keeps a page count and records the page calls: the
// shared 300 ms turn interval on mock time, refusals, PDF documents, the threads of the change
// and of its follow-up, clearing the history and snapshot requests.
#include "input/tests/InputTestKit.h"
#include "input/tests/LoopThread.h"
#include "input/tests/StrokeTestKit.h"

namespace {

// Three pages, the first current; "pdf-page" for every page of a PDF document.
class PageWbController : public RecordingWbController {
public:
    // Next and previous first overwrite pageNum from the current page. A PDF answers every request
    // with one id and never changes the count or the current page. Adding accepts positions up to
    // the count and, when switching, makes the page after pageNum current: with 3 pages, adding at
    // 3 gives 4 pages with page 4 current. Deleting refuses the last remaining page, clamps the
    // current page to the new count and returns that page's id.
    std::string getPageId(OrvaneWbCtrlType ctrl, uint32_t& pageNum, bool switchTo) override {
        std::lock_guard<std::mutex> lock(pagesMutex_);
        if (ctrl == kOrvaneWbCtrlNextPage) pageNum = current_ + 1;
        if (ctrl == kOrvaneWbCtrlPrevPage) pageNum = current_ - 1;
        note("getPageId", pageNum, std::to_string(ctrl));
        if (fileType == kOrvaneFilePdf) return "pdf-page";
        if (ctrl == kOrvaneWbCtrlAddPage) {
            if (pageNum > pages_) return "";
            ++pages_;
        } else if (ctrl == kOrvaneWbCtrlDelPage) {
            if (pages_ == 1 || pageNum < 1 || pageNum > pages_) return "";
            --pages_;
            current_ = std::min(current_, pages_);
            return "p" + std::to_string(current_);
        } else if (pageNum < 1 || pageNum > pages_) {
            return "";
        }
        if (switchTo) current_ = ctrl == kOrvaneWbCtrlAddPage ? pageNum + 1 : pageNum;
        return "p" + std::to_string(pageNum);
    }
    std::string getCurrentFileId() override { return "doc0"; }
    OrvaneWhiteboardFileType getCurrentFileType() override { return fileType; }
    int scrollToPage(uint32_t page) override {
        note("scrollToPage", page, "");
        return 0;
    }
    int sendFileResourceInfo(const std::string& fileId) override {
        note("sendFileResourceInfo", 0, fileId);
        return 0;
    }
    int nextStep() override {
        note("nextStep", 0, "");
        return 0;
    }
    int prevStep() override {
        note("prevStep", 0, "");
        return 0;
    }
    int snapshot(OrvaneSnapshotMode mode, const std::string& path) override {
        note("snapshot", static_cast<uint32_t>(mode), path);
        return snapshotResult;
    }
    // Encodes undo as 2 and redo as 1, so 0 means neither.
    void onUndoRedoStatus(bool canUndo, bool canRedo) override {
        note("onUndoRedoStatus", (canUndo ? 2u : 0u) + (canRedo ? 1u : 0u), "");
    }
    uint32_t current() {
        std::lock_guard<std::mutex> lock(pagesMutex_);
        return current_;
    }

    std::atomic<OrvaneWhiteboardFileType> fileType{0};
    int snapshotResult = 0;

private:
    // Records one call with a number and a text for the tests to inspect.
    void note(const char* name, uint32_t number, std::string text) {
        ControllerCall call = namedCall(name);
        call.number = number;
        call.text = std::move(text);
        record(call);
    }

    // Guards pages_ and current_, which getPageId changes and current() reads.
    std::mutex pagesMutex_;
    uint32_t pages_ = 3;
    uint32_t current_ = 1;
};

class PagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loop.init());
        ASSERT_EQ(input->initialize(&loop, controller), 0);
        input->setCallback(&callback);
        // Past the turn interval that starts at construction.
        clock->advance(1s);
    }
    // callback is declared last, so it is destroyed before input. Detaching it first leaves input
    // with no pointer to it.
    void TearDown() override { input->setCallback(nullptr); }
    size_t calls(const std::string& name) { return controller->calls(name).size(); }

    evloop::EventLoop loop;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<PageWbController> controller = std::make_shared<PageWbController>();
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
    RecordingInputCallback callback;
};

// Times are counted from the first turn. Next at 0 goes, next at 100 and step at 200 are refused
// with 1, and the step back at 300 goes. The previous page at 599 is refused, 299 ms after that
// step, and at 600 it goes. So refusals do not restart the interval, while an accepted step
// restarts it just as a turn does.
TEST_F(PagesFixture, TurnsAndStepsShareOne300MsInterval) {
    struct Step {
        std::chrono::milliseconds after;
        std::function<int()> call;
        int expected;
        uint32_t page;  // current afterwards
    } steps[] = {
        {0ms, [&] { return input->nextWbPage(); }, 0, 2},
        {100ms, [&] { return input->nextWbPage(); }, 1, 2},
        {100ms, [&] { return input->nextStep(); }, 1, 2},
        {100ms, [&] { return input->prevStep(); }, 0, 2},
        {299ms, [&] { return input->prevWbPage(); }, 1, 2},
        {1ms, [&] { return input->prevWbPage(); }, 0, 1},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        clock->advance(s.after);
        EXPECT_EQ(s.call(), s.expected);
        EXPECT_EQ(controller->current(), s.page);
    }
    // Only the two accepted turns reach the controller's page call and send the document; the one
    // accepted step is the step back.
    EXPECT_EQ(calls("getPageId"), 2u);
    EXPECT_EQ(calls("sendFileResourceInfo"), 2u);
    EXPECT_EQ(calls("nextStep"), 0u);
    EXPECT_EQ(calls("prevStep"), 1u);
}

// Page 3 is the last of three, so the next turn is refused with -2. The previous turn right after
// returns 1, so the refused turn still started the interval.
TEST_F(PagesFixture, ARefusedTurnReturnsMinus2AndStillTakesTheInterval) {
    ASSERT_EQ(input->selectWbPage(3), 0);
    clock->advance(1s);
    EXPECT_EQ(input->nextWbPage(), -2) << "the last page";
    EXPECT_EQ(input->prevWbPage(), 1);
    EXPECT_EQ(controller->current(), 3u);
    EXPECT_EQ(input->selectWbPage(9), -2);
    EXPECT_EQ(input->removeWbPage(7, true), -2);
    EXPECT_EQ(input->addWbPage(8, true), -2);
    EXPECT_EQ(calls("sendFileResourceInfo"), 1u) << "only the page selected first";
}

// Both calls succeed with no time between them, and each asks the controller once and sends the
// document id.
TEST_F(PagesFixture, AddAndRemoveReachTheControllerAndSendTheDocument) {
    ASSERT_EQ(input->addWbPage(3, true), 0);
    ASSERT_EQ(input->removeWbPage(1, false), 0);
    const auto asked = controller->calls("getPageId");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, std::to_string(kOrvaneWbCtrlAddPage));
    EXPECT_EQ(asked[0].number, 3u);
    EXPECT_EQ(asked[1].text, std::to_string(kOrvaneWbCtrlDelPage));
    const auto sent = controller->calls("sendFileResourceInfo");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].text, "doc0");
}

// For a PDF, adding and removing are refused with -7 and selecting scrolls to the page. The next
// turn scrolls to 2 because the controller's current page stays 1, and no document message is
// sent.
TEST_F(PagesFixture, PdfDocumentsScrollTheirViewAndKeepTheirPages) {
    controller->fileType = kOrvaneFilePdf;
    EXPECT_EQ(input->addWbPage(1, true), -7);
    EXPECT_EQ(input->removeWbPage(1, true), -7);
    EXPECT_EQ(input->selectWbPage(3), 0);
    const auto scrolled = controller->calls("scrollToPage");
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_EQ(scrolled[0].number, 3u);
    EXPECT_EQ(input->nextWbPage(), 0);
    ASSERT_EQ(controller->calls("scrollToPage").size(), 2u);
    EXPECT_EQ(controller->calls("scrollToPage")[1].number, 2u) << "the page after the current one";
    EXPECT_EQ(calls("sendFileResourceInfo"), 0u);

    controller->fileType = 5;  // an external document has pages of its own
    EXPECT_EQ(input->addWbPage(1, false), 0);
}

// An uninitialised controller refuses every call with -8, clearHistory and snapshot included.
// After a viewer role change the page and step calls return -121, and none reaches the controller.
TEST_F(PagesFixture, ViewersAndUninitialisedControllersAreRefused) {
    COrvaneWbExternalControllerImpl fresh(clock);
    for (int r : {fresh.addWbPage(1, true), fresh.removeWbPage(1, true), fresh.selectWbPage(1), fresh.nextWbPage(),
                  fresh.prevWbPage(), fresh.nextStep(), fresh.prevStep(), fresh.clearHistory(),
                  fresh.snapshot(kOrvaneSnapshotView, "x")})
        EXPECT_EQ(r, -8);
    controller->observer()->onRoleTypeChange(kOrvaneRoleViewer);
    for (int r : {input->addWbPage(1, true), input->removeWbPage(1, true), input->selectWbPage(1),
                  input->nextWbPage(), input->prevWbPage(), input->nextStep(), input->prevStep()})
        EXPECT_EQ(r, -121);
    EXPECT_EQ(input->clearHistory(), 0) << "no role check";
    EXPECT_EQ(calls("getPageId"), 0u);
}

// Status 0 means neither undo nor redo, and the only note is the dropped selection.
TEST_F(PagesFixture, ClearHistoryReportsNoUndoAndDropsTheSelection) {
    callback.takeNotes();
    ASSERT_EQ(input->clearHistory(), 0);
    const auto status = controller->calls("onUndoRedoStatus");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].number, 0u);
    EXPECT_EQ(callback.takeNotes(), std::vector<std::string>{"unselected"});
}

TEST_F(PagesFixture, SnapshotReturnsTheControllersResult) {
    controller->snapshotResult = -3;
    EXPECT_EQ(input->snapshot(kOrvaneSnapshotView, "/tmp/a.png"), -3);
    const auto asked = controller->calls("snapshot");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "/tmp/a.png");
}

// The page changes on the calling thread; the document message follows on the work thread.
TEST(PagesOnWorkLoop, ThePageChangesOnTheCallerAndItsFollowUpOnTheWorkThread) {
    // The loop runs on its own thread, and sync with an empty task is used to wait for it before
    // the calls and their threads are read.
    LoopThread work;
    auto clock = std::make_shared<ManualClock>();
    auto controller = std::make_shared<PageWbController>();
    auto input = std::make_shared<COrvaneWbExternalControllerImpl>(clock);
    ASSERT_EQ(input->initialize(&work.loop, controller), 0);
    clock->advance(1s);
    ASSERT_EQ(input->nextWbPage(), 0);
    ASSERT_EQ(input->snapshot(kOrvaneSnapshotView, "p"), 0);
    work.loop.sync([] {});
    const auto asked = controller->calls("getPageId");
    const auto sent = controller->calls("sendFileResourceInfo");
    const auto snap = controller->calls("snapshot");
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(snap.size(), 1u);
    EXPECT_EQ(asked[0].thread, std::this_thread::get_id());
    EXPECT_EQ(sent[0].thread, work.id());
    EXPECT_EQ(snap[0].thread, work.id());
    work.stop();
    input->cleanup();
}

// The undo history of the page is forgotten: undo then has nothing to revert.
TEST_F(StrokeFixture, ClearHistoryForgetsTheCurrentPagesUndoSteps) {
    // canRedo starts true, so the check proves the status call clears it. After clearHistory, undo
    // still returns 0 but reverts nothing: the rectangle stays on the page.
    auto shape = stroke(kOvDrawRect, {{10, 10}, {60, 60}});
    bool canUndo = false, canRedo = true;
    input->getUndoRedoStatus(canUndo, canRedo);
    ASSERT_TRUE(canUndo);
    ASSERT_EQ(input->clearHistory(), 0);
    input->getUndoRedoStatus(canUndo, canRedo);
    EXPECT_FALSE(canUndo);
    EXPECT_FALSE(canRedo);
    ASSERT_EQ(input->undo(), 0);
    EXPECT_NE(board->shapeOnPage(shape->getShapeId()), nullptr);
}

}  // namespace
