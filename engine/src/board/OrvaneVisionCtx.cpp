/*
 * Holds a board view's scale and offset, where the offset is the board point shown at the view's
 * top-left. Every change goes through commit, which refuses and logs a pair that fails the sanity
 * checks. The setters clamp the scale per axis to [minScale, maxScale]. When viewLimited is set,
 * they also bind the offset with bindOffset, so the view stays on the board or, with pdfLayout, on
 * the scrollable content. The conversions map a board point to the view as (p - offset) * scale,
 * with an optional horizontal flip, and fit areas or pictures into the view.
 */
#include "board/OrvaneVisionCtx.h"

#include <algorithm>
#include <cmath>

#include "board/ViewLimits.h"
#include "foundation/LogMessage.h"

using orvane::isSanePoint;
using orvane::isSaneScale;
using orvane::isSaneSize;
using orvane::isSaneValue;

// These are the default per-axis bounds; setInit and calculateBgPos can lower minScale below 0.1,
// but nothing here raises maxScale.
const float kMinZoomScale = 0.1f;
const float kMaxZoomScale = 5.0f;

namespace {

// The comparison is exact, so a scale that differs from initScale only by float rounding counts as
// not at init.
bool sameScale(const OvPoint& a, const OvPoint& b) { return a.x == b.x && a.y == b.y; }

// Binds an offset to the board (or to the scrollable content with pdfLayout) for scale s.
OvPoint bindOffset(const OrvaneVisionCtx& c, OvPoint p, OvPoint s) {
    // Without viewLimited the offset passes through unchanged, even when it lies off the board.
    if (!c.viewLimited) return p;
    const float vw = c.viewSize.width, vh = c.viewSize.height;
    const float bw = c.boardSize.width, bh = c.boardSize.height;
    OvPoint r;
    // In pdf layout, x is kept within initOffset.x margins of a width that falls back to 1280. h
    // is the content's on-screen height: the board's height fitted to the view width when the
    // board is relatively wider, otherwise the view height.
    if (c.pdfLayout) {
        const float ix = c.initOffset.x, iy = c.initOffset.y, ch = c.contentHeight;
        const float w = bw > 0 ? bw : 1280.0f;
        r.x = std::min(std::max(p.x, ix), w - ix - vw / s.x);
        const float h = (vw * bh < bw * vh) ? vw * bh / bw : vh;
        if (h > ch * s.y) {
            r.y = (ch - h / s.y) / 2;
        } else {
            r.y = std::min(std::max(p.y, iy), ch - iy - vh / s.y);
        }
    } else {
        // A board narrower than the view is centred. For example, with vw 1000, bw 800 and scale
        // 1, r.x = (800 - 1000) / 2 = -100, which leaves 100 px on each side.
        if (vw > bw * s.x) {
            r.x = (bw - vw / s.x) / 2;
        } else {
            // The offset is clamped so the view's right edge stays on the board. For example, with
            // bw 2000, vw 1000, scale 1 and p.x 1500, r.x = min(1500, 1000) = 1000.
            r.x = std::min(std::max(p.x, 0.0f), bw - vw / s.x);
        }
        if (vh > bh * s.y) {
            // Before viewInfoInited is set, a short board sits at the top instead of being
            // centred.
            r.y = c.viewInfoInited ? (bh - vh / s.y) / 2 : 0.0f;
        } else {
            r.y = std::min(std::max(p.y, 0.0f), bh - vh / s.y);
        }
    }
    // Directly written sizes could still be odd (a zero board width in the ratio): keep p then.
    return (std::isfinite(r.x) && std::isfinite(r.y)) ? r : p;
}

}  // namespace

OrvaneVisionCtx::OrvaneVisionCtx()
    : minScale{kMinZoomScale, kMinZoomScale}, maxScale{kMaxZoomScale, kMaxZoomScale} {}

// A rejected size leaves the stored one untouched; neither this nor setBoardSize re-binds the
// offset, which clip or rePosView does.
bool OrvaneVisionCtx::setViewSize(const OvSize& size) {
    if (!isSaneSize(size)) return false;
    viewSize = size;
    return true;
}

bool OrvaneVisionCtx::setBoardSize(const OvSize& size) {
    if (!isSaneSize(size)) return false;
    boardSize = size;
    return true;
}

// Each axis is clamped on its own, so x and y can end up at different scales. For example, with
// bounds 0.1 to 5, (7, 0.05) becomes (5, 0.1).
OvPoint OrvaneVisionCtx::clamp(OvPoint s) const {
    auto axis = [](float v, float lo, float hi) {
        if (v > hi) v = hi;
        if (lo > v) v = lo;  // the minimum wins when the bounds cross
        return v;
    };
    return {axis(s.x, minScale.x, maxScale.x), axis(s.y, minScale.y, maxScale.y)};
}

// This is the only writer of scale and offset here, and both are written together or not at all;
// op names the caller in the warning.
bool OrvaneVisionCtx::commit(OvPoint newScale, OvPoint newOffset, const char* op) {
    if (!isSaneScale(newScale) || !isSanePoint(newOffset)) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneVisionCtx::" << op << " refused scale=" << newScale.x << ","
                                    << newScale.y << " offset=" << newOffset.x << "," << newOffset.y;
        return false;
    }
    scale = newScale;
    offset = newOffset;
    return true;
}

// In this file it is called only after a successful commit with viewLimited set.
void OrvaneVisionCtx::markInit() { atInitScale = sameScale(scale, initScale); }

bool OrvaneVisionCtx::atHome() const { return sameScale(scale, initScale) && sameScale(offset, initOffset); }

bool OrvaneVisionCtx::set(OvPoint s, OvPoint o) { return commit(s, o, "set"); }

bool OrvaneVisionCtx::setVision(OvPoint s, OvPoint o) {
    if (!viewLimited) return commit(s, o, "setVision");
    // Input that fails the checks still goes to commit, so the refusal is logged under this op
    // name; the other setters follow the same pattern.
    if (!isSaneScale(s) || !isSanePoint(o)) return commit(s, o, "setVision");
    const OvPoint ns = clamp(s);
    return commit(ns, bindOffset(*this, o, ns), "setVision");
}

// Unlike setVision, this clamps the scale even without viewLimited; bindOffset still leaves the
// offset as given in that case.
bool OrvaneVisionCtx::setClip(OvPoint s, OvPoint o) {
    if (!isSaneScale(s) || !isSanePoint(o)) return commit(s, o, "setClip");
    const OvPoint ns = clamp(s);
    return commit(ns, bindOffset(*this, o, ns), "setClip");
}

bool OrvaneVisionCtx::setScale(OvPoint s) {
    if (!isSaneScale(s)) return commit(s, offset, "setScale");
    const OvPoint ns = clamp(s);
    // The offset is kept and is bound for the new scale only under viewLimited.
    if (!commit(ns, viewLimited ? bindOffset(*this, offset, ns) : offset, "setScale")) return false;
    if (viewLimited) markInit();
    return true;
}

bool OrvaneVisionCtx::setScaleCenter(OvPoint s) {
    if (!isSaneScale(s)) return commit(s, offset, "setScaleCenter");
    const OvPoint ns = clamp(s);
    // This keeps the board point at the view's centre fixed. For example, with vw 1000, offset 0
    // and scale going from 1 to 2, the offset becomes 0 + 500 - 250 = 250, so board x 500 stays
    // centred.
    OvPoint o{offset.x + viewSize.width / (2 * scale.x) - viewSize.width / (2 * ns.x),
              offset.y + viewSize.height / (2 * scale.y) - viewSize.height / (2 * ns.y)};
    if (viewLimited) o = bindOffset(*this, o, ns);
    if (!commit(ns, o, "setScaleCenter")) return false;
    if (viewLimited) markInit();
    return true;
}

bool OrvaneVisionCtx::setScaleCenterInit(OvPoint s) {
    if (!isSaneScale(s)) return commit(s, offset, "setScaleCenterInit");
    const OvPoint ns = clamp(s);
    // Without viewLimited the offset resets to the origin and atInitScale is not updated.
    if (!viewLimited) return commit(ns, {0, 0}, "setScaleCenterInit");
    // The board is centred with the scale as requested, before clamping.
    const OvPoint o{(boardSize.width - viewSize.width / s.x) / 2, (boardSize.height - viewSize.height / s.y) / 2};
    if (!commit(ns, bindOffset(*this, o, ns), "setScaleCenterInit")) return false;
    markInit();
    return true;
}

bool OrvaneVisionCtx::setScaleCenterInitTranslate(OvPoint s, float tx, float ty) {
    if (!isSaneScale(s) || !isSaneValue(tx) || !isSaneValue(ty)) return commit({0, 0}, offset, "setScaleCenterInitTranslate");
    if (!viewLimited) return commit(s, offset, "setScaleCenterInitTranslate");
    // The board's centre maps to view point (vw/2 + tx, vh/2 + ty). The scale is committed
    // unclamped and the offset unbound.
    const OvPoint o{boardSize.width / 2 - (tx + viewSize.width / 2) / s.x,
                    boardSize.height / 2 - (ty + viewSize.height / 2) / s.y};
    if (!commit(s, o, "setScaleCenterInitTranslate")) return false;
    markInit();
    return true;
}

bool OrvaneVisionCtx::setOffset(OvPoint o) {
    if (!isSanePoint(o)) return commit(scale, o, "setOffset");
    return commit(scale, bindOffset(*this, o, scale), "setOffset");
}

bool OrvaneVisionCtx::setToInit(bool keepOffset) {
    // keepOffset keeps the current offset, bound for initScale; otherwise the view jumps to
    // initOffset. In both cases initScale is committed without clamping.
    return commit(initScale, keepOffset ? bindOffset(*this, offset, initScale) : initOffset, "setToInit");
}

bool OrvaneVisionCtx::setInit(OvPoint s, OvPoint o) {
    if (!isSaneScale(s) || !isSanePoint(o)) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneVisionCtx::setInit refused scale=" << s.x << "," << s.y;
        return false;
    }
    initScale = s;
    initOffset = o;
    // minScale is lowered so clamp can always reach the initial scale; for example, an init of
    // 0.05 makes minScale 0.05, and nothing here raises it again.
    minScale.x = std::min(minScale.x, s.x);
    minScale.y = std::min(minScale.y, s.y);
    return true;
}

bool OrvaneVisionCtx::setViewScale(float factor) {
    // factor is relative to initScale, so factor 2 with an init of 0.5 asks for a scale of 1.
    const OvPoint requested{factor * initScale.x, factor * initScale.y};
    if (!isSaneScale(requested)) return commit(requested, offset, "setViewScale");
    const OvPoint ns = clamp(requested);
    if (!commit(ns, viewLimited ? bindOffset(*this, offset, ns) : offset, "setViewScale")) return false;
    if (viewLimited) markInit();
    return true;
}

OvPoint OrvaneVisionCtx::clipScale(OvPoint s) const { return clamp(s); }

OvPoint OrvaneVisionCtx::clipOffset(OvPoint p) const { return bindOffset(*this, p, scale); }

bool OrvaneVisionCtx::clip() {
    const OvPoint ns = clamp(scale);
    if (!isSaneScale(ns)) return commit(ns, offset, "clip");
    return commit(ns, bindOffset(*this, offset, ns), "clip");
}

// clip does both steps, while clipS only clamps the scale and clipP only binds the offset.
bool OrvaneVisionCtx::clipS() { return commit(clamp(scale), offset, "clipS"); }

bool OrvaneVisionCtx::clipP() { return commit(scale, bindOffset(*this, offset, scale), "clipP"); }

bool OrvaneVisionCtx::move(int dx, int dy) {
    // dx and dy are view pixels, divided by the scale to get board units; for example, dx 100 at
    // scale 2 moves the offset by 50.
    const OvPoint o{offset.x + static_cast<float>(dx) / scale.x, offset.y + static_cast<float>(dy) / scale.y};
    if (!isSanePoint(o)) return commit(scale, o, "move");
    return commit(scale, bindOffset(*this, o, scale), "move");
}

bool OrvaneVisionCtx::scaleAbout(float factor, OvPoint c) {
    const OvPoint requested{scale.x * factor, scale.y * factor};
    if (!isSaneScale(requested) || !isSanePoint(c)) return commit(requested, c, "scale");
    const OvPoint ns = clamp(requested);
    // This keeps the board point under view point c fixed, since offset + c/scale is the same
    // before and after.
    OvPoint o{offset.x + c.x / scale.x - c.x / ns.x, offset.y + c.y / scale.y - c.y / ns.y};
    if (viewLimited && isSanePoint(o)) o = bindOffset(*this, o, ns);
    if (!commit(ns, o, "scale")) return false;
    if (viewLimited) markInit();
    return true;
}

bool OrvaneVisionCtx::focus(float x, float y) {
    const OvPoint p{x, y};
    if (!isSanePoint(p)) return commit(scale, p, "focus");
    auto zoomAbout = [&](OvPoint ns) {
        return OvPoint{offset.x + p.x / scale.x - p.x / ns.x, offset.y + p.y / scale.y - p.y / ns.y};
    };
    if (!viewLimited) {
        // Without viewLimited, focus toggles. Away from home it returns to init. At home it zooms
        // about (x, y) to twice initScale, or to 1 where initScale is below 1, with no clamping or
        // binding.
        if (!atHome()) return commit(initScale, initOffset, "focus");
        const OvPoint ns{initScale.x < 1.0f ? 1.0f : 2 * initScale.x, initScale.y < 1.0f ? 1.0f : 2 * initScale.y};
        return commit(ns, zoomAbout(ns), "focus");
    }
    // With pdfLayout only the scale decides, so a scrolled document at init scale still zooms in;
    // otherwise both scale and offset must be at init.
    const bool zoomIn = pdfLayout ? sameScale(scale, initScale) : atHome();
    if (zoomIn) {
        const OvPoint ns = clamp({2 * initScale.x, 2 * initScale.y});
        if (!isSaneScale(ns)) return commit(ns, offset, "focus");
        const OvPoint o = zoomAbout(ns);
        return commit(ns, isSanePoint(o) ? bindOffset(*this, o, ns) : o, "focus");
    }
    if (!pdfLayout) return commit(initScale, initOffset, "focus");
    // Zooming out in pdf layout keeps the vertical scroll position, bound for initScale, and
    // resets x to initOffset.x.
    return commit(initScale, bindOffset(*this, {initOffset.x, offset.y}, initScale), "focus");
}

bool OrvaneVisionCtx::rePosView(OvSize previous) {
    const OvPoint ns = clamp(scale);
    if (!isSaneScale(ns) || !isSaneSize(previous)) return commit(ns, offset, "rePosView");
    // previous is the old view size and viewSize the new one, and the board point at the old
    // centre moves to the new centre. For example, with offset 0, scale 1 and width going from
    // 1000 to 800, x = 500 - 400 = 100.
    const OvPoint o{offset.x + previous.width / (2 * scale.x) - viewSize.width / (2 * ns.x),
                    offset.y + previous.height / (2 * scale.y) - viewSize.height / (2 * ns.y)};
    return commit(ns, isSanePoint(o) ? bindOffset(*this, o, ns) : o, "rePosView");
}

void OrvaneVisionCtx::fromVision(const OvVision& area, OvPoint& outScale, OvPoint& outOffset) const {
    const float w = viewSize.width, h = viewSize.height;
    // "Not greater than 0" also catches NaN; the view itself must be a real size too.
    const bool valid = area.width > 0 && area.height > 0 && orvane::isSaneVision(area) && w > 0 && h > 0 &&
                       isSaneValue(w) && isSaneValue(h);
    if (!valid) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneVisionCtx::fromVision invalid size";
        // On invalid input the out parameters are left as they were.
        return;
    }
    OvPoint s, o;
    // The area is fitted with one uniform scale: a relatively wider area fits the width and is
    // centred vertically, otherwise the height. For example, a 1000x500 view and a 400x100 area at
    // 0,0 give k = 2.5 and o.y = -(200 - 100) / 2 = -50.
    if (area.width * h > area.height * w) {
        const float k = w / area.width;
        s = {k, k};
        o = {area.x, area.y - (h / k - area.height) / 2};
    } else {
        const float k = h / area.height;
        s = {k, k};
        o = {area.x - (w / k - area.width) / 2, area.y};
    }
    if (!isSaneScale(s) || !isSanePoint(o)) {
        ORVANE_LOG_THIS(LS_WARNING) << "OrvaneVisionCtx::fromVision invalid size";
        return;
    }
    outScale = s;
    outOffset = o;
}

OvVision OrvaneVisionCtx::toVision() const {
    // Returns the board rectangle the view shows; for example, 1000 px at scale 2 covers 500 board
    // units.
    return {offset.x, offset.y, viewSize.width / scale.x, viewSize.height / scale.y};
}

void OrvaneVisionCtx::toWeb(OvPoint& relativeScale, OvPoint& pixelOffset) const {
    // Both values are relative to init: the scale as a ratio to initScale, and the offset as the
    // view-pixel distance from initOffset.
    relativeScale = {scale.x / initScale.x, scale.y / initScale.y};
    pixelOffset = {scale.x * (offset.x - initOffset.x), scale.y * (offset.y - initOffset.y)};
}

void OrvaneVisionCtx::toViewCoord(OvPoint& p) const {
    if (hFlip) p.x = boardSize.width - p.x;
    p = {(p.x - offset.x) * scale.x, (p.y - offset.y) * scale.y};
}

void OrvaneVisionCtx::toWbCoord(OvPoint& p) const {
    p = {p.x / scale.x + offset.x, p.y / scale.y + offset.y};
    // The flip comes after the inverse transform, so this exactly reverses toViewCoord.
    if (hFlip) p.x = boardSize.width - p.x;
}

void OrvaneVisionCtx::calculateBgPos(float w, float h, bool useInit, OvPoint& outScale, OvPoint& outOffset) {
    // useInit copies the init values without any checks and without touching minScale.
    if (useInit) {
        outScale = initScale;
        outOffset = initOffset;
        return;
    }
    const float vw = viewSize.width, vh = viewSize.height;
    // This returns only when both picture sides, or both view sides, are unusable; the scale check
    // below catches a bad result from one side.
    if (!(w > 0) && !(h > 0)) return;
    if (!(vw > 1.0f) && !(vh > 1.0f)) return;
    if (!isSaneValue(w) || !isSaneValue(h)) return;
    float s = 0;
    OvPoint o{0, 0};
    bool computed = true;
    switch (bgRenderMode) {
        // Mode 0 fits the whole picture, 1 fills the view, 2 fits the width, 3 fits the height,
        // and 4 fits like mode 0 and also centres the other axis.
        case 0: s = (vh * w >= vw * h) ? vw / w : vh / h; break;
        case 1: s = (vh * w < vw * h) ? vw / w : vh / h; break;
        case 2: s = vw / w; break;
        case 3: s = vh / h; break;
        case 4:
            if (vh * w >= vw * h) {
                s = vw / w;
                o = {0, (h - vh / s) / 2};
            } else {
                s = vh / h;
                o = {(w - vw / s) / 2, 0};
            }
            break;
        // An unknown mode keeps the caller's outScale and outOffset, but they are still capped
        // below and can still lower minScale.
        default: computed = false; break;
    }
    if (computed) {
        // A zero side of the view or the picture would give a zero or infinite scale.
        if (!orvane::isSaneScaleValue(s) || !isSanePoint(o)) return;
        outScale = {s, s};
        outOffset = o;
    }
    // Capping at maxScale and lowering minScale to the result means clamp keeps the background
    // fit.
    outScale.x = std::min(outScale.x, maxScale.x);
    outScale.y = std::min(outScale.y, maxScale.y);
    if (!isSaneScale(outScale)) return;
    minScale.x = std::min(minScale.x, outScale.x);
    minScale.y = std::min(minScale.y, outScale.y);
}

OvRectRgn OrvaneVisionCtx::calculateImgRgn(uint32_t iw, uint32_t ih, OvOrderType order, OvPoint at, OvPoint sc,
                                           bool fitToBoard) const {
    const float fw = static_cast<float>(iw), fh = static_cast<float>(ih);
    OvRectRgn r;
    // Non-background images are placed in view pixels, while background images are laid on the
    // board by bgRenderMode and mapped with at as offset and sc as scale.
    if (order != kOvOrderBg) {
        const float vw = viewSize.width, vh = viewSize.height;
        // An image that fits is shown at its natural size, centred. For example, a 1000x800 view
        // and a 500x400 image give {250, 200, 750, 600}.
        if (vw >= fw && vh >= fh) {
            r.left = (vw - fw) / 2;
            r.top = (vh - fh) / 2;
            r = {r.left, r.top, r.left + fw, r.top + fh};
        } else if (vh * fw > vw * fh) {
            const float h2 = vw * fh / fw;
            const float top = (vh - h2) / 2;
            r = {0, top, vw, top + h2};
        } else if (ih > 0) {
            const float w2 = vh * fw / fh;
            const float left = (vw - w2) / 2;
            r = {left, 0, left + w2, vh};
        }
    } else {
        float x0 = 0, y0 = 0, w2 = fw, h2 = fh;
        bool placed = true;
        if (fitToBoard) {
            const float bw = boardSize.width, bh = boardSize.height;
            if (iw == 0 || ih == 0) {
                placed = false;  // nothing to fit: an empty region at the board origin
            } else {
                switch (bgRenderMode) {
                    case 0:
                        if (bh * fw >= bw * fh) { w2 = bw; h2 = bw * fh / fw; } else { w2 = bh * fw / fh; h2 = bh; }
                        break;
                    case 1:
                        if (bh * fw > bw * fh) { w2 = bh * fw / fh; h2 = bh; } else { w2 = bw; h2 = bw * fh / fw; }
                        break;
                    case 2: w2 = bw; h2 = bw * fh / fw; break;
                    case 3: w2 = bh * fw / fh; h2 = bh; break;
                    case 4:
                        // Mode 4 keeps the natural size, centred, when the picture is smaller than
                        // the board along its fitting axis; otherwise it fits that axis and
                        // centres the other.
                        if (bh * fw >= bw * fh) {
                            if (bw > fw) { x0 = (bw - fw) / 2; y0 = (bh - fh) / 2; }
                            else { w2 = bw; h2 = bw * fh / fw; y0 = (bh - h2) / 2; }
                        } else {
                            if (bh > fh) { x0 = (bw - fw) / 2; y0 = (bh - fh) / 2; }
                            else { w2 = bh * fw / fh; h2 = bh; x0 = (bw - w2) / 2; }
                        }
                        break;
                    default: placed = false; break;
                }
            }
        }
        if (placed) {
            r = {(x0 - at.x) * sc.x, (y0 - at.y) * sc.y, (x0 + w2 - at.x) * sc.x, (y0 + h2 - at.y) * sc.y};
        } else {
            r = {-at.x * sc.x, -at.y * sc.y, 0, 0};
        }
    }
    const bool finite = std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
    // Any non-finite edge, for example from a zero view or board size, yields a default region
    // instead.
    return finite ? r : OvRectRgn{};
}

OvRectRgn OrvaneVisionCtx::calculateMediaRgn(OvWbDrawType) const {
    // Every draw type gets a centred region half the view's size, with each half truncated. For
    // example, a 1001x600 view gives {250.5, 150, 750.5, 450}.
    const float hw = std::trunc(viewSize.width / 2), hh = std::trunc(viewSize.height / 2);
    const float left = (viewSize.width - hw) / 2, top = (viewSize.height - hh) / 2;
    return {left, top, left + hw, top + hh};
}
