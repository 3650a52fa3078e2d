/*
 * Holds the set-up, teardown and threading helpers of the input controller. The constructor fills
 * in the tool defaults. initialize connects the whiteboard controller and the work loop and opens
 * the current page's undo manager, and cleanup forgets the loop and stops the vanishing-pen timer.
 * The helpers reach the loop only through its slot: handOff posts a task from another thread,
 * runOnWorkThread waits for one, and waitProgress waits for everything queued earlier. editShape
 * routes every shape call through the controller.
 */
#include "input/COrvaneWbExternalControllerImpl.h"

#include "evloop/EventLoop.h"
#include "evloop/Timer.h"
#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObj.h"
#include "undo/COrvaneWbLocalCommandManager.h"

COrvaneWbExternalControllerImpl::COrvaneWbExternalControllerImpl(std::shared_ptr<const InputClock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<const InputClock>()),
      lastLaserTime_(nowNs()),
      lastCursorTime_(nowNs()),
      lastPageTime_(nowNs()) {
    lastRemovalTime_ = nowNs();
    lastClipTime_ = lastRemovalTime_;
    toolStyle_.lineColor = {0, 0, 0, 1};
    toolStyle_.lineWidth = 1;
    toolStyle_.fillColor = {0, 0, 0, 1};
    toolStyle_.fillType = kOvFillNone;
    textFormat_.style = kOvFontNormal;
    textFormat_.color = {0, 0, 0, 1};
    textFormat_.size = 16;
}

COrvaneWbExternalControllerImpl::~COrvaneWbExternalControllerImpl() {
    // Active shapes are cleared first, while the controller and the stroke state still exist; the
    // undo managers are released only after the edit-locked state.
    clearActiveShape();
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        strokeSendTimes_.clear();
        actionGroupShapes_.clear();
        pendingClipped_.clear();
        removed_ = {};
    }
    undoManagers_.clear();
    currentUndo_.reset();
    initialised_ = false;
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbExternalControllerImpl::~COrvaneWbExternalControllerImpl";
}

int COrvaneWbExternalControllerImpl::initialize(evloop::EventLoop* loop,
                                                std::shared_ptr<IOrvaneWbController> controller) {
    if (loop == nullptr || controller == nullptr) return -4;
    // The observer is set and the current page's undo manager opened before the flag is raised, so
    // editRefusal keeps returning -8 until both are in place.
    controller_ = std::move(controller);
    controller_->setCmdObserver(this);
    loop_.set(loop);
    const std::string pageId = controller_->getCurrentPageId();
    // Before the work loop carries input: no other thread uses the managers yet.
    switchUndoManager(pageId);
    initialised_ = true;
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbExternalControllerImpl::initialize end. controller = "
                             << static_cast<const void*>(controller_.get());
    return 0;
}

bool COrvaneWbExternalControllerImpl::needSwitchThread() {
    bool other = false;
    // Stays false when no loop is set, because loop_.call then does not run the lambda.
    loop_.call([&](evloop::EventLoop& loop) { other = !loop.inSameThread(); });
    return other;
}

int COrvaneWbExternalControllerImpl::editRefusal(bool validInput) const {
    // The initialisation check comes first, so a viewer that is not yet initialised gets -8, not
    // -121.
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    return validInput ? 0 : -4;
}

bool COrvaneWbExternalControllerImpl::handOff(std::function<void()> task) {
    bool posted = false;
    loop_.call([&](evloop::EventLoop& loop) {
        // On the work thread nothing is posted, and the false result leaves the caller to run the
        // task itself.
        if (loop.inSameThread()) return;
        // A stopped loop drops the task; the caller has had its 0 either way.
        loop.async(std::move(task));
        posted = true;
    });
    return posted;
}

void COrvaneWbExternalControllerImpl::runOnWorkThread(const std::function<void()>& fn) {
    const bool viaLoop = loop_.call([&](evloop::EventLoop& loop) {
        if (loop.inSameThread()) {
            fn();
            return;
        }
        // Runs after every task queued before it; -7 at once (and fn not run) once the loop has
        // stopped, when its last pass may still be running on the work thread.
        loop.sync([&fn] { fn(); });
    });
    // Without a loop fn runs on the caller, which matches the single thread left after cleanup.
    if (!viaLoop) fn();
}

bool COrvaneWbExternalControllerImpl::postDelayed(uint32_t delayMs, std::function<void()> fn) {
    // fn is moved into the loop only when one is set; otherwise the result is false and fn never
    // runs.
    return loop_.call([&](evloop::EventLoop& loop) { loop.postDelayed(delayMs, std::move(fn)); });
}

void COrvaneWbExternalControllerImpl::editShape(const ShapePtr& shape, const std::function<void(IOvShapeObj&)>& edit) {
    // Without a shape or a controller the edit is skipped and its lambda never runs.
    if (shape && controller_) controller_->editShapeObj(shape, edit);
}

OvShapeObjInfo COrvaneWbExternalControllerImpl::readRecord(const ShapePtr& shape, uint16_t flags) {
    OvShapeObjInfo record;
    // The flags go in before the read, which fills the record through getShapeInfo. With a null
    // shape or controller the record keeps only the flags.
    record.flags = flags;
    editShape(shape, [&](IOvShapeObj& s) {
        s.getType(record.type);
        s.getShapeInfo(record);
    });
    return record;
}

orvane::UserID COrvaneWbExternalControllerImpl::localUser() {
    std::lock_guard<std::mutex> lock(userMutex_);
    // Returns a copy taken under the user lock, because setUserInfo may replace the user from
    // another thread.
    return user_;
}

void COrvaneWbExternalControllerImpl::waitProgress() {
    if (!initialised_) return;
    loop_.call([](evloop::EventLoop& loop) {
        if (loop.inSameThread()) return;
        // Every task queued before this one has run when it runs; -7 at once when the loop stopped.
        loop.sync([] {});
    });
}

void COrvaneWbExternalControllerImpl::setCallback(Callback* callback) { callback_.set(callback); }

void COrvaneWbExternalControllerImpl::setUserInfo(orvane::UserID user, std::string name) {
    std::lock_guard<std::mutex> lock(userMutex_);
    user_ = std::move(user);
    userName_ = std::move(name);
}

void COrvaneWbExternalControllerImpl::cleanup() {
    // The loop slot is emptied first, so no hand-off or wait reaches the loop after this point.
    loop_.set(nullptr);
    std::unique_ptr<evloop::Timer> timer;
    {
        std::lock_guard<std::mutex> lock(vanishMutex_);
        timer.swap(vanishTimer_);
    }
    // Cancelled outside the lock: a cancel waits for a running tick, which takes that lock.
    if (timer) timer->cancel();
}

// A fixed pair, independent of the user set through setUserInfo.
orvane::UserID COrvaneWbExternalControllerImpl::localLabelUser() { return {"self", "admin"}; }

COrvaneWbExternalControllerImpl::Nanos COrvaneWbExternalControllerImpl::nowNs() const {
    // The clock's time since its epoch in nanoseconds; for a steady clock the epoch is
    // unspecified, so only differences between two readings carry meaning.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clock_->now().time_since_epoch()).count();
}
