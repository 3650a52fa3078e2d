// The input side of a whiteboard engine: the render host feeds it pointer, text and tool input in
// view coordinates, the engine drives its cursor, laser and set-up operations, and it reports tool,
// selection and cursor changes back through Callback. The engine owns the one instance and hands
// it out as this interface.
//
// Result codes: 0 done (also when the call moved to the engine's work thread), 1 not to be
// synchronised, -2 no active shape, -4 missing argument, -8 not initialised, -121 refused to a
// viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/OrvaneWbControllerTypes.h"
#include "drawing/OvGeometry.h"
#include "drawing/OvShapeParts.h"
#include "foundation/OvColor.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

class IOvShapeObj;

class IOrvaneWbExternalController {
public:
    // Implemented by the render host. Calls are made without any lock of the input controller
    // held; setCallback waits for calls in progress on other threads.
    class Callback {
    public:
        virtual void onShapeDrawTypeChanged(OvWbDrawType type) = 0;
        virtual void onTextFormatChanged(OvTextFormat format) = 0;
        virtual void onFontStyleChanged(OvFontStyle style) = 0;
        virtual void onFontSizeChanged(uint32_t size) = 0;
        virtual void onFontColorChanged(OvColor color) = 0;
        virtual void onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>> shapes) = 0;
        virtual void onAllShapeUnselected() = 0;
        virtual void onShapeStateChanged(std::shared_ptr<IOvShapeObj> shape, bool state) = 0;
        virtual void onForceMultistageShapeEnd() = 0;
        virtual void onSnapshotRequested(OrvaneSnapshotMode mode, const std::string& path) = 0;
        virtual void onRoleTypeChanged(OrvaneRoleType role) = 0;
        virtual void onCursorAdded(OrvaneCursor cursor) = 0;
        virtual void onCursorUpdated(OrvaneCursor cursor) = 0;
        virtual void onCursorRemoved(orvane::UserID user) = 0;
        virtual void onRemoveAllCursor() = 0;
        virtual void onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>> shapes, bool all) = 0;
        virtual ~Callback() = default;
    };

    // Strokes, in view coordinates. onShapeDrawStart runs on its caller's thread once the work
    // loop has run everything queued before it, and returns the new shape (empty when not
    // initialised, for a viewer, for a non-finite point or when no shape could be made). The
    // others move to the work thread: 0, 1 (onShapeDrawEnd: dropped as a tap), -2 no stroke
    // started, -4 a non-finite point, -8 not initialised.
    virtual std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType type, OvPoint point) = 0;
    virtual int onShapeDrawInProgress(OvPoint point, bool addVertex) = 0;
    virtual int onShapeDrawEnd(OvPoint point) = 0;
    virtual int onShapeDrawCancel() = 0;

    // Text, pictures, media, the laser pointer and the eraser marker, in view coordinates. Each
    // refuses with -8 before initialisation, -121 for a viewer and -4 for a non-finite point or
    // rectangle, then moves to the work thread (0) or runs there: -5 when no shape could be made.
    // A text is a pointer and a length (a null text with length 0 is empty, with any other length
    // -4); its bytes are copied before the call returns. onImageDraw's order 0 sets the
    // background of page `number` (1-based) of the current document; the orders 1 to 3 add an
    // image shape (another order -4); either is sent and recorded once its picture is placed. onMediaDraw takes the
    // types 19 (video) and 20 (audio) only (-4 otherwise). onInShapeRgn runs on its caller's thread
    // and gives the topmost shape at the point, or empty (also before initialisation, for a
    // viewer and for a non-finite point).
    virtual int onTextInput(OvTextFormat format, const char* text, size_t length, OvPoint point) = 0;
    virtual int onTextDraw(OvTextFormat format, const char* text, size_t length, OvRect rect) = 0;
    virtual int onImageDraw(OvOrderType order, std::string localPath, std::string url, uint32_t number) = 0;
    virtual int onMediaDraw(std::string localPath, std::string url, OvWbDrawType type) = 0;
    virtual int onMediaUpdate(std::shared_ptr<IOvShapeObj> shape, OvMediaPlay play) = 0;
    virtual int onLaserDraw(OvPoint point, bool clear) = 0;
    virtual int onEraserPosDraw(OvPoint point, bool clear) = 0;
    virtual std::shared_ptr<IOvShapeObj> onInShapeRgn(OvPoint point) = 0;
    // Whether a finished drawn shape, image or medium stays selected: -8, else 0 (work thread).
    virtual int setAutoSelected(bool on) = 0;

    // Selection, in view coordinates, on the caller's thread: a stroke still open is finished
    // first (after the work loop has run everything queued before), the old selection dropped.
    // Each returns the new selection; empty when not initialised, for a viewer, for a non-finite
    // point or region, and (the region form) with multi select off, when nothing changes.
    virtual std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint point) = 0;
    virtual std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvPoint from, OvPoint to) = 0;
    virtual std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvRectRgn region) = 0;
    virtual int onShapeUnselect() = 0;

    // Edits of selected shapes, framed by an action group that becomes one undo step; they move
    // to the work thread. 0, -4 an empty shape or a non-finite value, -8 not initialised, -121 a
    // viewer. A null anchor list is an empty one; a null text must come with length 0.
    virtual int onShapeActionGroupBegin(OrvaneWbDrawEvent event) = 0;
    virtual int onShapeMove(OvRectRgn region, std::shared_ptr<IOvShapeObj> shape,
                            std::shared_ptr<std::vector<OvPoint>> anchors) = 0;
    virtual int onShapeRemove(std::shared_ptr<IOvShapeObj> shape) = 0;
    // Removes every selected shape.
    virtual int onShapeRemove() = 0;
    virtual int onShapeReorder(OvOrderType order, std::shared_ptr<IOvShapeObj> shape) = 0;
    virtual int onTextUpdate(OvTextFormat format, const char* text, size_t length, OvRect rect,
                             std::shared_ptr<IOvShapeObj> shape) = 0;
    virtual int onShapeActionGroupEnd(OrvaneWbDrawEvent event) = 0;
    virtual int onShapeActionGroupCancel() = 0;

    // Copy keeps nothing (the caller passes its shapes to paste); paste puts an offset copy of
    // each shape on the current page and selects it. The area eraser clips the shapes under one
    // point or along a segment, on the caller's thread.
    virtual int onShapeCopy() = 0;
    virtual int onShapePaste(std::vector<std::shared_ptr<IOvShapeObj>> shapes) = 0;
    virtual int onShapeClip(OvPoint point) = 0;
    virtual int onShapeClip(OvPoint current, OvPoint previous) = 0;

    // The local pointer as a remote cursor and a local label; the periodic cursor withdrawal and
    // laser re-send of the engine's tick; closing the view.
    virtual int onCursorPos(OvPoint point, bool finalState, OrvaneAlign align) = 0;
    virtual int onCursorClear(bool force) = 0;
    virtual int onLaserCheck() = 0;
    virtual int onViewClose() = 0;

    // Behaviour switches: each stores its flag and returns 0.
    virtual int enableCursorSync(bool on) = 0;
    virtual int enableLocalCursorLabel(bool on) = 0;
    virtual int enableCursorSyncFinalOnly(bool on) = 0;
    virtual int enableDrawSyncFinalOnly(bool on) = 0;
    virtual int enableMovePosSync(bool on) = 0;
    virtual int enableMultiSelect(bool on) = 0;
    virtual int enableShowSelectLabel(bool on) = 0;
    virtual int enableTouchScreenMode(bool on) = 0;
    virtual int enableLowRefreshRate(bool on) = 0;

    // Undo and redo of the current page's own edits (on the work thread): 0, -8, -121 a viewer.
    virtual int undo() = 0;
    virtual int redo() = 0;

    // Set-up.
    virtual void setCallback(Callback* callback) = 0;
    virtual void setUserInfo(orvane::UserID user, std::string name) = 0;
    // Forgets the work loop, so every later operation runs on its caller's thread.
    virtual void cleanup() = 0;

    // Tool style: the eraser size in whiteboard units. Returns 0.
    virtual int setEraserSize(float size) = 0;

    // Limits of a freehand stroke: its duration in ms and its number of points. Each returns 0.
    virtual int setMaxDrawDuration(uint32_t ms) = 0;
    virtual int setMaxPathPointNum(uint32_t count) = 0;

    // Getters.
    virtual uint32_t getActionCount() = 0;
    // The current page's undo and redo availability; both left as they were without one.
    virtual int getUndoRedoStatus(bool& canUndo, bool& canRedo) = 0;

    virtual ~IOrvaneWbExternalController() = default;
};
