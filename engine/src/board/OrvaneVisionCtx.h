// The whiteboard's view transform: maps board coordinates to the pixels of the view that shows the
// current page and back, keeps the home position and the allowed scale range, and computes the home
// position of a page from its background. In the bounded mode (viewLimited) pans and zooms cannot
// move the board, or a scrolling PDF's content, out of the view.
//
// A plain value holder with no lock: its owner (the controller) serialises every access. The owner
// reads and writes the fields directly; the operations below refuse non-finite or absurd input and
// results (see ViewLimits.h) and then keep the previous state, so a stored scale is never zero.
#pragma once

#include <cstdint>

#include "board/OrvaneWbModes.h"
#include "board/OvVision.h"
#include "drawing/OvGeometry.h"
#include "foundation/OvEnums.h"

class OrvaneVisionCtx {
public:
    OrvaneVisionCtx();

    // Fields in declaration order.
    OvSize viewSize{1, 1};   // view size in pixels
    OvPoint offset{0, 0};    // board point at the view's top-left corner
    OvSize boardSize{0, 0};  // the whiteboard's aspect size in board units
    OvPoint scale{1, 1};     // view pixels per board unit
    bool hFlip = false;      // mirror about boardSize.width
    bool atInitScale = true;
    OvPoint minScale;
    OvPoint maxScale;
    OvPoint initScale{1, 1};
    OvPoint initOffset{0, 0};
    float contentHeight = 0;      // scrollable content height (a PDF's total height)
    bool viewInfoInited = true;   // bounded mode: a board lower than the view is centred vertically
    bool viewLimited = false;     // bounded mode
    bool pdfLayout = false;       // bounded mode binds to the scrollable content instead of the board
    OrvaneBGRenderMode bgRenderMode = 4;

    // Guarded writers of the owner's fields: non-finite, negative or absurd sizes are refused.
    bool setViewSize(const OvSize& size);
    bool setBoardSize(const OvSize& size);

    // Each setter returns false when it refused its input or its result and changed nothing.
    bool set(OvPoint newScale, OvPoint newOffset);
    bool setVision(OvPoint newScale, OvPoint newOffset);
    bool setClip(OvPoint newScale, OvPoint newOffset);
    bool setScale(OvPoint newScale);
    bool setScaleCenter(OvPoint newScale);
    bool setScaleCenterInit(OvPoint newScale);
    bool setScaleCenterInitTranslate(OvPoint newScale, float tx, float ty);
    bool setOffset(OvPoint newOffset);
    bool setToInit(bool keepOffset);
    bool setInit(OvPoint newScale, OvPoint newOffset);
    bool setViewScale(float factor);

    OvPoint clipScale(OvPoint s) const;
    OvPoint clipOffset(OvPoint p) const;
    bool clip();
    bool clipS();
    bool clipP();

    bool move(int dx, int dy);
    // Zoom by factor about a view point (the board point under it stays under it). Named apart from
    // the scale field, which C++ does not allow to share a name with a member function.
    bool scaleAbout(float factor, OvPoint centre);
    bool focus(float x, float y);
    bool rePosView(OvSize previous);

    void fromVision(const OvVision& area, OvPoint& outScale, OvPoint& outOffset) const;
    OvVision toVision() const;
    void toWeb(OvPoint& relativeScale, OvPoint& pixelOffset) const;
    void toViewCoord(OvPoint& p) const;
    void toWbCoord(OvPoint& p) const;

    // Home position of a background of width x height; may lower minScale.
    void calculateBgPos(float width, float height, bool useInit, OvPoint& outScale, OvPoint& outOffset);
    OvRectRgn calculateImgRgn(uint32_t imageWidth, uint32_t imageHeight, OvOrderType order, OvPoint atOffset,
                              OvPoint atScale, bool fitToBoard) const;
    OvRectRgn calculateMediaRgn(OvWbDrawType type) const;

private:
    OvPoint clamp(OvPoint s) const;
    // Stores scale and offset when both are sane; false (and nothing stored) otherwise.
    bool commit(OvPoint newScale, OvPoint newOffset, const char* op);
    void markInit();
    bool atHome() const;
};
