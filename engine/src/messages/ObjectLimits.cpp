/*
 * Checks an object's decoded shape information against the per-message limits before it is
 * applied. Only the parts that the effective flags mark as present are checked, and each is tested
 * against its own cap. The first part over a limit is named in why. messageWithinLimits checks
 * only the length of a whole message text.
 */
#include "messages/ObjectLimits.h"

#include <cmath>

#include "messages/MessageLimits.h"

namespace orvane {

namespace {

// NaN fails isfinite, and both signs are bounded by the same value; exactly ±kMaxCoordinate
// passes.
bool coordinatesFit(const std::vector<float>& values) {
    for (float v : values) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
    }
    return true;
}

// why receives the name of the part, never the offending value.
bool fail(std::string& why, const char* part) {
    why = part;
    return false;
}

}  // namespace

bool objectWithinLimits(const OvShapeObjInfo& info, std::string& why) {
    // The flags come from combining the type with info.flags. A part whose flag is absent goes
    // unchecked, whatever it holds.
    const uint16_t flags = ovEffectiveInfoFlags(info.type, info.flags);
    // These two strings are checked whatever the flags are.
    if (info.pageId.size() > kMaxIdBytes || info.orderTime.size() > kMaxIdBytes) return fail(why, "page id or order time");
    if ((flags & kOvInfoPoints) != 0 &&
        (info.points.size() > 2 * kMaxShapePoints || !coordinatesFit(info.points))) {
        return fail(why, "points");
    }
    if ((flags & kOvInfoStyle) != 0 && info.style.lineWidth > kMaxLineWidth) return fail(why, "line width");
    if ((flags & kOvInfoText) != 0) {
        if (info.textInfo.text.size() > kMaxTextBytes) return fail(why, "text");
        if (info.textInfo.glyphs.size() > kMaxGlyphPackBytes) return fail(why, "glyph pack");
        if (info.textInfo.format.size > kMaxFontSize) return fail(why, "font size");
    }
    if ((flags & kOvInfoImage) != 0) {
        const OvImageInfo& image = info.imageInfo;
        if (image.url.size() > kMaxUrlBytes || image.host.size() > kMaxUrlBytes || image.backHost.size() > kMaxUrlBytes) {
            return fail(why, "image address");
        }
        // A zero side passes, and the bounds are inclusive, so 65536 pixels is allowed and 65537
        // is not.
        if (image.width < 0 || image.width > kMaxImageSide || image.height < 0 || image.height > kMaxImageSide) {
            return fail(why, "image size");
        }
    }
    if ((flags & kOvInfoMediaInfo) != 0 && info.mediaInfo.url.size() > kMaxUrlBytes) return fail(why, "media address");
    if ((flags & kOvInfoClip) != 0 &&
        (info.clipData.size() > kMaxClipFloats || info.clipSegments.size() > kMaxClipSegments ||
         !coordinatesFit(info.clipData))) {
        return fail(why, "erased pieces");
    }
    return true;
}

// A text of exactly kMaxMessageBytes passes.
bool messageWithinLimits(const std::string& text) { return text.size() <= kMaxMessageBytes; }

}  // namespace orvane
