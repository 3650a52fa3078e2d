// One-finger input by tool, through the host's touch entry point: what each tool makes of a down,
// moves, an up and a cancel on the input controller, the overlay and the controller.
#include <functional>

#include "ohos/tests/TouchTestKit.h"

namespace touchtest {
namespace {

using Calls = std::vector<std::string>;
using Events = std::vector<OH_NativeXComponent_TouchEvent>;
using overlaytest::RegionShape;

// Each helper builds an event with one point of id 0; touchEvent marks up and cancel as not
// pressed and copies the point's id, type and position into the event's own fields.
OH_NativeXComponent_TouchEvent down(float x, float y) { return touchEvent({{0, kDown, x, y}}); }
OH_NativeXComponent_TouchEvent move(float x, float y) { return touchEvent({{0, kMove, x, y}}); }
OH_NativeXComponent_TouchEvent up(float x, float y) { return touchEvent({{0, kUp, x, y}}); }
OH_NativeXComponent_TouchEvent cancel(float x, float y) { return touchEvent({{0, kCancel, x, y}}); }

// The fixture adds two shapes: s, a rectangle with region 50,50 to 100,100 and id "S", and t, an
// ellipse with region 150,50 to 200,90 and id "T". A row's setUp hands them to the input
// controller's result fields.
class RenderTouchTools : public TouchFixture {
public:
    // The selection rows read s's region back. RecordingInput::onShapeMove writes each moved
    // region into it, so every logged region is s shifted by how far the finger has travelled. For
    // example, a drag from 60,60 to 70,65 gives "moveShape S 60,55,110,105".
    std::shared_ptr<RegionShape> s = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{50, 50, 100, 100}, "S");
    std::shared_ptr<RegionShape> t = std::make_shared<RegionShape>(kOvDrawEllipse, OvRectRgn{150, 50, 200, 90}, "T");
};

// Each row is one case of CallsByTool. tool is the raw draw-type number passed to setTool, overlay
// says whether the recording overlay is bound first, setUp runs after the tool is set, and want is
// the exact log the events must produce.
struct Row {
    const char* name;
    int32_t tool;
    bool overlay;
    std::function<void(RenderTouchTools&)> setUp;
    Events events;
    Calls want;
};

// When gtest finds a PrintTo for a parameter, it uses it in test names and failure messages. This
// one prints only the row's name, not the struct's bytes.
inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Each row runs on a render of its own.
class ToolRows : public RenderTouchTools, public ::testing::WithParamInterface<Row> {};

// The steps run in a fixed order: overlay, tool, setUp, then log.take(). Taking the log last drops
// whatever setUp logged, such as a multi-select change, so the comparison covers only the calls
// the events caused.
TEST_P(ToolRows, CallsByTool) {
    const Row& row = GetParam();
    if (row.overlay) useOverlay();
    setTool(row.tool);
    if (row.setUp) row.setUp(*this);
    log.take();
    EXPECT_EQ(fireAll(row.events), row.want) << row.name;
}

std::vector<Row> toolRows() {
    // With this setUp, a point selection returns s, so a press inside or beside it reports S.
    auto selectS = [](RenderTouchTools& f) { f.input->selectResult = f.s; };
    const std::vector<Row> rows = {
        {"pen: down, moves, up", 4, false, nullptr,
         {down(10, 10), move(12, 11), move(15, 13), up(15, 13)},
         {"start 4 10,10", "move 12,11", "move 15,13", "end 15,13"}},
        {"highlighter and vanishing pen draw as the pen", 23, false, nullptr, {down(1, 2), up(3, 4)},
         {"start 23 1,2", "end 3,4"}},
        {"stamp", 21, false, nullptr, {down(5, 6), up(5, 6)}, {"start 21 5,6", "end 5,6"}},
        {"the text tool does nothing in XComponent mode", 9, true, nullptr, {down(5, 6), move(7, 8), up(7, 8)}, {}},
        {"no tool", 2, true, nullptr, {down(5, 6), move(7, 8), up(7, 8), cancel(7, 8)}, {}},
        {"image", 8, true, nullptr, {down(5, 6), up(7, 8)}, {}},
        {"an unknown tool", 99, true, nullptr, {down(5, 6), up(7, 8)}, {}},
        {"object eraser: one group removes what the finger crosses", 10, false,
         [](RenderTouchTools& f) {
             // The press finds s through the point selection, and the move finds s and t through
             // the segment. The expected log shows S removed on both steps, once for each
             // selection that returned it.
             f.input->selectResult = f.s;
             f.input->segmentResult = {f.s, f.t};
         },
         {down(10, 10), move(20, 10), up(20, 10)},
         {"groupBegin 6", "select 10,10", "remove S", "eraserPos 10,10", "cursor 10,10", "selectSegment 20,10 10,10",
          "remove S", "remove T", "eraserPos 20,10", "cursor 20,10", "groupEnd 7", "eraserPos 20,10 clear",
          "cursorClear force"}},
        {"object eraser cancelled", 10, false, nullptr, {down(10, 10), cancel(10, 10)},
         {"groupBegin 6", "select 10,10", "eraserPos 10,10", "cursor 10,10", "groupCancel"}},
        {"area eraser: clips along the finger, with one more clip on release", 11, false, nullptr,
         {down(10, 10), move(20, 10), up(30, 10)},
         {"groupBegin 10", "clip 10,10", "eraserPos 10,10", "cursor 10,10", "clipSegment 20,10 10,10",
          "eraserPos 20,10", "cursor 20,10", "clipSegment 30,10 20,10", "groupEnd 11", "eraserPos 30,10 clear",
          "cursorClear force"}},
        {"area eraser cancelled", 11, false, nullptr, {down(10, 10), cancel(10, 10)},
         {"groupBegin 10", "clip 10,10", "eraserPos 10,10", "cursor 10,10", "groupCancel"}},
        {"laser with an overlay", 18, true, nullptr, {down(10, 10), move(20, 10), up(20, 10), cancel(20, 10)},
         {"laser 10,10", "overlay.laser 10,10", "refresh", "laser 20,10", "overlay.laser 20,10", "refresh",
          "laser 20,10", "overlay.laser 20,10", "refresh"}},
        {"laser without an overlay", 18, false, nullptr, {down(10, 10)}, {"laser 10,10", "refresh"}},
        {"selection without an overlay does nothing", 1, false, selectS, {down(60, 60), move(70, 70), up(70, 70)}, {}},
        {"selection: a press selects; a press on it and a drag move it in one action group", 1, true, selectS,
         {down(60, 60), up(60, 60), down(60, 60), move(70, 65), move(80, 70), up(80, 70)},
         {"select 60,60", "overlay.select S", "refresh", "groupBegin 0", "moveShape S 60,55,110,105", "refresh",
          "moveShape S 70,60,120,110", "refresh", "groupEnd 0"}},
        {"selection: a handle drag reshapes; a cancel cancels the group and the selection", 1, true, selectS,
         {down(60, 60), up(60, 60), down(100, 100), move(120, 110), cancel(120, 110)},
         {"select 60,60", "overlay.select S", "refresh", "groupBegin 0", "moveShape S 50,50,120,110", "refresh",
          "groupCancel", "overlay.unselectAll", "unselect", "refresh"}},
        {"selection: a press beside the selection selects anew", 1, true, selectS,
         {down(60, 60), up(60, 60), down(300, 200), up(300, 200)},
         {"select 60,60", "overlay.select S", "refresh", "select 300,200", "overlay.select S", "refresh"}},
        {"selection with multi-select: the rubber band selects what it encloses", 1, true,
         [](RenderTouchTools& f) { f.input->regionResult = {f.s, f.t}; },
         {down(210, 150), move(100, 80), move(40, 20), up(40, 20)},
         {"select 210,150", "overlay.unselectAll", "refresh", "overlay.track 100,80,210,150", "refresh",
          "overlay.track 40,20,210,150", "refresh", "overlay.track 0,0,0,0 hide", "selectRegion 40,20,210,150",
          "overlay.selectList S,T", "refresh"}},
        {"selection without multi-select: no rubber band", 1, true,
         [](RenderTouchTools& f) { f.render->enableMultiSelect(false); },
         {down(210, 150), move(40, 20), up(40, 20)},
         {"select 210,150", "overlay.unselectAll", "refresh", "refresh", "overlay.track 0,0,0,0 hide", "refresh"}},
    };
    // ValuesIn copies the rows, so one test runs for each row, in order.
    return rows;
}

// Each instance is named with the RenderTouchTools prefix and the row's index; the row's name
// appears in its failure messages.
INSTANTIATE_TEST_SUITE_P(RenderTouchTools, ToolRows, ::testing::ValuesIn(toolRows()));

// A polyline or polygon: the first down starts it, each later down adds a vertex, a drag moves the
// last point; it ends when it closes or the tool changes, and the next down starts another.
TEST_F(RenderTouchTools, PolylineAndPolygonGrowByDownsAndEndWhenClosedOrTheToolChanges) {
    // Tools 14 and 15 run the same steps. t is the tool number as it appears in the "start"
    // entries.
    for (int32_t tool : {14, 15}) {
        const std::string t = std::to_string(tool);
        // The start returns s, so the render holds a started shape that the later
        // onShapeStateChanged reports can refer to.
        input->startResult = s;
        setTool(tool);
        // The first down starts the shape and its up adds nothing. The second down adds a vertex,
        // the drag moves the last point, and that up is silent. The third down adds another
        // vertex.
        EXPECT_EQ(fireAll({down(10, 10), up(10, 10), down(50, 10), move(60, 20), up(60, 20), down(60, 60)}),
                  (Calls{"start " + t + " 10,10", "vertex 50,10", "move 60,20", "vertex 60,60"}))
            << tool;
        // Reporting s as not closed keeps the shape going, so the next down is another vertex.
        render->onShapeStateChanged(s, false);  // still open
        EXPECT_EQ(fireAll({up(60, 60), down(10, 12)}), (Calls{"vertex 10,12"})) << tool;
        render->onShapeStateChanged(s, true);  // closed: the next down starts another
        EXPECT_EQ(fireAll({up(10, 12), down(100, 100), up(100, 100)}), (Calls{"start " + t + " 100,100"})) << tool;
        // Switching to the other tool and back ends the open shape, so the next down starts a new
        // one even though s was never reported closed.
        setTool(tool == 14 ? 15 : 14);
        setTool(tool);
        EXPECT_EQ(fireAll({down(30, 30), up(30, 30)}), (Calls{"start " + t + " 30,30"})) << tool;
        // After a forced end, a down starts a new shape, a cancel logs "cancel", and the next down
        // starts again instead of adding a vertex.
        render->onForceMultistageShapeEnd();
        EXPECT_EQ(fireAll({down(40, 40), cancel(40, 40), down(45, 45)}),
                  (Calls{"start " + t + " 40,40", "cancel", "start " + t + " 45,45"}))
            << tool;
        // Closing s and clearing the log leaves no open shape and no entries behind when the loop
        // moves on to the other tool.
        render->onShapeStateChanged(s, true);
        log.take();
    }
}

// A polyline the input controller could not start stays unstarted: the next down tries again.
TEST_F(RenderTouchTools, AnUnstartedPolylineIsStartedByTheNextDown) {
    // startResult stays null here, so the start returns no shape. The second down therefore logs
    // another start rather than a vertex.
    setTool(14);
    EXPECT_EQ(fireAll({down(10, 10), up(10, 10), down(20, 20)}), (Calls{"start 14 10,10", "start 14 20,20"}));
}

}  // namespace
}  // namespace touchtest
