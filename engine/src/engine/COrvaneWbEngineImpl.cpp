// Construction, initialisation, teardown and the work-thread hand-off of the engine.
#include "engine/COrvaneWbEngineImpl.h"

#include "downloads/OrvaneWbControllerHelper.h"
#include "engine/LimitSize.h"
#include "foundation/LogMessage.h"
#include "foundation/OrvaneConfig.h"
#include "foundation/StringUtils.h"
#include "foundation/UserID.h"
#include "input/COrvaneWbExternalControllerImpl.h"

namespace {

std::shared_ptr<IOrvaneWbController> makeWhiteboardController(const OrvaneWbCtrlConfig& config,
                                                              orvane::OrvaneCacheMgr* cacheMgr,
                                                              IOrvaneWbController::Callback* callback) {
    IOrvaneWbController* controller = orvane::createOrvaneWbController(config, cacheMgr, callback);
    if (controller == nullptr) return nullptr;
    return std::shared_ptr<IOrvaneWbController>(controller,
                                                [](IOrvaneWbController* c) { orvane::destroyOrvaneWbController(c); });
}

}  // namespace

COrvaneWbEngineImpl::COrvaneWbEngineImpl(uint32_t tickIntervalMs, ControllerFactory makeController,
                                         std::shared_ptr<const InputClock> inputClock)
    : tickIntervalMs_(tickIntervalMs),
      makeController_(makeController ? std::move(makeController) : ControllerFactory(makeWhiteboardController)),
      inputClock_(std::move(inputClock)) {
    // "tavrix" switches the text form of user ids for the rest of the process.
    if (OrvaneConfig::GetInstance()->GetBoolValue("tavrix", false)) orvane::userIdSeperator = '@';
}

COrvaneWbEngineImpl::~COrvaneWbEngineImpl() {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::~COrvaneWbEngineImpl begin";
    uninitialize();
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::~COrvaneWbEngineImpl end";
}

int COrvaneWbEngineImpl::initialize(const OrvaneWbEngineConfig& config, orvane::OrvaneCacheMgr* cacheMgr,
                                    IOrvaneRenderProxy* renderProxy, IOrvaneWbEngineSink* sink) {
    ORVANE_LOG(LS_INFO) << "COrvaneWbEngineImpl::initialize mode=" << config.mode << ",opaque=" << config.opaque;
    config_ = config;
    whiteboardId_ = config.id != nullptr ? config.id : "";
    config_.id = config.id != nullptr ? whiteboardId_.c_str() : nullptr;
    sink_.set(sink);
    renderProxy_ = renderProxy;
    joinState_ = 0;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        renderSettings_.renderLocal = config_.renderLocal;
        renderSettings_.extView = config_.extView;
        renderSettings_.ratioMode = config_.ratioMode;
    }
    if (config_.ratioMode == 4) {
        std::lock_guard<std::mutex> lock(notifyStateMutex_);
        limitWidth_ = toLimitDimension(config_.width);
        limitHeight_ = toLimitDimension(config_.height);
    }

    const OrvaneWbCtrlConfig ctrlConfig{config_.id,        config_.mode,      config_.width,     config_.height,
                                        config_.ratioMode, config_.scaleMode, config_.enableZoom};
    controller_ = makeController_(ctrlConfig, cacheMgr, this);
    if (!controller_) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::initialize createOrvaneWbController failed";
        return -5;
    }

    createHelper();
    // Before anything can add a document: the controller drops PDF reports without a helper.
    controller_->setHelper(helper_.get());
    if (!config_.opaque) controller_->setBgColor({0, 0, 0, 0});
    // Made before the thread starts: the tick reads the input controller, which needs only the
    // loop object, not a running loop.
    createInputController();
    startWorkerThread();
    controller_->enableLocalDrawMode(config_.renderLocal);
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::initialize end";
    return 0;
}

void COrvaneWbEngineImpl::createHelper() {
    helper_ = std::make_unique<OrvaneWbControllerHelper>();
    helper_->setPostFunc([this](std::function<void()> task) { postFunc(std::move(task)); });
    helper_->setDomainSwitchFunc([this](const std::string& url, const std::string& host,
                                        const std::string& backHost, bool success) {
        onDomainSwitch(url, host, backHost, success);
    });
}

void COrvaneWbEngineImpl::createInputController() {
    inputController_ = makeInputController_ ? makeInputController_(inputClock_)
                                            : std::make_shared<COrvaneWbExternalControllerImpl>(inputClock_);
    if (inputController_->initialize(&workThread_.loop(), controller_) != 0) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbEngineImpl::initialize init external controller failed";
    }
}

void COrvaneWbEngineImpl::uninitialize() {
    if (helper_) {
        helper_->setPostFunc({});
        helper_->setDomainSwitchFunc({});
    }
    stopWorkerThread();
    // Waits for reports in flight on other threads (a touch reporting on the UI thread, a pass on
    // a render's thread); none reaches the host from here on, so no host call they lead to comes
    // later. What those calls asked of the window's render is applied now.
    sink_.set(nullptr);
    dataObserver_.set(nullptr);
    renderChanges_.applyWaiting();
    {
        void* window = nullptr;
        {
            std::lock_guard<std::mutex> lock(windowMutex_);
            window = windowHandle_;
        }
        if (window != nullptr && controller_) controller_->onRenderStatus(false);
    }
    // Before the input controller goes: a render holds it and is its callback.
    releaseRendersAtTeardown();
    joinState_ = 0;
    if (inputController_) {
        inputController_->cleanup();
        inputController_.reset();
    }
    if (controller_) {
        controller_->setCallback(nullptr);
        controller_->setHelper(nullptr);
    }
    helper_.reset();
    controller_.reset();
}

void COrvaneWbEngineImpl::startWorkerThread() {
    workThread_.start(tickIntervalMs_, [this] { onTick(); }, this);
}

void COrvaneWbEngineImpl::stopWorkerThread() { workThread_.stop(this); }

bool COrvaneWbEngineImpl::isOwnThread() {
    return workThread_.inWorkThread() || liveRenders_.onDrawingThreadOfOne() || sink_.callingOnThisThread() ||
           dataObserver_.callingOnThisThread() || calls_.onThisThread().latest != 0;
}

void COrvaneWbEngineImpl::waitForCalls(const EngineCalls::OnThread& calls) {
    if (!calls_.inProgress(calls)) return;
    ORVANE_LOG_THIS(LS_INFO) << "destroyOrvaneWbEngine waits for the engine call in progress on the thread it was "
                                "asked on";
    calls_.waitUntilReturned(calls);
}

int COrvaneWbEngineImpl::handOffOrRun(std::function<int()> op) {
    if (!needSwitchThread()) return op();
    // The operation runs on the work thread as a call of its own.
    workThread_.async([this, op = std::move(op)] {
        const EngineCalls::Scope inCall(calls_);
        op();
    });
    return 0;
}

void COrvaneWbEngineImpl::postFunc(std::function<void()> task) { workThread_.post(std::move(task)); }

void COrvaneWbEngineImpl::onDomainSwitch(const std::string& url, const std::string& host,
                                         const std::string& backHost, bool success) {
    const EngineCalls::Scope inCall(calls_);
    // The URL loses credentials, query and fragment in the log, as everywhere in the engine.
    ORVANE_LOG(LS_INFO) << "COrvaneWbEngineImpl domainSwitchFunc url=" << orvane::urlForLog(url) << ",host=" << host
                        << ",backHost=" << backHost << ",success=" << success;
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onDomainSwitch(url, host, backHost, success); });
}

bool COrvaneWbEngineImpl::isWindowExist() {
    std::lock_guard<std::mutex> lock(windowMutex_);
    return windowHandle_ != nullptr;
}
