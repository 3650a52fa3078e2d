// The tool style of the local participant (line colour and width, fill, text format) and the
// restyling of the selection that each change brings: every selected shape takes the new value
// under its canvas lock, is sent final and joins the current page's pending undo group. The
// setters move to the work thread, where the undo managers live.
#include <algorithm>
#include <cmath>

#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "shapes/IOvShapeObj.h"

namespace {
constexpr uint32_t kMinLineWidth = 1;
constexpr uint32_t kMaxLineWidth = 20;
constexpr uint32_t kMinFontSize = 10;
constexpr uint32_t kMaxFontSize = 96;

// One component: 0..1 as given, 0..255 scaled down, beyond either end clamped; NaN is 0 (it
// passes every comparison unchanged otherwise).
float clampComponent(float c) {
    if (std::isnan(c) || c < 0) return 0;
    if (c > 255) return 1;
    if (c > 1) return c / 255;
    return c;
}

bool sameColor(const OvColor& a, const OvColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void COrvaneWbExternalControllerImpl::clampColor(OvColor& color) {
    color.r = clampComponent(color.r);
    color.g = clampComponent(color.g);
    color.b = clampComponent(color.b);
    color.a = clampComponent(color.a);
}

int COrvaneWbExternalControllerImpl::setLineColor(OvColor color) {
    if (!initialised_) return -8;
    if (handOff([this, color] { setLineColor(color); })) return 0;
    clampColor(color);
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        toolStyle_.lineColor = color;
    }
    restyleSelection(kOvInfoStyle, true, [&](IOvShapeObj& s, OvShapeObjInfo& after) {
        after.style.lineColor = color;
        s.setShapeInfo(after);
    });
    return 0;
}

int COrvaneWbExternalControllerImpl::setLineWidth(uint32_t width) {
    if (!initialised_) return -8;
    ORVANE_LOG(LS_INFO) << "COrvaneWbExternalControllerImpl::setLineWidth " << width;
    width = std::clamp(width, kMinLineWidth, kMaxLineWidth);
    if (handOff([this, width] { setLineWidth(width); })) return 0;
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        toolStyle_.lineWidth = width;
    }
    uint32_t boardWidth = width;
    controller_->scaleSize(boardWidth, false);
    restyleSelection(kOvInfoStyle, true, [&](IOvShapeObj& s, OvShapeObjInfo& after) {
        after.style.lineWidth = boardWidth;
        s.setShapeInfo(after);
    });
    return 0;
}

int COrvaneWbExternalControllerImpl::setFillColor(OvColor color) {
    if (!initialised_) return -8;
    if (handOff([this, color] { setFillColor(color); })) return 0;
    clampColor(color);
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        toolStyle_.fillColor = color;
    }
    restyleSelection(kOvInfoStyle, true, [&](IOvShapeObj& s, OvShapeObjInfo& after) {
        after.style.fillColor = color;
        s.setShapeInfo(after);
    });
    return 0;
}

int COrvaneWbExternalControllerImpl::setFillType(OvFillType type) {
    if (!initialised_) return -8;
    if (handOff([this, type] { setFillType(type); })) return 0;
    if (!controller_) return -5;
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        toolStyle_.fillType = type;
    }
    restyleSelection(kOvInfoStyle, true, [&](IOvShapeObj& s, OvShapeObjInfo& after) {
        after.style.fillType = type;
        s.setShapeInfo(after);
    });
    return 0;
}

// The font setters tell the render host before the selection is restyled, selected or not.
int COrvaneWbExternalControllerImpl::setFontStyle(OvFontStyle style) {
    if (!initialised_) return -8;
    if (handOff([this, style] { setFontStyle(style); })) return 0;
    if (textFormat().style == style) return 0;
    if (!controller_) return -5;
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        textFormat_.style = style;
    }
    callback_.call([style](Callback& cb) { cb.onFontStyleChanged(style); });
    restyleText(true, [style](OvTextFormat& format) { format.style = style; });
    return 0;
}

int COrvaneWbExternalControllerImpl::setFontSize(uint32_t size) {
    if (!initialised_) return -8;
    size = std::clamp(size, kMinFontSize, kMaxFontSize);
    if (handOff([this, size] { setFontSize(size); })) return 0;
    if (textFormat().size == size) return 0;
    if (!controller_) return -5;
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        textFormat_.size = size;
    }
    uint32_t reported = size;
    controller_->scaleSize(reported, true);
    callback_.call([reported](Callback& cb) { cb.onFontSizeChanged(reported); });
    uint32_t boardSize = size;
    controller_->scaleSize(boardSize, false);
    restyleText(true, [boardSize](OvTextFormat& format) { format.size = boardSize; });
    return 0;
}

// Compared as given, before the colour rule: {0, 0, 0, 255} differs from the stored {0, 0, 0, 1}.
// A colour change is not counted as an action.
int COrvaneWbExternalControllerImpl::setFontColor(OvColor color) {
    if (!initialised_) return -8;
    if (handOff([this, color] { setFontColor(color); })) return 0;
    if (sameColor(textFormat().color, color)) return 0;
    if (!controller_) return -5;
    clampColor(color);
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        textFormat_.color = color;
    }
    callback_.call([color](Callback& cb) { cb.onFontColorChanged(color); });
    restyleText(false, [color](OvTextFormat& format) { format.color = color; });
    return 0;
}

int COrvaneWbExternalControllerImpl::setBgColor(OvColor color) {
    if (!initialised_) return -8;
    if (handOff([this, color] { setBgColor(color); })) return 0;
    if (!controller_) return -5;
    controller_->setBgColor(color);
    return 0;
}

void COrvaneWbExternalControllerImpl::restyleText(bool counted, const std::function<void(OvTextFormat&)>& change) {
    restyleSelection(kOvInfoText, counted, [&](IOvShapeObj& s, OvShapeObjInfo& after) {
        // A shape that carries no text came back without the text part: nothing to change.
        if ((after.flags & kOvInfoText) == 0) return;
        change(after.textInfo.format);
        s.setTextFormat(after.textInfo.format);
        s.getShapeInfo(after);
    });
}

// The edit lock is held only to copy the selection: sending and recording call the controller.
void COrvaneWbExternalControllerImpl::restyleSelection(uint16_t part, bool counted,
                                                       const std::function<void(IOvShapeObj&, OvShapeObjInfo&)>& change) {
    std::vector<ShapePtr> shapes;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        shapes = activeShapes_;
    }
    for (const auto& shape : shapes) {
        OvShapeObjInfo before, after;
        editShape(shape, [&](IOvShapeObj& s) {
            after.flags = part;
            s.getType(after.type);
            s.getShapeInfo(after);
            before = after;
            change(s, after);
        });
        const OvShapeID id = shape->getShapeId();
        controller_->sendShapeObjInfo(id, after, true);
        recordGroupUpdate(id, before, after);
    }
    if (shapes.empty()) return;
    if (counted) ++actionCount_;
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    actionChangeMask_ |= part;
}

OvTextFormat COrvaneWbExternalControllerImpl::textFormat() {
    std::lock_guard<std::mutex> lock(toolMutex_);
    return textFormat_;
}

OvTextFormat COrvaneWbExternalControllerImpl::getTextFormat() {
    OvTextFormat format = textFormat();
    if (controller_) controller_->scaleSize(format.size, true);
    return format;
}

uint32_t COrvaneWbExternalControllerImpl::getLineWidth() {
    uint32_t width = 0;
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        width = toolStyle_.lineWidth;
    }
    if (controller_) controller_->scaleSize(width, true);
    return width == 0 ? 1 : width;
}

int COrvaneWbExternalControllerImpl::getBgColor(OvColor& color) {
    if (controller_) controller_->getBgColor(color);
    return 0;
}
