// The engine's input controller: implements IOrvaneWbExternalController for the render host and
// the engine, and IOrvaneWbController::cmdObserver for the whiteboard controller's reports.
//
// Threads. Its state belongs to the engine's work thread. An operation that follows the hand-off
// rule, called on another thread while a work loop is set, posts itself to the loop and returns 0
// at once; on the work thread, or once cleanup() has forgotten the loop, it runs on its caller.
// Posted tasks hold the input controller by plain pointer: the engine stops its work loop before
// it calls cleanup() and releases the input controller. The start of a stroke runs on the host
// thread that delivers touch input, after the work loop has run everything queued before it.
//
// Undo managers. The per-page managers and the current-manager pointer are used on the work
// thread only (or on the one thread left once cleanup() has forgotten the loop): the managers
// have no lock and call the controller, so the input controller serialises them by thread instead
// of holding a lock across those calls. The stroke start's flush, which records, runs on the work
// thread through waitProgress; the undo availability that other threads read is kept in atomics.
//
// Shapes. A shape on a page changes only under its canvas's lock: every shape call of the input
// controller goes through IOrvaneWbController::editShapeObj, with no lock of its own held and
// nothing but shape calls inside the edit.
//
// Locks, all members: the edit lock (recursive; active shapes, stroke state, pending hides, laser
// points), the vanishing-pen lock (the fading strokes and their timer), the user lock (local user
// and name), the tool lock (tool style), the statistics lock, and the slots of the Callback and of
// the work loop. The edit lock comes first; the others are leaves and are never held while another
// lock is taken. No lock of the input controller is held while it calls out: not the controller,
// not a shape, not the Callback (its slot lets setCallback wait for calls in progress instead),
// nor the work loop, which it reaches through its slot too.
//
// Controller reports. The controller calls the cmdObserver operations with none of its locks held.
// A handler takes the edit lock only for a change of the active list with nothing called inside
// (the picture and media completions, which also run inside drawShapeObjWithUrl on the thread
// that inserted them), and never holds it while it reports to the Callback: a host thread may
// hold a lock of its own while it asks this object for something under the edit lock. Longer
// work that needs the edit lock (a viewer's flush) is posted to the work loop with
// EventLoop::post. No handler calls a controller operation that reports to this observer again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "controller/IOrvaneWbController.h"
#include "drawing/OvShapeParts.h"
#include "input/InFlightSlot.h"
#include "input/IOrvaneWbExternalController.h"
#include "input/OrvaneWbExternalControllerStats.h"
#include "input/InputClock.h"
#include "input/RemovedShapes.h"
#include "input/StrokeStats.h"
#include "input/VanishingPens.h"

class COrvaneWbLocalCommandManager;
namespace evloop {
class EventLoop;
class Timer;
}  // namespace evloop

class COrvaneWbExternalControllerImpl : public IOrvaneWbExternalController, public IOrvaneWbController::cmdObserver {
public:
    // A null clock means the steady clock.
    explicit COrvaneWbExternalControllerImpl(std::shared_ptr<const InputClock> clock = nullptr);
    ~COrvaneWbExternalControllerImpl() override;
    COrvaneWbExternalControllerImpl(const COrvaneWbExternalControllerImpl&) = delete;
    COrvaneWbExternalControllerImpl& operator=(const COrvaneWbExternalControllerImpl&) = delete;

    // Strokes (ExternalControllerStrokes.cpp).
    std::shared_ptr<IOvShapeObj> onShapeDrawStart(OvWbDrawType type, OvPoint point) override;
    int onShapeDrawInProgress(OvPoint point, bool addVertex) override;
    int onShapeDrawEnd(OvPoint point) override;
    int onShapeDrawCancel() override;
    int setMaxDrawDuration(uint32_t ms) override;
    int setMaxPathPointNum(uint32_t count) override;

    // Text (ExternalControllerText.cpp).
    int onTextInput(OvTextFormat format, const char* text, size_t length, OvPoint point) override;
    int onTextDraw(OvTextFormat format, const char* text, size_t length, OvRect rect) override;

    // Pictures and media, and their completions (ExternalControllerPictures.cpp).
    int onImageDraw(OvOrderType order, std::string localPath, std::string url, uint32_t number) override;
    int onMediaDraw(std::string localPath, std::string url, OvWbDrawType type) override;
    int onMediaUpdate(std::shared_ptr<IOvShapeObj> shape, OvMediaPlay play) override;

    // Laser pointer, eraser marker and hit test (ExternalControllerPointers.cpp).
    int onLaserDraw(OvPoint point, bool clear) override;
    int onEraserPosDraw(OvPoint point, bool clear) override;
    std::shared_ptr<IOvShapeObj> onInShapeRgn(OvPoint point) override;

    int setAutoSelected(bool on) override;

    // Selection (ExternalControllerSelection.cpp): on the caller's thread.
    std::shared_ptr<IOvShapeObj> onShapeSelect(OvPoint point) override;
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvPoint from, OvPoint to) override;
    std::vector<std::shared_ptr<IOvShapeObj>> onShapeSelect(OvRectRgn region) override;
    int onShapeUnselect() override;

    // Edits of shapes (ExternalControllerEdits.cpp) and the action groups framing them
    // (ExternalControllerActionGroups.cpp); work thread.
    int onShapeActionGroupBegin(OrvaneWbDrawEvent event) override;
    int onShapeMove(OvRectRgn region, std::shared_ptr<IOvShapeObj> shape,
                    std::shared_ptr<std::vector<OvPoint>> anchors) override;
    int onShapeRemove(std::shared_ptr<IOvShapeObj> shape) override;
    int onShapeRemove() override;
    int onShapeReorder(OvOrderType order, std::shared_ptr<IOvShapeObj> shape) override;
    int onTextUpdate(OvTextFormat format, const char* text, size_t length, OvRect rect,
                     std::shared_ptr<IOvShapeObj> shape) override;
    int onShapeActionGroupEnd(OrvaneWbDrawEvent event) override;
    int onShapeActionGroupCancel() override;

    // Copy and paste (ExternalControllerPaste.cpp); the area eraser (ExternalControllerAreaEraser.cpp).
    int onShapeCopy() override;
    int onShapePaste(std::vector<std::shared_ptr<IOvShapeObj>> shapes) override;
    int onShapeClip(OvPoint point) override;
    int onShapeClip(OvPoint current, OvPoint previous) override;
    // Sends the clip state of each shape as an interim message; work thread.
    void onShapeClipped(const std::set<std::shared_ptr<IOvShapeObj>>& shapes);

    // Pages and steps (ExternalControllerPages.cpp).
    int addWbPage(uint32_t index, bool select) override;
    int removeWbPage(uint32_t index, bool select) override;
    int selectWbPage(uint32_t index) override;
    int nextWbPage() override;
    int prevWbPage() override;
    int nextStep() override;
    int prevStep() override;
    // The follow-up of a page change: drops the selection and sends the current document's
    // resource message. The arguments are carried along only.
    void onPageAction(uint32_t ctrlType, uint32_t index, const std::string& pageId);
    // Scrolls the PDF view of the current document to the page; the controller's result.
    int onPdfPageAction(uint32_t index);

    // Undo and redo of the current page (ExternalControllerUndo.cpp).
    int undo() override;
    int redo() override;
    int clearHistory() override;
    int snapshot(OrvaneSnapshotMode mode, std::string path) override;

    // Cursors, laser re-send, view close.
    int onCursorPos(OvPoint point, bool finalState, OrvaneAlign align) override;
    int onCursorClear(bool force) override;
    int onLaserCheck() override;
    int onViewClose() override;

    // Tool style and the restyling of the selection (ExternalControllerStyles.cpp).
    int setLineColor(OvColor color) override;
    int setLineWidth(uint32_t width) override;
    int setFillColor(OvColor color) override;
    int setFillType(OvFillType type) override;
    int setFontStyle(OvFontStyle style) override;
    int setFontSize(uint32_t size) override;
    int setFontColor(OvColor color) override;
    int setBgColor(OvColor color) override;
    // Tool, eraser size and stamps (ExternalControllerTools.cpp).
    int setEraserSize(float size) override;
    int setDrawType(OvWbDrawType type) override;
    int addStamp(std::string stampId, std::string path, bool resizable) override;
    int setStamp(std::string stampId) override;

    // Reads each component as 0..1 when it is at most 1 and as 0..255 above that: above 255
    // becomes 1, above 1 is divided by 255, below 0 and NaN become 0.
    static void clampColor(OvColor& color);

    // Switches.
    int enableCursorSync(bool on) override;
    int enableLocalCursorLabel(bool on) override;
    int enableCursorSyncFinalOnly(bool on) override;
    int enableDrawSyncFinalOnly(bool on) override;
    int enableMovePosSync(bool on) override;
    int enableMultiSelect(bool on) override;
    int enableShowSelectLabel(bool on) override;
    int enableTouchScreenMode(bool on) override;
    int enableLowRefreshRate(bool on) override;

    // Set-up.
    void setCallback(Callback* callback) override;
    void setUserInfo(orvane::UserID user, std::string name) override;
    void cleanup() override;

    // Getters.
    OvWbDrawType getDrawType() override;
    OvTextFormat getTextFormat() override;
    uint32_t getActionCount() override;
    int getBgColor(OvColor& color) override;
    uint32_t getLineWidth() override;
    int getUndoRedoStatus(bool& canUndo, bool& canRedo) override;
    // ExternalControllerStats.cpp.
    void getStats(OrvaneWbExternalControllerStats& out, bool reset) override;

    // -4 for a null loop or controller; the loop need not run yet.
    int initialize(evloop::EventLoop* loop, std::shared_ptr<IOrvaneWbController> controller);

    // Controller reports (on the controller's thread, with no controller lock held).
    void onPageUpdate(const std::string& pageId) override;
    void onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) override;
    void onMediaCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) override;
    void onVanishPenUpdated(std::shared_ptr<IOvShapeObj> shape) override;
    void onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes, bool all) override;
    void onClearPageList(std::vector<std::string> pageIds) override;
    void onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) override;
    void onShapeUnselected() override;
    void onRoleTypeChange(OrvaneRoleType role) override;
    void onLocalDrawModeChange(bool on) override;
    void onCursorAdd(OrvaneCursor cursor) override;
    void onCursorUpdate(OrvaneCursor cursor) override;
    void onCursorRemove(orvane::UserID user) override;

    // Blocks until the work loop has run every task posted before; returns at once on the work
    // thread, before initialisation and without a loop.
    void waitProgress();
    // True when a work loop is set and the caller is not on its thread.
    bool needSwitchThread();
    // Hides every active shape, removes its label or asks for a redraw, and empties the list.
    void clearActiveShape();
    // Finishes a stroke whose end never came: sends it as final and records it for undo as a
    // visibility change. Work thread.
    void flushShapeInProgress();
    // Flushes an unfinished stroke, drops the active shapes and reports the deselection; nothing
    // when no shape is active.
    void flushAndClearActive();
    bool inActiveShapeList(const std::shared_ptr<IOvShapeObj>& shape);
    // Where a cursor label naming the shape's creator goes, in view coordinates; may set align.
    OvPoint getShapeCursorPos(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& record,
                              OrvaneAlign& align);
    // Counts a drawn shape, and a path's duration and points.
    void collectShapeObjDrawStats(const std::shared_ptr<IOvShapeObj>& shape);
    // Adds one finished path: its duration since the draw start and its point count.
    void collectPathDrawStats(const std::shared_ptr<IOvShapeObj>& shape);
    StrokeStats drawStats();

    // Vanishing pens (ExternalControllerVanishingPens.cpp): starts the 100 ms fade timer unless it
    // runs; one fade step, which the timer runs on the work thread and tests call on their clock.
    void vanishpenDrawed();
    void vanishTick();
    bool vanishTimerRunning();

    // The body of the delayed renderable reset of a finished stroke or a placed text (work
    // thread): takes the shape's own entry off the pending hide list and stops drawing it; a
    // stroke that is active again is left drawn (keepActive), a text is hidden in any case.
    void renderableReset(const std::shared_ptr<IOvShapeObj>& shape, bool keepActive = true);
    // Whether the shape waits on the pending hide list.
    bool pendingHide(const std::shared_ptr<IOvShapeObj>& shape);

    // The last laser point given (sent or held back for the tick).
    OvPoint lastLaserPoint();

    // The draw types 4, 12, 22 and 23 (the mask 0xC01010 over types 0 to 23).
    static bool isPathType(OvWbDrawType type);

    // The user of the local cursor label.
    static orvane::UserID localLabelUser();

private:
    using Nanos = int64_t;
    using ShapePtr = std::shared_ptr<IOvShapeObj>;

    // What a move or an end needs of the stroke, copied under the edit lock.
    struct StrokeState {
        ShapePtr shape;
        Nanos drawStart = 0;
        bool sentBefore = false;
        Nanos lastSend = 0;
    };

    // Runs fn on the work thread and waits for it (at once there, or without a loop); skipped
    // once the loop has stopped.
    void runOnWorkThread(const std::function<void()>& fn);
    // Posts fn to the work loop after delayMs; false without a loop.
    bool postDelayed(uint32_t delayMs, std::function<void()> fn);
    // The shape's calls under its page canvas's lock.
    void editShape(const ShapePtr& shape, const std::function<void(IOvShapeObj&)>& edit);
    OvShapeObjInfo readRecord(const ShapePtr& shape, uint16_t flags);
    StrokeState strokeState();
    orvane::UserID localUser();

    // Stroke steps (ExternalControllerStrokes.cpp).
    OvShapeObjStyle strokeStyle();
    ShapePtr startStroke(OvWbDrawType type, OvPoint point);
    int moveStroke(OvPoint point, bool addVertex);
    bool strokeLimitReached(const StrokeState& stroke, OvPoint point);
    void sendOrRedraw(const ShapePtr& shape, OvPoint point, bool due);
    int endStroke(OvPoint point);
    int dropTap(const ShapePtr& shape);
    void hideAndSendFinal(const ShapePtr& shape);
    void sendFinalCursor(const ShapePtr& shape, const OvShapeObjInfo& record, OvPoint point);
    void releaseEndedStroke(const ShapePtr& shape, OvWbDrawType recordType);
    int cancelStroke();

    // Restyling (ExternalControllerStyles.cpp): applies `change` to the record of each selected
    // shape read with `part`, sends it final and adds it to the pending undo group; counts an
    // action when something was selected and `counted`. Work thread.
    void restyleSelection(uint16_t part, bool counted, const std::function<void(IOvShapeObj&, OvShapeObjInfo&)>& change);
    void restyleText(bool counted, const std::function<void(OvTextFormat&)>& change);
    OvTextFormat textFormat();

    // Pages (ExternalControllerPages.cpp).
    int pageRefusal() const;
    // Runs the page action on the work thread (posted from another).
    void pageActionOnWorkThread(uint32_t ctrlType, uint32_t index, const std::string& pageId);
    // The page id the controller gives for a change, followed by the page action or the PDF
    // scroll; -2 when it refuses.
    int changePage(OrvaneWbCtrlType ctrlType, uint32_t index, bool select);
    // False when the last turn or step was less than 300 ms ago; otherwise takes now as its time.
    bool takePageTurn();
    int step(bool next);

    // Path and drawn-shape counts of a finished shape (ExternalControllerStats.cpp).
    struct PathSample {
        OvWbDrawType type = kOvDrawUnknown;
        uint32_t durationMs = 0;
        uint32_t points = 0;
    };
    PathSample pathSample(const ShapePtr& shape);

    // Clear reports (ExternalControllerClears.cpp); work thread.
    void clearPageHistories(const std::vector<std::string>& pageIds);
    void recordClearedObjects(const std::vector<ShapePtr>& shapes);

    // Undo (ExternalControllerUndo.cpp); work thread.
    void recordCreate(const OvShapeID& id, const OvShapeObjInfo& record);
    void recordUpdate(const OvShapeID& id, const OvShapeObjInfo& before, const OvShapeObjInfo& after);
    int undoOrRedo(bool isUndo);
    void switchUndoManager(const std::string& pageId);
    void refreshUndoStatus();

    // Text steps (ExternalControllerText.cpp); work thread.
    int placeText(const OvTextFormat& format, const std::string& text, OvRect rect, bool typing);
    void collectTextDrawStats(size_t length);
    // Delays the renderable reset of a finished shape on the pending hide list.
    void delayRenderableReset(const ShapePtr& shape, uint32_t delayMs, bool keepActive);

    // Picture and media steps (ExternalControllerPictures.cpp).
    int insertImage(OvOrderType order, const OrvaneWbUrlInfo& urls, uint32_t number);
    int insertMedia(const OrvaneWbUrlInfo& urls, OvWbDrawType type);
    // Sends a placed picture or medium as final, records it for undo unless it is a background,
    // counts it and, with auto select on, selects it.
    void completePlaced(const ShapePtr& shape, OvShapeObjInfo& info, bool background);

    // Laser (ExternalControllerPointers.cpp); work thread.
    void moveLaser(OvPoint point);
    // Flushes an unfinished stroke and drops the active shapes, reporting nothing.
    void flushActive();

    // Selection steps (ExternalControllerSelection.cpp).
    void finishStrokeAndDeselect(bool emptyActionGroup);
    void selectShapes(const std::vector<ShapePtr>& shapes, bool label);
    OrvaneCursor selectionLabel(const ShapePtr& shape, const OvRectRgn& region);
    // Edit steps (ExternalControllerEdits.cpp, ExternalControllerActionGroups.cpp).
    int moveShape(OvRectRgn region, const ShapePtr& shape, const std::vector<OvPoint>& anchors);
    bool interimDue(const ShapePtr& shape);
    int removeShape(const ShapePtr& shape);
    void dropFromSelection(const ShapePtr& shape, OvWbDrawType type);
    int reorderShape(OvOrderType order, const ShapePtr& shape);
    int updateText(OvTextFormat format, const std::string& text, OvRect rect, const ShapePtr& shape);
    int beginActionGroup(OrvaneWbDrawEvent event);
    int endActionGroup(OrvaneWbDrawEvent event);
    int cancelActionGroup();
    void sendGroupFinals(const std::set<ShapePtr>& shapes, uint16_t mask);
    void recordGroupUpdate(const OvShapeID& id, const OvShapeObjInfo& before, const OvShapeObjInfo& after);
    // Sends one clear message naming the removed shapes; nothing when there are none.
    void sendRemoved(const orvane::UserID& op, const RemovedShapes& removed);
    // Paste and area-eraser steps (ExternalControllerPaste.cpp, ExternalControllerAreaEraser.cpp).
    int pasteShapes(const std::vector<ShapePtr>& shapes);
    ShapePtr pasteOne(const ShapePtr& source);
    int clipAt(OvPoint point);
    int clipAlong(OvPoint current, OvPoint previous);
    void joinActionGroup(const std::vector<ShapePtr>& shapes);
    void handOverClipped(std::set<ShapePtr> shapes);
    void splitClippedShapes(const std::set<ShapePtr>& shapes);
    // Replaces a clipped shape by pen pieces of its clip data; false when its data is short.
    bool splitOne(const ShapePtr& shape, RemovedShapes& removed);

    // Vanishing pens.
    void enterVanishingPen(ShapePtr shape);
    void removeExpiredPens(const std::vector<ShapePtr>& expired);

    // The refusal every editing input starts with: -8 not initialised, -121 a viewer, -4 when the
    // input is not valid; 0 to go on.
    int editRefusal(bool validInput) const;
    // Posts the task to the work loop when the caller is on another thread; true when posted.
    bool handOff(std::function<void()> task);
    Nanos nowNs() const;
    OvColor lineColor();
    void showLocalLabel(OvPoint point, OrvaneAlign align);
    bool cursorFiltered(bool finalState) const;
    void sendCursorPos(OvPoint point, bool finalState, OrvaneAlign align);

    std::shared_ptr<const InputClock> clock_;
    std::atomic<bool> initialised_{false};

    std::mutex userMutex_;
    orvane::UserID user_{"0", ""};
    std::string userName_;

    InFlightSlot<Callback> callback_;

    // The work loop: cleanup() waits for hand-offs and waits in progress on other threads, so
    // the engine may destroy the loop once cleanup() has returned.
    InFlightSlot<evloop::EventLoop> loop_;
    std::mutex vanishMutex_;  // the fading strokes and their timer
    VanishingPens vanishingPens_;
    std::unique_ptr<evloop::Timer> vanishTimer_;

    // Work thread only (see the header comment).
    std::map<std::string, std::shared_ptr<COrvaneWbLocalCommandManager>> undoManagers_;
    std::shared_ptr<COrvaneWbLocalCommandManager> currentUndo_;
    std::atomic<bool> canUndo_{false};
    std::atomic<bool> canRedo_{false};

    std::recursive_mutex editMutex_;
    std::vector<std::shared_ptr<IOvShapeObj>> activeShapes_;
    std::list<std::shared_ptr<IOvShapeObj>> pendingHide_;
    std::map<ShapePtr, Nanos> strokeSendTimes_;
    bool strokeInProgress_ = false;
    Nanos drawStart_ = 0;
    OvPoint lastLaserPoint_{0, 0};
    OvPoint lastSentLaserPoint_{0, 0};
    // Selection and editing (edit lock): the shapes touched by the open action group and the
    // parts it changed, removed shapes waiting for their clear message, clipped shapes waiting
    // for their interim message.
    std::set<ShapePtr> actionGroupShapes_;
    uint16_t actionChangeMask_ = 0;
    RemovedShapes removed_;
    Nanos lastRemovalTime_ = 0;
    std::set<ShapePtr> pendingClipped_;
    Nanos lastClipTime_ = 0;

    std::atomic<Nanos> lastLaserTime_;
    std::atomic<Nanos> lastCursorTime_;
    std::atomic<Nanos> lastPageTime_;

    // Set once by initialize, before the initialised flag.
    std::shared_ptr<IOrvaneWbController> controller_;

    std::mutex toolMutex_;
    OvShapeObjStyle toolStyle_;
    OvTextFormat textFormat_;

    std::atomic<OvWbDrawType> drawType_{kOvDrawUnknown};
    std::atomic<OrvaneCursorType> cursorType_{kOrvaneCursorSelect};
    std::atomic<uint32_t> actionCount_{0};
    std::atomic<OrvaneRoleType> role_{kOrvaneRoleUser};
    std::atomic<bool> localDrawMode_{true};
    std::atomic<bool> autoSelect_{false};
    std::atomic<bool> cursorSync_{false};
    std::atomic<bool> cursorShown_{false};
    std::atomic<bool> cursorSyncFinalOnly_{false};
    std::atomic<bool> localCursorLabel_{false};
    std::atomic<bool> drawSyncFinalOnly_{false};
    std::atomic<bool> movePosSync_{true};
    std::atomic<bool> multiSelect_{true};
    std::atomic<bool> showSelectLabel_{true};
    std::atomic<bool> touchScreenMode_{false};
    std::atomic<bool> lowRefreshRate_{false};
    std::atomic<uint32_t> maxDrawDuration_{30000};
    std::atomic<uint32_t> maxPathPointNum_{3000};
    std::mutex statsMutex_;
    StrokeStats stats_;
    OrvaneWbLocalCommandStats undoStats_;  // the current page's, as getStats last read them
    // The area eraser: the controller's hot-zone size from before it was chosen, and its width.
    std::atomic<float> savedHotZoneSize_{10.0f};
    std::atomic<float> eraserSize_{100.0f};
};
