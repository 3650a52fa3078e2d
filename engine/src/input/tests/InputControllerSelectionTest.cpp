// Selection on mock time: at a point, along a segment and in a region, the selection label, and
// refused input.
#include <limits>

#include "input/tests/EditTestKit.h"

namespace {

// Quiet NaN used as the non-finite coordinate in the refusal tests.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// x 40 is the rectangle's left edge, so the point selects it; (250,200) lies outside it, so
// selecting there returns nullptr and drops the earlier selection.
TEST_F(EditFixture, SelectingWhereNothingIsClearsTheSelection) {
    auto shape = rect(40, 40, 120, 100);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(input->onShapeSelect(OvPoint{40, 70}), shape) << "on its left edge";
    EXPECT_TRUE(input->inActiveShapeList(shape));
    EXPECT_EQ(input->onShapeSelect(OvPoint{250, 200}), nullptr);
    EXPECT_FALSE(input->inActiveShapeList(shape));
}

// The label takes the fill colour only for a fill with no border; an outlined or bordered shape
// takes the line colour. With the object eraser as the last stroke's tool, no label is added. x
// steps by 60, so the 40-wide rectangles (20–60, 80–120, 140–180, 200–240) never overlap and each
// select hits only one.
TEST_F(EditFixture, ASelectedShapeIsLabelledInItsColourUnlessTheObjectEraserIsTheTool) {
    const OvColor line{0.1f, 0.2f, 0.3f, 1}, fill{0.9f, 0.1f, 0.1f, 1};
    struct Case {
        const char* name;
        OvFillType fillType;
        bool objectEraser;
        bool labelled;
        OvColor colour;
    } cases[] = {
        {"filled", kOvFillColor, false, true, fill},
        {"outlined", kOvFillNone, false, true, line},
        {"filled and outlined", kOvFillColorBorder, false, true, line},
        {"object eraser", kOvFillColor, true, false, fill},
    };
    float x = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shape = rect(x, 40, x + 40, 100);
        ASSERT_NE(shape, nullptr);
        edit(shape, [&](IOvShapeObj& s) {
            OvShapeObjStyle style;
            s.getStyle(style);
            style.lineColor = line;
            style.fillColor = fill;
            style.fillType = c.fillType;
            s.setStyle(style);
        });
        if (c.objectEraser) {
            // The tool is the one the last stroke started with.
            input->onShapeDrawStart(kOvDrawEraserTool, {300, 230});
            input->onShapeDrawCancel();
        }
        // Labels accumulate across cases, so each case counts only its own.
        const size_t before = callback.added.size();
        ASSERT_EQ(input->onShapeSelect(OvPoint{x, 70}), shape);
        ASSERT_EQ(callback.added.size(), before + (c.labelled ? 1 : 0));
        if (c.labelled) {
            const OrvaneCursor& label = callback.added.back();
            EXPECT_EQ(label.user, self);
            EXPECT_EQ(label.name, "me");
            // The label is anchored at the top left of the shape's region.
            EXPECT_FLOAT_EQ(label.x, region(shape).left);
            EXPECT_FLOAT_EQ(label.y, region(shape).top);
            EXPECT_FLOAT_EQ(label.color.r, c.colour.r);
            EXPECT_FLOAT_EQ(label.color.g, c.colour.g);
            EXPECT_FLOAT_EQ(label.color.b, c.colour.b);
        }
        x += 60;
    }
}

// With multi select off, a region returns nothing and keeps the earlier selection. With it on, a
// region around both shapes selects both and adds no label; a region around only right replaces
// the selection with right and adds one label at its left edge.
TEST_F(EditFixture, ARegionSelectsItsShapesAndLabelsOnlyALoneOne) {
    auto left = rect(20, 20, 60, 60);
    auto right = rect(200, 20, 240, 60);
    ASSERT_TRUE(left && right);

    input->enableMultiSelect(false);
    ASSERT_EQ(input->onShapeSelect(OvPoint{20, 40}), left);
    EXPECT_TRUE(input->onShapeSelect(OvRectRgn{0, 0, 300, 200}).empty());
    EXPECT_TRUE(input->inActiveShapeList(left)) << "multi select off keeps the selection";
    input->enableMultiSelect(true);

    size_t labels = callback.added.size();
    const auto both = input->onShapeSelect(OvRectRgn{0, 0, 300, 200});
    EXPECT_EQ(both.size(), 2u);
    EXPECT_TRUE(input->inActiveShapeList(left) && input->inActiveShapeList(right));
    EXPECT_EQ(callback.added.size(), labels) << "two shapes: no label";

    const auto one = input->onShapeSelect(OvRectRgn{180, 0, 300, 200});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front(), right);
    EXPECT_FALSE(input->inActiveShapeList(left));
    ASSERT_EQ(callback.added.size(), labels + 1);
    EXPECT_FLOAT_EQ(callback.added.back().x, region(right).left);
}

TEST_F(EditFixture, ASegmentSelectsTheShapesItCrosses) {
    auto left = rect(20, 20, 60, 60);
    auto right = rect(200, 20, 240, 60);
    ASSERT_TRUE(left && right);
    // The segment at y 40 from x 10 to 100 crosses left (20 to 60) and stops short of right (200
    // to 240).
    const auto crossed = input->onShapeSelect(OvPoint{10, 40}, OvPoint{100, 40});
    ASSERT_EQ(crossed.size(), 1u);
    EXPECT_EQ(crossed.front(), left);
    EXPECT_TRUE(input->inActiveShapeList(left));
    EXPECT_FALSE(input->inActiveShapeList(right));
}

// Each call with a NaN or a null shape or text returns -4, nullptr or an empty result, and leaves
// the shape at (20,20); a finite region with a null anchor list then moves its left edge to 30.
TEST_F(EditFixture, NonFiniteValuesAreRefused) {
    auto shape = rect(20, 20, 60, 60);
    ASSERT_NE(shape, nullptr);
    const OvRectRgn good{30, 30, 70, 70};
    EXPECT_EQ(input->onShapeSelect(OvPoint{kNaN, 20}), nullptr);
    EXPECT_TRUE(input->onShapeSelect(OvPoint{20, 20}, OvPoint{kNaN, 0}).empty());
    EXPECT_TRUE(input->onShapeSelect(OvRectRgn{0, 0, kNaN, 100}).empty());
    EXPECT_EQ(input->onShapeMove(OvRectRgn{0, kNaN, 10, 10}, shape, nullptr), -4);
    EXPECT_EQ(input->onShapeMove(good, shape, std::make_shared<std::vector<OvPoint>>(1, OvPoint{1, kNaN})), -4);
    // This call is refused for the null shape, although every coordinate is finite.
    EXPECT_EQ(input->onShapeMove(good, nullptr, nullptr), -4);
    EXPECT_EQ(input->onTextUpdate({}, nullptr, 3, {0, 0, 10, 10}, shape), -4);
    EXPECT_EQ(input->onTextUpdate({}, "abc", 3, {0, kNaN, 10, 10}, shape), -4);
    EXPECT_EQ(input->onShapeClip(OvPoint{kNaN, 1}), -4);
    EXPECT_EQ(input->onShapeClip(OvPoint{1, 1}, OvPoint{1, kNaN}), -4);
    OvRectRgn now = region(shape);
    EXPECT_FLOAT_EQ(now.left, 20);
    EXPECT_FLOAT_EQ(now.top, 20);

    EXPECT_EQ(input->onShapeMove(good, shape, nullptr), 0) << "a null anchor list is an empty one";
    EXPECT_FLOAT_EQ(region(shape).left, 30);
}

// In the viewer role, selection returns nullptr, each editing call returns -121, and the board
// records no removal.
TEST_F(EditFixture, AViewerSelectsNothingAndMayNotEdit) {
    auto shape = rect(20, 20, 60, 60);
    ASSERT_NE(shape, nullptr);
    input->onRoleTypeChange(kOrvaneRoleViewer);
    EXPECT_EQ(input->onShapeSelect(OvPoint{20, 40}), nullptr);
    EXPECT_EQ(input->onShapeMove({0, 0, 10, 10}, shape, nullptr), -121);
    EXPECT_EQ(input->onShapeRemove(shape), -121);
    EXPECT_EQ(input->onShapeActionGroupBegin(0), -121);
    EXPECT_EQ(input->onShapePaste({shape}), -121);
    EXPECT_EQ(input->onShapeClip(OvPoint{20, 40}), -121);
    EXPECT_TRUE(board->removed().empty());
}

}  // namespace
