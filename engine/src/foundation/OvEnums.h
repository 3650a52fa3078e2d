// Enumerations shared by the shapes, the controller and the message protocol. Their word forms in
// messages are given by the converters (MessageVocabulary.h).
#pragma once

#include <cstdint>

// Kind of a drawing tool or shape. 10 and 11 are tools that make no shape.
enum OvWbDrawType : uint32_t {
    kOvDrawUnknown = 1,
    kOvDrawPen = 4,
    kOvDrawLine = 5,
    kOvDrawRect = 6,
    kOvDrawEllipse = 7,
    kOvDrawImage = 8,
    kOvDrawText = 9,
    kOvDrawEraserTool = 10,
    kOvDrawEraser2 = 11,
    kOvDrawEraser = 12,
    kOvDrawArrow = 13,
    kOvDrawPolyline = 14,
    kOvDrawPolygon = 15,
    kOvDrawArc = 16,
    kOvDrawCurve = 17,
    kOvDrawLaserImage = 18,
    kOvDrawVideo = 19,
    kOvDrawAudio = 20,
    kOvDrawStamp = 21,
    kOvDrawVanishingPen = 22,
    kOvDrawHighlighter = 23,
};

// Z-order class of a shape.
enum OvOrderType : uint32_t {
    kOvOrderBg = 0,
    kOvOrderBack = 1,
    kOvOrderNormal = 2,
    kOvOrderFront = 3,
};

enum OvFillType : uint32_t {
    kOvFillNone = 1,
    kOvFillColor = 2,        // filled, no outline
    kOvFillColorBorder = 3,  // filled and outlined
};

// Also ORed into font keys (bits 12-15).
enum OvFontStyle : uint32_t {
    kOvFontNormal = 0,
    kOvFontItalic = 0x1000,
    kOvFontBold = 0x2000,
    kOvFontBoldItalic = 0x3000,
};

enum OvLineCap : uint32_t {
    kOvCapButt = 0,
    kOvCapRound = 1,
    kOvCapSquare = 2,
};

// Horizontal alignment of a cursor label.
enum OrvaneAlign : int32_t {
    kOrvaneAlignLeft = 0,
    kOrvaneAlignCenter = 1,
    kOrvaneAlignRight = 2,
};

// Kind of a (remote or local) cursor.
enum OrvaneCursorType : uint32_t {
    kOrvaneCursorNone = 0,
    kOrvaneCursorDraw = 1,
    kOrvaneCursorSelect = 2,
    kOrvaneCursorErase = 3,
    kOrvaneCursorText = 4,
    kOrvaneCursorPolygon = 5,
};

// Whose shapes a clear request removes.
enum OrvaneClearReqType : uint32_t {
    kOrvaneClearAll = 0,
    kOrvaneClearOthers = 1,
    kOrvaneClearSelf = 2,
    kOrvaneClearUnknown = 3,
};

// Whiteboard control operations.
enum OrvaneWbCtrlType : uint32_t {
    kOrvaneWbCtrlNone = 0,
    kOrvaneWbCtrlStart = 1,
    kOrvaneWbCtrlStop = 2,
    kOrvaneWbCtrlAddPage = 3,
    kOrvaneWbCtrlDelPage = 4,
    kOrvaneWbCtrlSelPage = 5,
    kOrvaneWbCtrlNextPage = 6,
    kOrvaneWbCtrlPrevPage = 7,
};

// A participant's role: an administrator reaches every shape, the others only their own.
enum OrvaneRoleType : int32_t {
    kOrvaneRoleAdmin = 0,
    kOrvaneRoleUser = 1,
    kOrvaneRoleViewer = 2,
};

// Board mode of a whiteboard; 1 keeps the board at a fixed aspect size.
enum OrvaneWbMode : int32_t {
    kOrvaneWbModeFree = 0,
    kOrvaneWbModeFixed = 1,
};

// What a snapshot shows: 0 the current view at the current scale; 2 a thumbnail whose shorter side
// is 360 pixels; 3 the drawn content fitted to the board; 4 the same on a board whose shorter side
// is 360 pixels; any other value (1 among them) the content region at scale 1.
enum OrvaneSnapshotMode : int32_t {
    kOrvaneSnapshotView = 0,
    kOrvaneSnapshotContent = 1,
    kOrvaneSnapshotThumbnail = 2,
    kOrvaneSnapshotFitBoard = 3,
    kOrvaneSnapshotFitBoardSmall = 4,
};

// Result code of an engine operation or report: 0 success, negative values failures.
using OrvaneResult = int32_t;
