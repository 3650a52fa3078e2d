// The engine's input controller: implements IOrvaneWbExternalController for the render host and
// the engine, and IOrvaneWbController::cmdObserver for the whiteboard controller's reports.
//
// Threads. Its state belongs to the engine's work thread. An operation that follows the hand-off
// rule, called on another thread while a work loop is set, posts itself to the loop and returns 0
// at once; on the work thread, or once cleanup() has forgotten the loop, it runs on its caller.
// Posted tasks hold the input controller by plain pointer: the engine stops its work loop before
// it calls cleanup() and releases the input controller.
//
// Locks, all members: the edit lock (recursive; active shapes, pending hides, laser points), the
// loop lock (vanishing-pen timer), the user lock (local user and name), the
// tool lock (line colour), the undo lock (current undo manager pointer), and the slots of the
// Callback and of the work loop.
// The edit lock comes first; the others are leaves and are never held while another lock is
// taken. No lock of the input controller is held while it calls out: not the controller, not a
// shape, not the Callback (its slot lets setCallback wait for calls in progress instead), nor
// the work loop, which it reaches through its slot too.
//
// Controller reports. The controller calls the cmdObserver operations with none of its locks held,
// but a thread that holds the edit lock may call a controller operation that reports to this
// observer (page switches, local clears, setUserRole, enableLocalDrawMode, showDraws,
// drawShapeObjWithUrl). So an observer handler never takes the edit lock itself: work that needs
// it is posted to the work loop with EventLoop::post (queued even on the work thread) and runs
// after the reporting call has returned. No handler calls a controller operation that reports to
// this observer again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "controller/IOrvaneWbController.h"
#include "drawing/OvShapeParts.h"
#include "input/InFlightSlot.h"
#include "input/IOrvaneWbExternalController.h"
#include "input/InputClock.h"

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

    // Cursors, laser re-send, view close.
    int onCursorPos(OvPoint point, bool finalState, OrvaneAlign align) override;
    int onCursorClear(bool force) override;
    int onLaserCheck() override;
    int onViewClose() override;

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
    uint32_t getActionCount() override;
    int getUndoRedoStatus(bool& canUndo, bool& canRedo) override;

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

    // The user of the local cursor label.
    static orvane::UserID localLabelUser();

private:
    using Nanos = int64_t;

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
    std::mutex loopMutex_;  // the vanishing-pen timer
    std::unique_ptr<evloop::Timer> vanishTimer_;

    std::mutex undoMutex_;
    std::map<std::string, std::shared_ptr<COrvaneWbLocalCommandManager>> undoManagers_;  // work thread
    std::shared_ptr<COrvaneWbLocalCommandManager> currentUndo_;

    std::recursive_mutex editMutex_;
    std::vector<std::shared_ptr<IOvShapeObj>> activeShapes_;
    std::list<std::shared_ptr<IOvShapeObj>> pendingHide_;
    OvPoint lastLaserPoint_{0, 0};
    OvPoint lastSentLaserPoint_{0, 0};

    std::atomic<Nanos> lastLaserTime_;
    std::atomic<Nanos> lastCursorTime_;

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
    float savedHotZoneSize_ = 10.0f;
    float eraserSize_ = 100.0f;
};
