#include "ohos/OrvaneRenderThread.h"

#include <climits>
#include <system_error>

#include "foundation/LogMessage.h"
#include "foundation/SystemUtils.h"

namespace {
constexpr const char* kRenderThreadName = "COrvaneWbRenderOhos render thread";
constexpr int kNotRunning = -7;
constexpr int kRefusedHere = -2;
thread_local bool tRenderThread = false;
}  // namespace

#define RENDER_THREAD_LOG(sev) ORVANE_LOG(sev) << "[" << tag_ << "] "

OrvaneRenderThread::OrvaneRenderThread(const void* logTag)
    : tag_(logTag), loop_(evloop::PollType::kDefault), token_(loop_.createToken()) {}

OrvaneRenderThread::~OrvaneRenderThread() { stop(); }

bool OrvaneRenderThread::refusedOnOwnThread(const char* what) {
    if (thread_.get_id() != std::this_thread::get_id()) return false;
    // Joining the thread from itself would fail (EDEADLK) and, out of a destructor, end the process.
    RENDER_THREAD_LOG(LS_ERROR) << what << " refused on the render thread itself";
    return true;
}

bool OrvaneRenderThread::onAnyRenderThread() { return tRenderThread; }

int OrvaneRenderThread::start() {
    if (refusedOnOwnThread("startWorkerThread")) return kRefusedHere;
    if (running_) return 0;
    if (thread_.joinable()) thread_.join();  // a thread whose loop could not start has ended
    // Drawing tasks queued before this start belong to an earlier surface.
    loop_.cancel(&token_);
    running_ = true;
    std::promise<void> bound;
    std::future<void> boundDone = bound.get_future();
    thread_ = std::thread([this, &bound] { run(bound); });
    boundDone.wait();
    return 0;
}

void OrvaneRenderThread::run(std::promise<void>& bound) {
    orvane::setCurrentThreadName(kRenderThreadName);
    tRenderThread = true;
    RENDER_THREAD_LOG(LS_INFO) << "startWorkerThread, work thread start";
    const bool ready = loop_.init();
    if (!ready) running_ = false;
    bound.set_value();  // the promise belongs to start(), which may return from here on
    if (ready) loop_.loop(UINT32_MAX);
    running_ = false;
    RENDER_THREAD_LOG(LS_INFO) << "startWorkerThread, work thread exit...";
}

int OrvaneRenderThread::stop() {
    if (refusedOnOwnThread("stopWorkerThread")) return kRefusedHere;
    if (!thread_.joinable()) {
        running_ = false;
        return 0;
    }
    loop_.cancel(&token_);
    loop_.stop();
    RENDER_THREAD_LOG(LS_INFO) << "stopWorkerThread";
    try {
        thread_.join();
    } catch (const std::system_error& e) {
        RENDER_THREAD_LOG(LS_ERROR) << "stopWorkerThread " << e.what();
    }
    running_ = false;
    return 0;
}

int OrvaneRenderThread::postDrawing(Task task) {
    if (!running_) return kNotRunning;
    return loop_.post(std::move(task), &token_);
}

int OrvaneRenderThread::postDrawingAfter(uint32_t delayMs, Task task) {
    if (!running_) return kNotRunning;
    return loop_.postDelayed(delayMs, std::move(task), &token_);
}

int OrvaneRenderThread::runCleanup(Task task) {
    if (!running_) return kNotRunning;
    // Queued also on the render thread: a clean-up asked for from inside a pass (a report's
    // receiver releasing the render) must not free what that pass still draws with.
    return loop_.post(std::move(task));
}

int OrvaneRenderThread::runAndWait(Task task) {
    if (!running_) return kNotRunning;
    return loop_.sync(std::move(task));
}

void OrvaneRenderThread::dropDrawing() { loop_.cancel(&token_); }
