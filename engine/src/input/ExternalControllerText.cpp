// Text placed by the local participant: at a point while it is typed (a text 200 view units wide
// that stays active), or in a rectangle (drawn for 1500 ms, then left to the render host's own
// text layer). Each is sent as final, recorded for undo and counted.
#include <algorithm>
#include <cstdint>
#include <string>

#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/FiniteInput.h"
#include "input/ShapeRecordParts.h"

#include "shapes/IOvShapeObj.h"

namespace {
// A text placed at a point starts this wide, in view units.
constexpr float kTypedTextWidth = 200.0f;
// A text placed in a rectangle is drawn this long.
constexpr uint32_t kPlacedTextShownMs = 1500;
constexpr OrvaneWbDrawEvent kDrawEventText = 8;

// The host's text as a string of its own; false for a null text with a length.
bool copyText(const char* text, size_t length, std::string& out) {
    if (text == nullptr) return length == 0;
    out.assign(text, length);
    return true;
}
}  // namespace

int COrvaneWbExternalControllerImpl::onTextInput(OvTextFormat format, const char* text, size_t length, OvPoint point) {
    std::string copy;
    const bool valid = inputcheck::finite(point) && copyText(text, length, copy);
    if (const int refused = editRefusal(valid)) return refused;
    const OvRect at{point.x, point.y, kTypedTextWidth, 0.0f};
    if (handOff([this, format, copy, at] { placeText(format, copy, at, true); })) return 0;
    return placeText(format, copy, at, true);
}

int COrvaneWbExternalControllerImpl::onTextDraw(OvTextFormat format, const char* text, size_t length, OvRect rect) {
    std::string copy;
    const bool valid = inputcheck::finite(rect) && copyText(text, length, copy);
    if (const int refused = editRefusal(valid)) return refused;
    if (handOff([this, format, copy, rect] { placeText(format, copy, rect, false); })) return 0;
    return placeText(format, copy, rect, false);
}

// typing: the text stays in the active list and keeps being drawn; otherwise it is counted in the
// text statistics and stops being drawn 1500 ms later.
int COrvaneWbExternalControllerImpl::placeText(const OvTextFormat& format, const std::string& text, OvRect rect,
                                               bool typing) {
    flushActive();
    const OvPoint origin{rect.x, rect.y};
    const ShapePtr shape = controller_->createShapeObj(kOvDrawText, origin);
    if (!shape) return -5;
    if (typing) {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        activeShapes_.push_back(shape);
    }
    OvTextFormat scaled = format;
    controller_->scaleSizeFromView(scaled.size);
    editShape(shape, [&](IOvShapeObj& s) {
        s.setEndPoint({rect.x + rect.width, rect.y + rect.height});
        s.setRenderable(true);
        s.setTextFormat(scaled);
        s.setTextData(text.data(), text.size());
    });
    const OvShapeObjInfo record = readRecord(shape, inputparts::kAllButRegion);
    const OvShapeID id = shape->getShapeId();
    onCursorPos(origin, true, kOrvaneAlignLeft);
    controller_->sendShapeObjInfo(id, record, true);
    controller_->onDrawEvent(kDrawEventText);
    recordCreate(id, record);
    ++actionCount_;
    if (!typing) {
        collectTextDrawStats(text.size());
        delayRenderableReset(shape, kPlacedTextShownMs, false);
    }
    return 0;
}

void COrvaneWbExternalControllerImpl::collectTextDrawStats(size_t length) {
    const auto counted = static_cast<uint32_t>(std::min<size_t>(length, UINT32_MAX));
    std::lock_guard<std::mutex> lock(statsMutex_);
    stats_.addText(counted);
}
