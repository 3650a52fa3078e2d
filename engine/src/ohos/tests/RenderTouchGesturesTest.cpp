// Touch scripts through the host's touch entry point: one finger is pointer input for the tool,
// two fingers pan and pinch the view; and touch events that no finger makes.
#include <limits>

#include "ohos/tests/TouchTestKit.h"

namespace touchtest {
namespace {

using Calls = std::vector<std::string>;
using Events = std::vector<OH_NativeXComponent_TouchEvent>;

// One touch script: the tool it runs under, the events fired in order, the calls they must log,
// and the gesture flags expected after the last event (none by default).
struct Script {
    const char* name;
    int32_t tool;
    Events events;
    Calls want;
    uint32_t flagsAfter = 0;
};

class RenderTouchGestures : public TouchFixture {
protected:
    // Each script starts from the same place: the tool is set, the calls the events bring are
    // compared with `want`, and the gesture flags are checked before the empty event resets them.
    // The final `log.take()` then drops whatever that reset logged, so the next script's calls
    // start from an empty log.
    void run(const Script& s) {
        setTool(s.tool);
        EXPECT_EQ(fireAll(s.events), s.want) << s.name;
        EXPECT_EQ(render->gestureFlags(), s.flagsAfter) << s.name;
        fire({});  // ends any gesture before the next script
        log.take();
    }
};

// Positions that no finger can report; the bad-input scripts expect every event carrying one to be
// dropped whole.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST_F(RenderTouchGestures, Scripts) {
    // Worked numbers for the pinch: fingers 200 px apart, and 209 px is a change of 9, so nothing
    // happens. At 310 the pinch starts: the pen is cancelled and scale 1 is dispatched about the
    // midpoint (100+310)/2 = 205. At 320 the scale is 220/210 = 1.04762, measured from the
    // distance at the pinch's start, about the midpoint 210. The pan's last step is similar: x
    // goes from 116.2 to 106.2, so the delta -10 is negated to 10. y goes from 100 to 112.5, so
    // 12.5 is truncated to 12 and negated to -12.
    const Script scripts[] = {
        {"a pinch starts at 10 px, not at 9, and scales about the midpoint",
         4,
         {touchEvent({{0, kDown, 100, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kDown, 300, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 309, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 310, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 320, 100}})},
         {"start 4 100,100", "cancel", "view.scale 1 @205,100", "view.scale 1.04762 @210,100"},
         OrvaneTouchGestures::kPinch},
        {"a pan starts at 15 px, not at 14.9; each step moves by the truncated, negated delta",
         4,
         {touchEvent({{0, kDown, 100, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kDown, 100, 200}}),
          touchEvent({{0, kMove, 114.9f, 100}, {1, kMove, 100, 200}}),
          touchEvent({{0, kMove, 115, 100}, {1, kMove, 100, 200}}),
          touchEvent({{0, kMove, 115.6f, 100}, {1, kMove, 100, 200}}),
          touchEvent({{0, kMove, 116.2f, 100}, {1, kMove, 100, 200}}),
          touchEvent({{0, kMove, 106.2f, 112.5f}, {1, kMove, 90, 212.5f}})},
         {"start 4 100,100", "cancel", "view.move -15,0", "view.move 0,0", "view.move 0,0", "view.move 10,-12"},
         OrvaneTouchGestures::kPan},
        {"an empty event ends the gesture and dispatches nothing; the next single finger is a drag",
         4,
         {touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 100, 100}, {1, kDown, 300, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 330, 100}}), touchEvent({}),
          touchEvent({{0, kMove, 120, 100}})},
         {"start 4 100,100", "cancel", "view.scale 1 @215,100", "move 120,100"}},
        {"a finger other than the primary alone dispatches nothing",
         4,
         {touchEvent({{1, kDown, 50, 50}}), touchEvent({{1, kMove, 60, 50}}), touchEvent({{1, kUp, 60, 50}})},
         {}},
        {"the second finger lifted first: the stroke goes on",
         4,
         {touchEvent({{0, kDown, 10, 10}}), touchEvent({{0, kMove, 12, 10}, {1, kDown, 200, 200}}),
          touchEvent({{0, kMove, 14, 10}, {1, kUp, 200, 200}}), touchEvent({{0, kMove, 20, 10}}),
          touchEvent({{0, kUp, 20, 10}})},
         {"start 4 10,10", "move 20,10", "end 20,10"}},
        // Once a gesture has cancelled the pointer's action, the pointer does nothing until every
        // finger has lifted: an eraser going on after a pinch would erase outside any action group.
        {"after a pinch the object eraser's finger erases nothing until every finger has lifted",
         10,
         {touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 100, 100}, {1, kDown, 300, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 320, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kUp, 320, 100}}), touchEvent({{0, kMove, 150, 100}}),
          touchEvent({{0, kUp, 150, 100}}), touchEvent({{0, kDown, 50, 50}}), touchEvent({{0, kUp, 50, 50}})},
         {"groupBegin 6", "select 100,100", "eraserPos 100,100", "cursor 100,100", "groupCancel",
          "view.scale 1 @210,100", "groupBegin 6", "select 50,50", "eraserPos 50,50", "cursor 50,50", "groupEnd 7",
          "eraserPos 50,50 clear", "cursorClear force"}},
        {"after a pan the area eraser's finger clips nothing until every finger has lifted",
         11,
         {touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 100, 100}, {1, kDown, 100, 200}}),
          touchEvent({{0, kMove, 120, 100}, {1, kMove, 100, 200}}),
          touchEvent({{0, kMove, 125, 100}, {1, kUp, 100, 200}}), touchEvent({{0, kMove, 130, 100}}),
          touchEvent({{0, kUp, 130, 100}}), touchEvent({{0, kDown, 50, 50}})},
         {"groupBegin 10", "clip 100,100", "eraserPos 100,100", "cursor 100,100", "groupCancel", "view.move -20,0",
          "groupBegin 10", "clip 50,50", "eraserPos 50,50", "cursor 50,50"}},
        {"the stamp is not cancelled", 21,
         {touchEvent({{0, kDown, 10, 10}}), touchEvent({{0, kCancel, 10, 10}})}, {"start 21 10,10"}},
        {"the pen is cancelled", 4,
         {touchEvent({{0, kDown, 10, 10}}), touchEvent({{0, kCancel, 10, 10}})}, {"start 4 10,10", "cancel"}},
        {"the view-move tool moves by whole pixels toward zero",
         3,
         {touchEvent({{0, kDown, 10, 10}}), touchEvent({{0, kMove, 7.5f, 12.9f}}), touchEvent({{0, kUp, 7.5f, 12.9f}})},
         {"view.move 2,-2", "view.move 0,0"}},
        // Bad input.
        {"non-finite positions drop the event",
         4,
         {touchEvent({{0, kDown, kNaN, 10}}), touchEvent({{0, kDown, 10, kInf}}), touchEvent({{0, kDown, 10, 10}}),
          touchEvent({{0, kMove, 10, 10}, {1, kDown, -kInf, 0}}), touchEvent({{0, kUp, 12, 10}})},
         {"start 4 10,10", "end 12,10"}},
        {"points of an unknown type are ignored",
         4,
         {touchEvent({{0, OH_NATIVEXCOMPONENT_UNKNOWN, 10, 10}}),
          touchEvent({{0, kDown, 10, 10}, {1, -1, kNaN, 0}}),
          touchEvent({{0, 77, 30, 30}})},
         {"start 4 10,10"}},
        {"three fingers with the primary lifted: the view does not jump",
         4,
         {touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 100, 100}, {1, kDown, 200, 100}}),
          touchEvent({{0, kUp, 100, 100}, {1, kMove, 200, 100}}),
          touchEvent({{1, kMove, 200, 100}, {2, kDown, 300, 300}}),
          touchEvent({{1, kMove, 260, 140}, {2, kMove, 300, 300}})},
         {"start 4 100,100"}},
        {"two fingers at one point: no ratio, no scale of 0 or infinity",
         4,
         {touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 100, 100}, {1, kDown, 100, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 110, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 100, 100}}),
          touchEvent({{0, kMove, 100, 100}, {1, kMove, 120, 100}})},
         {"start 4 100,100", "cancel", "view.scale 1 @105,100", "view.scale 2 @110,100"},
         OrvaneTouchGestures::kPinch},
    };
    // All scripts share one render and one log; `run` ends each gesture so a script never inherits
    // the last one's fingers.
    for (const Script& s : scripts) run(s);
}

// A viewer cannot draw, select or move the view with the view-move tool, but pans and pinches.
TEST_F(RenderTouchGestures, AViewerPansAndPinchesButCannotDraw) {
    // Tools 4, 3, 1, 10 and 18 are tried in turn, so the viewer's refusal is checked for drawing,
    // view-move and the other tools alike.
    for (int32_t tool : {4, 3, 1, 10, 18}) {
        setTool(tool);
        render->onRoleTypeChanged(kOrvaneRoleViewer);
        // Drops the calls logged by the tool and role changes, so only the touch events' calls are
        // compared.
        log.take();
        EXPECT_EQ(fireAll({touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 120, 100}}),
                           touchEvent({{0, kUp, 120, 100}})}),
                  Calls{})
            << tool;
        // One event moves finger 0 by 20 px and widens the spread from 200 to 210 px, so both a
        // pan of -20,0 and a scale of 1 about (120+330)/2 = 225 come out of it.
        EXPECT_EQ(fireAll({touchEvent({{0, kDown, 100, 100}}), touchEvent({{0, kMove, 100, 100}, {1, kDown, 300, 100}}),
                           touchEvent({{0, kMove, 120, 100}, {1, kMove, 330, 100}}), touchEvent({{0, kUp, 120, 100}})}),
                  (Calls{"view.move -20,0", "view.scale 1 @225,100"}))
            << tool;
        // Puts the user role back, so the next tool is set for a user before the viewer role is
        // applied again.
        render->onRoleTypeChanged(kOrvaneRoleUser);
    }
}

// More points than an event holds: only the ten it can hold are read.
TEST_F(RenderTouchGestures, AnEventClaimingMorePointsThanItHoldsIsReadToItsEnd) {
    setTool(4);
    // Claims of 11 and 1000 points, and the largest 32-bit count, must all stop at the event's own
    // ten slots.
    for (uint32_t claimed : {11u, 1000u, std::numeric_limits<uint32_t>::max()}) {
        OH_NativeXComponent_TouchEvent event = touchEvent({{0, kDown, 10, 10}});
        event.numPoints = claimed;  // the nine points after the first are zero: fingers with id 0
        fire(event);
        // None of the claimed counts produces any call, not even the start of the first point's
        // down.
        EXPECT_EQ(log.take(), Calls{}) << claimed;
        // An empty event clears the fingers the bad event left, before the next count is tried.
        fire({});
    }
}

// With a selection on the overlay, the first down of a drawing tool only ends the selection.
TEST_F(RenderTouchGestures, TheFirstDownWithASelectionOnlyUnselects) {
    // The overlay gets a selection before any touch, and `log.take()` drops the calls made while
    // selecting it.
    useOverlay();
    setTool(4);
    overlay.onSelectObject(std::make_shared<overlaytest::RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 50, 50}));
    log.take();
    // Only the first down goes to the unselect, and its up still logs an end. The second down
    // starts a pen stroke as usual.
    EXPECT_EQ(fireAll({touchEvent({{0, kDown, 10, 10}}), touchEvent({{0, kUp, 10, 10}}), touchEvent({{0, kDown, 20, 20}})}),
              (Calls{"overlay.unselectAll", "unselect", "end 10,10", "start 4 20,20"}));
}

}  // namespace
}  // namespace touchtest
