#include "session/KelvoSessionBase.h"

#include "codes/KelvoConversions.h"
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "input/IOrvaneWbExternalController.h"
#include "engine/IOrvaneWbEngine.h"
#include "foundation/IOrvaneRenderProxy.h"
#include "gray/KelvoGrayConfig.h"
#include "proxy/KelvoRenderProxyImpl.h"
#include "session/KelvoSessionGrayValues.h"
#include "views/OrvaneNodeViewHost.h"

#include <algorithm>

namespace kelvo {

namespace {
constexpr int32_t kJoined = 2;
constexpr const char* kStatsTimerName = "timer_id_orvane_stats";
}

KelvoSessionBase::KelvoSessionBase(const char* uniqueId) : uniqueId_(uniqueId != nullptr ? uniqueId : "") {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::ctor, uniqueId: " << uniqueId_ << " [" << uniqueId_ << "]";
  sequenceCheckInterval_ = sequenceCheckIntervalFrom(
      KelvoGrayConfig::instance().getStringValue(kGraySequenceCheckInterval, "10000"));
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::ctor, sequenceCheckInterval_: " << sequenceCheckInterval_ << " ["
                          << uniqueId_ << "]";
  isTavrix_ = KelvoGrayConfig::instance().getBoolValue(kGrayTavrix, false);
  stats_.setSignalHandler(&statsSender_);
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::ctor, is_tavrix_: " << isTavrix_ << " [" << uniqueId_ << "]";
  sequenceLoop_.start(
      [this] {
        sequenceCheckTimer_ = std::make_unique<evloop::Timer>(&sequenceLoop_.loop());
        sequenceCheckTimer_->schedule(sequenceCheckInterval_, evloop::Timer::kRepeating, [this] { onSequenceTimer(); });
      },
      [this] { sequenceCheckTimer_.reset(); });
  notifyLoop_.start();
}

KelvoSessionBase::~KelvoSessionBase() {
  shutdown();
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::dtor [" << uniqueId_ << "]";
}

void KelvoSessionBase::shutdown() {
  endLibraryWork();
  joinNotifyThread();
}

void KelvoSessionBase::joinNotifyThread() { notifyLoop_.stop(); }

void KelvoSessionBase::endLibraryWork() {
  if (libraryWorkEnded_) {
    return;
  }
  libraryWorkEnded_ = true;
  // The statistics thread goes first: its ticks post to the sequence loop and read the engine.
  stats_.stop();
  closeOpenWindow();
  closing_ = true;
  releaseWaitingProducers();
  // On the sequence thread, so no posted operation runs on a destroyed engine; the engine's work
  // thread ends here: a window notification it still waits for is dropped by the closing mark and
  // its wait released, unless the host is already in it (then the host's return is waited for).
  sequenceLoop_.runWaiting([this] {
    destroyEngine();
    return 0;
  });
  // A host caller (an operation, the drawer) still inside the engine lets go of it first; its
  // release hands the destruction to the sequence loop, which still runs.
  engines_->waitUntilAllDestroyed();
  sequenceLoop_.stop();  // the timer is cancelled and destroyed on its own thread as it leaves
  // Nothing on the notification thread uses what follows: from the closing mark on, every
  // notification task is dropped.
  viewProxyImpl_.reset();
  destroyOrvaneWhiteboardView(view_);  // a view the host did not destroy goes with the session
  if (renderProxy_ != nullptr) {
    destroyOrvaneWbRenderProxy(renderProxy_);
  }
  cacheMgr_.reset();
}

int KelvoSessionBase::refuseNotUtf8(const char* operation) {
  KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::" << operation << " refused, a text is not UTF-8 [" << uniqueId_
                             << "]";
  return kKelvoInvalidParam;
}

void KelvoSessionBase::stopCallingHost() {
  closing_ = true;
  releaseWaitingProducers();
  if (viewProxyImpl_ != nullptr) {
    viewProxyImpl_->setViewProxy(nullptr);  // a call on this very thread is not waited for
  }
}

void KelvoSessionBase::init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::init type: " << type << " [" << uniqueId_ << "]";
  type_ = type;
  cacheMgr_ = std::move(cacheMgr);
  if (renderProxy_ != nullptr) {
    destroyOrvaneWbRenderProxy(renderProxy_);
  }
  renderProxy_ = createOrvaneWbRenderProxy("", "");
  auto adapter = std::make_unique<KelvoRenderProxyImpl>();
  if (renderProxy_ != nullptr) {
    renderProxy_->setProxyObj(adapter.get());
  }
  viewProxyImpl_ = std::move(adapter);
  createEngine();
}

void KelvoSessionBase::createEngine() {
  // The previous engine goes with the returned reference, or later with its last host caller's.
  installEngine(makeEngine());
  // A re-created engine gets the options the host set on the previous one (nothing the first time).
  replayRememberedOptions();
  needRecreateEngine_ = false;
}

void KelvoSessionBase::updateEngineConfig(const std::function<void(OrvaneWbEngineConfig&)>& change) {
  std::lock_guard<std::mutex> lock(engineConfigMutex_);
  change(engineConfig_);
}

OrvaneWbEngineConfig KelvoSessionBase::engineConfigCopy() const {
  std::lock_guard<std::mutex> lock(engineConfigMutex_);
  return engineConfig_;
}

IOrvaneWbEngine* KelvoSessionBase::makeEngine() {
  // A copy: an annotation's host thread may change the configuration while an engine is made.
  OrvaneWbEngineConfig config = engineConfigCopy();
  IOrvaneWbEngine* created = createOrvaneWbEngine(config, cacheMgr_.get(), renderProxy_, this);
  if (created == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::createEngine, no engine [" << uniqueId_ << "]";
  } else {
    applyDrawLimits(*created);
  }
  return created;
}

void KelvoSessionBase::applyDrawLimits(IOrvaneWbEngine& engine) {
  const auto apply = [&engine](const char* key, OrvaneEngineOptionType option) {
    std::optional<int32_t> limit = drawLimitFrom(KelvoGrayConfig::instance().getStringValue(key, ""));
    if (limit) {
      int32_t value = *limit;
      engine.setOption(option, &value, sizeof(value));
    }
  };
  apply(kGrayMaxDrawDuration, kOptionMaxDrawDurationMs);
  apply(kGrayMaxDrawPointNum, kOptionMaxPathPointNum);
}

void KelvoSessionBase::destroyEngine() { installEngine(nullptr); }

KelvoEngineSlot::EngineRef KelvoSessionBase::installEngine(IOrvaneWbEngine* engine) {
  return engines_->swap(engine);
}

void KelvoSessionBase::destroyReleasedEngine(IOrvaneWbEngine* engine) {
  const auto destroy = [this, engine] {
    IOrvaneWbEngine* doomed = engine;
    destroyOrvaneWbEngine(doomed);
    engines_->markDestroyed();
  };
  if (sequenceLoop_.handsOver()) {
    sequenceLoop_.post(destroy);
    return;
  }
  destroy();
}

int KelvoSessionBase::runOnSequenceWaiting(const KelvoLoopThread::Operation& operation) {
  if (inWaitingDelivery()) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase: a waiting operation from a window callback is refused ["
                             << uniqueId_ << "]";
    return -1;
  }
  return sequenceLoop_.runWaiting(operation);
}

int KelvoSessionBase::runOnSequencePosted(KelvoLoopThread::Operation operation) {
  return sequenceLoop_.runPosted(std::move(operation));
}

IOrvaneWbExternalController* KelvoSessionBase::inputControllerOf(IOrvaneWbEngine& engine) {
  IOrvaneWbExternalController* input = nullptr;
  engine.getWbExternalController(&input);
  return input;
}

IOrvaneWbExternalController* KelvoSessionBase::inputController() const {
  IOrvaneWbEngine* current = engine();
  return current != nullptr ? inputControllerOf(*current) : nullptr;
}

void KelvoSessionBase::startStatsTimer(uint32_t periodMs) {
  if (closing_) {
    return;
  }
  stats_.start();
  // A period of a few milliseconds (0 among them) would send a report every millisecond.
  statsTimerPeriodMs_ = std::max(periodMs, shortestStatsTimerPeriodMs_.load());
  stats_.startTimer(kStatsTimerName, statsTimerPeriodMs_, [this] {
    // From the statistics thread to the sequence loop, where a leave sends the same report and
    // the engine is swapped; run here when that loop does not run.
    sequenceLoop_.runPosted([this] {
      reportDrawSummary();
      return 0;
    });
  });
}

void KelvoSessionBase::stopStatsTimer() { stats_.stopTimer(kStatsTimerName); }

bool KelvoSessionBase::statsTimerRunning() { return stats_.timerCount() != 0; }

void KelvoSessionBase::onSequenceTimer() {
  if (sessionState_ == kJoined) {
    KelvoLoopThread::guarded([this] {
      checkSequenceState();
      return 0;
    });
  }
}

}  // namespace kelvo
