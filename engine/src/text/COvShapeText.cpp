/*
 * Implements the text shape on top of its drawer. The shape keeps two corner points and a box
 * region, rgn_, while its drawer reports the region the laid-out text covers, textRgn_, through
 * onTextRgnUpdated. Text, format and info calls go straight to the drawer. Hit tests, selection
 * and erasing all use textRgn_, so the empty part of the box below the text cannot be hit.
 */
#include "text/COvShapeText.h"

#include "shapes/OvHitTest.h"
#include "text/COvShapeDrawText.h"

#include <algorithm>
#include <cmath>
#include <memory>

COvShapeText::COvShapeText(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
    // setShapeRect writes points_[0] and points_[1], so both entries must exist from construction
    // on.
    points_.assign(2, OvPoint{});
    setDrawer(std::make_unique<COvShapeDrawText>());
    drawer()->setNotifier(this);
}

COvShapeText::~COvShapeText() = default;

COvShapeDrawText* COvShapeText::textDrawer() const { return drawerAs<COvShapeDrawText>(); }

void COvShapeText::setStartPoint(OvPoint p) { beginCorners(p, false); }

void COvShapeText::setEndPoint(OvPoint p) { dragCorner(p, false); }

void COvShapeText::setPointData(const std::vector<float>& data) { setCornerData(data); }

void COvShapeText::setShapeRect(const OvRectRgn& r) {
    OvPoint a{r.left, r.top}, b{r.right, r.bottom};
    transPointToWbCoord(a);
    transPointToWbCoord(b);
    points_[0] = a;
    points_[1] = b;
    // Must come before the drawer is told of the points. The text region it reports replaces this
    // bottom with the text's own bottom, and setting rgn_ afterwards would undo that.
    rgn_ = {std::min(a.x, b.x), a.y, std::max(a.x, b.x), b.y};
    drawer()->updatePoints(a, b);  // reports the text region, which sets the bottom edge
    updated();
}

void COvShapeText::getShapeRect(OvRectRgn& r) {
    // The left and right edges come from the box and the top and bottom from the text. Only x is
    // reordered after the view transform; top and bottom are kept as they come.
    OvPoint a{rgn_.left, textRgn_.top}, b{rgn_.right, textRgn_.bottom};
    transPointToViewCoord(a);
    transPointToViewCoord(b);
    r = {a.x, a.y, b.x, b.y};
    if (r.left > r.right) std::swap(r.left, r.right);
}

void COvShapeText::getShapeInfo(OvShapeObjInfo& info) {
    info.type = kOvDrawText;
    COvShapeBase::getShapeInfo(info);
}

void COvShapeText::getType(OvWbDrawType& type) { type = kOvDrawText; }

void COvShapeText::setTextData(const char* text, size_t length) { drawer()->setTextData(text, length); }

void COvShapeText::setTextFormat(const OvTextFormat& format) { drawer()->setTextFormat(format); }

void COvShapeText::getTextFormat(OvTextFormat& format) {
    drawer()->getTextFormat(format);
    const float scale = context_ != nullptr ? context_->scale.x : 1.0f;
    // The drawer's size is scaled into view units and rounded to the nearest unit. For example,
    // size 21 at scale 1.5 gives 31.5 + 0.5, which truncates to 32. Without a context the scale is
    // 1.
    format.size = static_cast<uint32_t>(static_cast<float>(format.size) * scale + 0.5f);
}

void COvShapeText::setTextInfo(const OvTextInfo& info) { drawer()->setTextInfo(info); }

void COvShapeText::getTextInfo(OvTextInfo& info) { drawer()->getTextInfo(info); }

bool COvShapeText::inTextRgn(OvPoint p) {
    transPointToWbCoord(p);
    return p.x >= textRgn_.left && p.x <= textRgn_.right && p.y >= textRgn_.top && p.y <= textRgn_.bottom;
}

bool COvShapeText::onShape(OvPoint p) { return inTextRgn(p); }

bool COvShapeText::inShapeRectRgn(OvPoint p) { return inTextRgn(p); }

bool COvShapeText::shapeInRectRgn(OvRectRgn r) {
    OvPoint a{r.left, r.top}, b{r.right, r.bottom};
    transPointToWbCoord(a);
    transPointToWbCoord(b);
    // The x span may be given in either order. The y test is taken as given: the first corner must
    // be at or above the text's top and the second at or below its bottom.
    return textRgn_.left >= std::min(a.x, b.x) && textRgn_.right <= std::max(a.x, b.x) && a.y <= textRgn_.top &&
           b.y >= textRgn_.bottom;
}

bool COvShapeText::eraserHits(OvPoint p, float w) const { return ovhit::eraserTouchesBox(textRgn_, p, w); }

// Clipping never splits a text: a hit removes the whole shape.
bool COvShapeText::clipShape(OvPoint p, float width) { return clipWhole(p, width); }

bool COvShapeText::clipShape(OvWidthSegment segment) { return clipWhole(segment); }

void COvShapeText::eraseWhole() { setVisible(false); }

void COvShapeText::onTextRgnUpdated(const OvRectRgn& r) {
    textRgn_ = r;
    // The box's bottom follows the text, so the box grows and shrinks as lines are added or
    // removed.
    rgn_.bottom = r.bottom;
}
