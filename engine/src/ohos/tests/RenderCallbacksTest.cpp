// The input controller's callbacks into the render: tool, text format, role, selection and
// cursors mirrored in the render and its overlay.
#include "ohos/tests/TouchTestKit.h"

namespace touchtest {
namespace {

using Calls = std::vector<std::string>;

// Tests get render, log, overlay, useOverlay and setTool from TouchFixture; each log.take()
// returns only the calls logged since the previous take, so every expectation covers one step.
class RenderCallbacks : public TouchFixture {};

TEST_F(RenderCallbacks, ToolChangesShowTheLaserSwitchUiResponseAndEndTheSelection) {
    // Per case, from is the tool set first and to the one reported. Moving onto 18 logs
    // overlay.showLaser and leaving it logs hideLaser; moving onto 2 from another tool logs
    // uiResponse off and leaving 2 logs on. Every change ends with refresh and unselect, even {2,
    // 2}.
    struct Case {
        int32_t from, to;
        Calls want;
    } cases[] = {
        {4, 18, {"overlay.showLaser", "refresh", "unselect"}},
        {18, 4, {"overlay.hideLaser", "refresh", "unselect"}},
        {4, 2, {"refresh", "uiResponse off", "unselect"}},
        {2, 4, {"refresh", "uiResponse on", "unselect"}},
        {2, 2, {"refresh", "unselect"}},
        {18, 2, {"overlay.hideLaser", "refresh", "uiResponse off", "unselect"}},
        {1, 6, {"refresh", "unselect"}},
    };
    // The overlay is attached before the loop so the laser calls have somewhere to go.
    useOverlay();
    for (const Case& c : cases) {
        setTool(c.from);
        render->onShapeDrawTypeChanged(static_cast<OvWbDrawType>(c.to));
        EXPECT_EQ(log.take(), c.want) << c.from << " -> " << c.to;
        EXPECT_EQ(render->drawType(), c.to);
    }
}

TEST_F(RenderCallbacks, ATextFormatAndItsPartsAreKept) {
    render->onTextFormatChanged({kOvFontBold, {1, 0, 0, 1}, 24});
    render->onFontSizeChanged(40);
    render->onFontColorChanged({0, 0, 1, 1});
    OvTextFormat format = render->textFormat();
    EXPECT_EQ(format.style, kOvFontBold);
    // The later size 40 replaces the format's 24, while the bold style from the whole format stays
    // because only size and colour were changed since.
    EXPECT_EQ(format.size, 40u);
    EXPECT_EQ(format.color.b, 1);
    EXPECT_EQ(format.color.r, 0);
    render->onFontStyleChanged(kOvFontNormal);
    EXPECT_EQ(render->textFormat().style, kOvFontNormal);
    EXPECT_EQ(render->textFormat().size, 40u);
}

// A viewer acts as the selection tool whatever tool is set, and gets its tool back with its role.
TEST_F(RenderCallbacks, ARoleChangeSetsTheToolTheTouchesUse) {
    useOverlay();
    setTool(18);
    // The viewer's tool is 1, which hides the laser, yet 18 stays set, so going back to a user
    // restores 18 and shows the laser again.
    render->onRoleTypeChanged(kOrvaneRoleViewer);
    EXPECT_EQ(log.take(), (Calls{"overlay.hideLaser", "refresh"}));
    EXPECT_EQ(render->userRole(), 2);
    EXPECT_EQ(render->drawType(), 1);
    render->onRoleTypeChanged(kOrvaneRoleUser);
    EXPECT_EQ(log.take(), (Calls{"overlay.showLaser", "refresh"}));
    EXPECT_EQ(render->drawType(), 18);
}

TEST_F(RenderCallbacks, CursorsReachTheOverlayOnlyWhenThereIsOne) {
    const OrvaneCursor c = overlaytest::cursor("peer", "Peer", 40, 50, kOrvaneCursorDraw, kOrvaneAlignLeft);
    // The four cursor callbacks run in this order and the log is returned, so the same feed
    // compares the render without and with an overlay.
    auto feed = [&] {
        render->onCursorAdded(c);
        render->onCursorUpdated(c);
        render->onCursorRemoved(c.user);
        render->onRemoveAllCursor();
        return log.take();
    };
    EXPECT_EQ(feed(), Calls{});  // no overlay: nothing kept, nothing refreshed
    useOverlay();
    EXPECT_EQ(feed(), (Calls{"overlay.cursorAdded peer Peer", "refresh", "overlay.cursorUpdated peer", "refresh",
                             "overlay.cursorRemoved peer", "refresh", "overlay.removeAllCursors", "refresh"}));
}

// The overlay's selection is replaced by each report, so it always equals the input controller's.
TEST_F(RenderCallbacks, ASelectionReportReplacesTheOverlaysSelection) {
    using overlaytest::RegionShape;
    auto a = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 50, 50});
    auto b = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{100, 0, 150, 50});
    useOverlay();
    render->onShapeSelected({a, b});
    render->onShapeSelected({b});
    // Each report logs unselectAll before its selectList, so a from the first report is not kept.
    EXPECT_EQ(log.take(), (Calls{"overlay.unselectAll", "overlay.selectList " + idOf(a) + "," + idOf(b), "refresh",
                                 "overlay.unselectAll", "overlay.selectList " + idOf(b), "refresh"}));
    // (25, 25) lies in a's region and (125, 25) in b's.
    EXPECT_FALSE(overlay.inSelectObjects({25, 25}));
    EXPECT_TRUE(overlay.inSelectObjects({125, 25}));
    render->onAllShapeUnselected();
    EXPECT_EQ(log.take(), (Calls{"overlay.unselectAll", "refresh"}));
    EXPECT_FALSE(overlay.hasObjectSelected());
}

}  // namespace
}  // namespace touchtest
