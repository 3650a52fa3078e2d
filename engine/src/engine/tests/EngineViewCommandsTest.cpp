// The view transform commands and the vision commands of the engine against a noting controller:
// what each forwards, on which thread, with which converted numbers, and the checks before.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/tests/EngineViewTestKit.h"

namespace {

using enginetest::ViewRig;

// Quiet NaN feeds the cases where the engine must refuse a view size, or turn a non-number offset
// into 0 before forwarding a move.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One view command: the name that appears in the engine's error lines and in failure messages, how
// to run it against an engine, and the single controller note it must produce.
struct Command {
    const char* name;
    // Returns the engine's result code unchanged, so each test can compare it with the
    // controller's answer or with a refusal code.
    std::function<int(COrvaneWbEngineImpl&)> run;
    // Written in the controller's own method names, which differ from the engine's for the zoom,
    // move, scale and focus commands.
    const char* forwarded;  // the controller note it gives
};

// The list is rebuilt on every call, and the order matters: the forwarding test matches the notes
// to these entries index by index. The expected notes also show the engine's conversions. For
// example, updateWhiteboardViewWithOffset(2.9, -2.9) reaches moveWhiteboardView as (2, -2), so the
// fractions are truncated toward zero and not rounded.
std::vector<Command> viewCommands() {
    return {
        {"setWhiteboardViewSize",
         [](auto& e) {
             // 640x480 is inside both the pixel budget and the controller's accepted range, so it
             // is forwarded; with no window added, only the controller sees it.
             return e.setWhiteboardViewSize({640, 480});
         },
         "setWhiteboardViewSize(640,480)"},
        {"setWhiteboardViewZoomRatio", [](auto& e) { return e.setWhiteboardViewZoomRatio(1.5f); },
         "setWhiteboardZoomScale(1.5)"},
        {"setWhiteboardViewZoomRatioWithTranslate",
         [](auto& e) { return e.setWhiteboardViewZoomRatioWithTranslate(2, 3, 4); },
         "setWhiteboardZoomScaleWithCenterTranslate(2,3,4)"},
        {"updateWhiteboardViewWithOffset", [](auto& e) { return e.updateWhiteboardViewWithOffset(2.9f, -2.9f); },
         "moveWhiteboardView(2,-2)"},
        {"updateWhiteboardViewWithScale",
         [](auto& e) {
             return e.updateWhiteboardViewWithScale(1.25f, {10, 20});
         },
         "scaleWhiteboardView(1.25,10,20)"},
        {"focusOnWhiteboardViewPoint",
         [](auto& e) {
             return e.focusOnWhiteboardViewPoint({30, 40});
         },
         "focusWhiteboardView(30,40)"},
        {"resetWhiteboardToInitPos", [](auto& e) { return e.resetWhiteboardToInitPos(); },
         "resetWhiteboardToInitPos()"},
        {"setWhiteboardMinScale", [](auto& e) { return e.setWhiteboardMinScale(0.2f); }, "setWhiteboardMinScale(0.2)"},
        {"setWhiteboardMaxScale", [](auto& e) { return e.setWhiteboardMaxScale(4); }, "setWhiteboardMaxScale(4)"},
        {"setViewBaseScale", [](auto& e) { return e.setViewBaseScale(1.1f); }, "setViewBaseScale(1.1)"},
        {"setViewBaseScaleWithTranslate", [](auto& e) { return e.setViewBaseScaleWithTranslate(1.1f, 5, 6); },
         "setViewBaseScaleWithTranslate(1.1,5,6)"},
        {"setViewBaseMinScale", [](auto& e) { return e.setViewBaseMinScale(0.5f); }, "setViewBaseMinScale(0.5)"},
        {"setViewBaseMaxScale", [](auto& e) { return e.setViewBaseMaxScale(3); }, "setViewBaseMaxScale(3)"},
        {"getWhiteboardViewInfo",
         [](auto& e) {
             // The getters get uninitialised outputs here; this list checks only the return code
             // and the note, and the written values are checked in their own test.
             OvPoint p;
             OvSize s;
             float k;
             return e.getWhiteboardViewInfo(p, s, k);
         },
         "getWhiteboardViewInfo()"},
        {"getWhiteboardScaleRange",
         [](auto& e) {
             float a, b;
             return e.getWhiteboardScaleRange(a, b);
         },
         "getWhiteboardScaleRange()"},
        {"getWhiteboardInitPos",
         [](auto& e) {
             OvPoint p;
             float k;
             return e.getWhiteboardInitPos(p, k);
         },
         "getWhiteboardInitPos()"},
        {"getViewBaseScaleRange",
         [](auto& e) {
             float a, b;
             return e.getViewBaseScaleRange(a, b);
         },
         "getViewBaseScaleRange()"},
    };
}

// For each answer (0, -4 and 1), every command returns the controller's answer as it is, whether
// negative or positive, forwards exactly one note, and forwards it on the calling thread rather
// than queueing it for the work thread.
TEST(EngineViewCommands, EachForwardsOnTheCallersThreadAndPassesTheAnswerBack) {
    for (int answer : {0, -4, 1}) {
        ViewRig rig;
        rig.controller->answer = answer;
        // Drops the notes made while the engine initialised, so that note i lines up with command
        // i.
        rig.controller->clearNotes();
        for (const Command& command : viewCommands()) EXPECT_EQ(command.run(*rig.engine), answer) << command.name;
        const auto noted = rig.controller->notesWithThreads();
        // ASSERT rather than EXPECT: a count mismatch must stop the test before the loop indexes
        // past the shorter list.
        ASSERT_EQ(noted.size(), viewCommands().size());
        for (size_t i = 0; i < noted.size(); ++i) {
            EXPECT_EQ(noted[i].text, viewCommands()[i].forwarded);
            EXPECT_EQ(noted[i].thread, currentThreadName()) << noted[i].text;
        }
    }
}

TEST(EngineViewCommands, WithoutAControllerEachRefusesAndTouchesNothing) {
    // The engine is never initialised, so it has no controller. Every command must return -5 and
    // log exactly one error line of the form "COrvaneWbEngineImpl::<name> controller invalid".
    COrvaneWbEngineImpl engine(1'000'000);  // never initialised
    // Collects the engine's log lines at error level for as long as it lives.
    EngineLogLines log(LS_ERROR);
    for (const Command& command : viewCommands()) {
        EXPECT_EQ(command.run(engine), -5) << command.name;
        EXPECT_EQ(log.containing(std::string("COrvaneWbEngineImpl::") + command.name + " controller invalid").size(),
                  1u)
            << command.name;
    }
    // Every output starts at 9, so any write by a refused getter would show.
    OvPoint position{9, 9};
    OvSize size{9, 9};
    float scale = 9, min = 9, max = 9;
    EXPECT_EQ(engine.getWhiteboardViewInfo(position, size, scale), -5);
    EXPECT_EQ(engine.getWhiteboardScaleRange(min, max), -5);
    EXPECT_EQ(position.x, 9);
    EXPECT_EQ(size.width, 9);
    EXPECT_EQ(scale, 9);
    EXPECT_EQ(min, 9);
    EXPECT_EQ(max, 9);
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type for auto* to deduce. The vision commands also refuse with -5;
    // their log lines are not checked.
    for (auto* run : {+[](COrvaneWbEngineImpl& e) { return e.startVisionShare(); },
                      +[](COrvaneWbEngineImpl& e) { return e.stopVisionShare(); },
                      +[](COrvaneWbEngineImpl& e) { return e.startVisionFollow(); },
                      +[](COrvaneWbEngineImpl& e) { return e.stopVisionFollow(); },
                      +[](COrvaneWbEngineImpl& e) { return e.syncVision(); }})
        EXPECT_EQ(run(engine), -5);
}

// The controller reports the scale as a pair, while the engine's getters hand back one float. The
// engine passes on the first member (1.5 and 0.75). When the controller leaves the pair unwritten,
// the caller's 9 becomes 0, so the engine writes its own zero rather than leaving the output
// alone.
TEST(EngineViewCommands, TheGettersWriteTheFirstScaleOrZeroWhenTheControllerLeavesIt) {
    for (bool writes : {true, false}) {
        ViewRig rig;
        rig.controller->writesScale = writes;
        OvPoint offset, position;
        OvSize size;
        float scale = 9, initScale = 9;
        ASSERT_EQ(rig.engine->getWhiteboardViewInfo(offset, size, scale), 0);
        ASSERT_EQ(rig.engine->getWhiteboardInitPos(position, initScale), 0);
        EXPECT_EQ(scale, writes ? 1.5f : 0.0f);
        EXPECT_EQ(initScale, writes ? 0.75f : 0.0f);
        // The offset, size and position come from the controller's fixed answers, and they come
        // through whether or not the scale is written.
        EXPECT_EQ(offset.y, 4);
        EXPECT_EQ(size.width, 640);
        EXPECT_EQ(position.x, 7);
        float min = 0, max = 0;
        ASSERT_EQ(rig.engine->getViewBaseScaleRange(min, max), 0);
        EXPECT_EQ(max, 2.0f);
    }
}

// The render receives whole pixels, truncated (640.9 becomes 640, 2.5 becomes 2), while the
// controller receives the host's floats unchanged. Offsets are truncated toward zero (-0.9 becomes
// 0), NaN becomes 0, and 3e9 and -3e9 saturate to the int limits.
TEST(EngineViewCommands, TheRenderGetsClampedPixelsAndTheControllerTheHostsNumbers) {
    struct Case {
        OvSize size;
        const char* render;
        const char* controller;
    };
    // 2.5x65536 sits at the edge: the width is above 1, the height is at the 65,536 limit, and
    // 163,840 pixels is well inside the budget.
    const std::vector<Case> cases = {
        {{640.9f, 480.2f}, "setRenderSize(640,480)", "setWhiteboardViewSize(640.9,480.2)"},
        {{2.5f, 65536}, "setRenderSize(2,65536)", "setWhiteboardViewSize(2.5,65536)"},
    };
    ViewRig rig;
    // Without a window there is no render, and only the controller would hear of the size.
    rig.addWindow("xc-1");
    for (const Case& c : cases) {
        rig.renders->log.clear();
        rig.controller->clearNotes();
        EXPECT_EQ(rig.engine->setWhiteboardViewSize(c.size), 0);
        EXPECT_EQ(rig.renders->log.calls(), std::vector<std::string>{c.render});
        EXPECT_EQ(rig.controller->notes(), std::vector<std::string>{c.controller});
    }
    const std::vector<std::pair<OvPoint, const char*>> offsets = {
        {{2.9f, -2.9f}, "moveWhiteboardView(2,-2)"},
        {{kNaN, -0.9f}, "moveWhiteboardView(0,0)"},
        {{3e9f, -3e9f}, "moveWhiteboardView(2147483647,-2147483648)"}};
    for (const auto& [offset, forwarded] : offsets) {
        rig.controller->clearNotes();
        EXPECT_EQ(rig.engine->updateWhiteboardViewWithOffset(offset.x, offset.y), 0);
        EXPECT_EQ(rig.controller->notes(), std::vector<std::string>{forwarded});
    }
}

// A view size far above any window's would make layers of hundreds of megabytes: sizes over the
// pixel budget (a 4K screen's pixels) are refused before the render or the controller sees them, and
// so are sizes the controller refuses (a side not above 1 or over 65,536 pixels, not a number): the
// render is told only a size the controller takes.
TEST(EngineViewCommands, AViewSizeOverThePixelBudgetIsRefused) {
    struct Case {
        OvSize size;
        int result;
    };
    // The budget is 3840*2160 = 8,294,400 pixels and is inclusive: 3840x2160 and 2160x3840 pass,
    // while 2160x3841 (8,296,560) is refused. 100000x50 is only 5,000,000 pixels but is refused
    // for its width over 65,536. 1x480 is refused because a side must be above 1, while 1.5x2
    // passes.
    const Case cases[] = {
        {{4096, 4096}, -4}, {{2160, 3841}, -4}, {{1e20f, 2}, -4}, {{3840, 2160}, 0}, {{2160, 3840}, 0},
        {{100000, 50}, -4}, {{50, 65537}, -4},  {{1, 480}, -4},   {{-640, 480}, -4}, {{kNaN, 480}, -4},
        {{640, kNaN}, -4},  {{1.5f, 2}, 0},     {{65536, 2}, 0},
    };
    ViewRig rig;
    rig.addWindow("xc-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        // A fresh log capture for each case, so each count covers one call only: one error line on
        // refusal, none on success.
        EngineLogLines errors(LS_ERROR);
        rig.renders->log.clear();
        rig.controller->clearNotes();
        EXPECT_EQ(rig.engine->setWhiteboardViewSize(c.size), c.result);
        const bool refused = c.result != 0;
        // A refusal must leave both the render and the controller untouched.
        EXPECT_EQ(rig.renders->log.calls().empty(), refused);
        EXPECT_EQ(rig.controller->notes().empty(), refused);
        EXPECT_EQ(errors.containing("COrvaneWbEngineImpl::setWhiteboardViewSize").size(), refused ? 1u : 0u);
    }
}

// As a viewer, startVisionShare and syncVision are refused on the calling thread with -121, each
// with its own log line. The other three return 0 at once and forward later on the work thread, so
// drain must run before the notes are read.
TEST(EngineViewCommands, VisionCommandsCheckOnTheCallerAndForwardOnTheWorkThread) {
    ViewRig rig;
    EngineLogLines log(LS_ERROR);
    rig.controller->role = kOrvaneRoleViewer;
    rig.controller->clearNotes();
    EXPECT_EQ(rig.engine->startVisionShare(), -121);
    EXPECT_EQ(rig.engine->syncVision(), -121);
    EXPECT_EQ(rig.engine->stopVisionShare(), 0);
    EXPECT_EQ(rig.engine->startVisionFollow(), 0);
    EXPECT_EQ(rig.engine->stopVisionFollow(), 0);
    rig.drain();
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::startVisionShare view only").size(), 1u);
    EXPECT_EQ(log.containing("COrvaneWbEngineImpl::syncVision not admin").size(), 1u);
    const auto noted = rig.controller->notesWithThreads();
    std::vector<std::string> texts;
    for (const auto& n : noted) {
        texts.push_back(n.text);
        // The noted thread name is the work thread's name cut to its first 15 characters, the
        // length the platform keeps for thread names.
        EXPECT_EQ(n.thread, std::string("OrvaneWbEngine Work Thread").substr(0, 15)) << n.text;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"stopVisionShare()", "startVisionFollow()", "stopVisionFollow()"}));
}

// An administrator who has not joined is refused with -6, and no log line names syncVision. After
// the join, syncVision forwards sendVisionResourceInfo(1) (true printed as 1), and
// startVisionShare is allowed.
TEST(EngineViewCommands, SyncVisionNeedsTheAdministratorAndTheJoin) {
    ViewRig rig;
    EngineLogLines log(LS_ERROR);
    rig.controller->role = kOrvaneRoleAdmin;
    rig.controller->clearNotes();
    EXPECT_EQ(rig.engine->syncVision(), -6);
    EXPECT_TRUE(log.containing("syncVision").empty()) << "refused without a log line";
    // The join is handled on the work thread, so drain makes sure it has taken effect before
    // syncVision checks it.
    ASSERT_EQ(rig.engine->onWhiteboardJoined("ch1", "n1"), 0);
    rig.drain();
    // Drops the notes the join itself made, leaving only the two commands' notes.
    rig.controller->clearNotes();
    EXPECT_EQ(rig.engine->syncVision(), 0);
    EXPECT_EQ(rig.engine->startVisionShare(), 0);
    rig.drain();
    EXPECT_EQ(rig.controller->notes(), (std::vector<std::string>{"sendVisionResourceInfo(1)", "startVisionShare()"}));
}

// Called from a task already on the work loop, a vision command forwards at once. Had it queued
// behind the running task, seenInside would still be empty when read.
TEST(EngineViewCommands, OnTheWorkThreadAVisionCommandForwardsAtOnce) {
    ViewRig rig;
    rig.controller->clearNotes();
    std::vector<std::string> seenInside;
    // sync runs the lambda on the work thread and blocks until it is done; 0 means it ran.
    ASSERT_EQ(rig.engine->loop().sync([&] {
        EXPECT_EQ(rig.engine->startVisionFollow(), 0);
        seenInside = rig.controller->notes();
    }),
              0);
    EXPECT_EQ(seenInside, std::vector<std::string>{"startVisionFollow()"});
}

}  // namespace
