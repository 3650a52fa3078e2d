// A render for the engine's view tests: it logs every call with its arguments as a short text
// ("setLimitSize(1280,720)"), counts the calls in progress and notes any call that arrives after
// its destruction was asked for. The recorder behind the engine's render seam keeps the props and
// handles of each creation and keeps destroyed renders' memory until the recorder goes, so a call
// through a released render is recorded instead of crashing. A recorder may give each render a
// thread of its own, standing for a render's drawing thread: reports can be made from it, and a
// destruction asked for on it is counted as a fault instead of ending the process.
#pragma once

#include <atomic>
#include <climits>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/RenderFactory.h"
#include "evloop/EventLoop.h"

namespace enginetest {

class RenderLog {
public:
    void add(std::string text) {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(text);
            hook = onAdd_;
        }
        if (hook) hook(text);
    }
    // Runs after each call is logged, without the log's mutex (may be set while renders run).
    void setOnAdd(std::function<void(const std::string&)> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        onAdd_ = std::move(hook);
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    // The calls whose text starts with name + "(".
    std::vector<std::string> named(const std::string& name) {
        std::vector<std::string> out;
        for (auto& call : calls())
            if (call.rfind(name + "(", 0) == 0) out.push_back(call);
        return out;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::function<void(const std::string&)> onAdd_;
};

// A thread running an event loop, standing for a render's drawing thread.
class OwnRenderThread {
public:
    OwnRenderThread() : loop_(evloop::PollType::kDefault) {
        std::promise<void> bound;
        std::future<void> done = bound.get_future();
        thread_ = std::thread([this, &bound] {
            id_ = std::this_thread::get_id();
            const bool ready = loop_.init();
            bound.set_value();
            if (ready) loop_.loop(UINT32_MAX);
        });
        done.wait();
    }
    ~OwnRenderThread() { stop(); }
    OwnRenderThread(const OwnRenderThread&) = delete;
    OwnRenderThread& operator=(const OwnRenderThread&) = delete;

    bool on() const { return std::this_thread::get_id() == id_; }
    std::thread::id id() const { return id_; }
    // Runs fn there and waits for it; false when the thread no longer runs.
    bool run(std::function<void()> fn) { return loop_.sync(std::move(fn)) == 0; }
    // Stops and joins the thread; nothing (false) on the thread itself. One thread stops it.
    bool stop() {
        if (on()) return false;
        if (stopped_.exchange(true)) return true;
        loop_.stop();
        thread_.join();
        return true;
    }
    bool running() const { return !stopped_.load(); }

private:
    evloop::EventLoop loop_;
    std::thread thread_;
    std::thread::id id_;
    std::atomic<bool> stopped_{false};
};

inline std::string numberText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

class RecordingRender : public IOrvaneWbRender {
public:
    explicit RecordingRender(RenderLog& log, bool ownThread = false, IOrvaneWbRender::Callback* callback = nullptr)
        : log_(log), callback_(callback) {
        if (ownThread) thread_ = std::make_unique<OwnRenderThread>();
    }

    void setController(std::shared_ptr<IOrvaneWbController> c) override {
        setState([&](State& state) { state.controller = c != nullptr; });
        note("setController", std::string(c ? "set" : "null"));
    }
    void setExternalController(std::shared_ptr<IOrvaneWbExternalController> c) override {
        setState([&](State& state) { state.input = c != nullptr; });
        note("setExternalController", std::string(c ? "set" : "null"));
    }
    void setWhiteboardId(const std::string& id) override { note("setWhiteboardId", id); }
    void setRenderSize(uint32_t w, uint32_t h) override {
        Call call(*this, "setRenderSize", std::to_string(w) + "," + std::to_string(h));
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(hookMutex_);
            hook = onSetRenderSize;
        }
        if (hook) hook();
    }
    void setLimitSize(uint32_t w, uint32_t h) override {
        note("setLimitSize", std::to_string(w) + "," + std::to_string(h));
    }
    void enableUIResponse(bool on) override { noteOn("enableUIResponse", on); }
    void enableScaleMoveGesture(bool on) override { noteOn("enableScaleMoveGesture", on); }
    void setOpaque(bool on) override { noteOn("setOpaque", on); }
    void setRenderWinPos(OvRect r) override {
        note("setRenderWinPos",
             numberText(r.x) + "," + numberText(r.y) + "," + numberText(r.width) + "," + numberText(r.height));
    }
    void setVisible(bool on) override { noteOn("setVisible", on); }
    void enableCursorPosSync(bool on) override { noteOn("enableCursorPosSync", on); }
    void enableForwardEvent(bool on) override { noteOn("enableForwardEvent", on); }
    void enableMultiSelect(bool on) override { noteOn("enableMultiSelect", on); }
    void setLabelAttr(uint32_t a, uint32_t b) override {
        note("setLabelAttr", std::to_string(a) + "," + std::to_string(b));
    }
    void enableLaserTrail(bool on) override { noteOn("enableLaserTrail", on); }
    void enableEraseTrail(bool on) override { noteOn("enableEraseTrail", on); }
    void setTextEditOpaque(bool on) override { noteOn("setTextEditOpaque", on); }
    void enablePalmEraser2(bool on) override { noteOn("enablePalmEraser2", on); }
    void setPalmEraserConfig(OrvanePalmEraserConfig c) override {
        note("setPalmEraserConfig", std::to_string(c.enable) + "," + numberText(c.value1) + "," + numberText(c.value2) +
                                        "," + numberText(c.smallEraserSize) + "," + numberText(c.largeEraserSize));
    }
    void uninit() override {
        setState([](State& state) { state.uninitialised = true; });
        note("uninit", std::string());
    }
    bool onOwnThread() override { return thread_ && thread_->on(); }
    int onSurfaceReady(void* window) override {
        setState([&](State& state) { state.surface = window; });
        note("onSurfaceReady", pointerText(window));
        return 0;
    }
    int onSurfaceDestroyed() override {
        setState([](State& state) { state.surface = nullptr; });
        note("onSurfaceDestroyed", std::string());
        return 0;
    }
    void setViewProxy(IOrvaneViewProxy* proxy) override { note("setViewProxy", pointerText(proxy)); }
    void onPdfLoadComplete(std::string viewId, std::vector<OvSize> sizes) override {
        note("onPdfLoadComplete", viewId + "," + std::to_string(sizes.size()));
    }
    void onPdfSnapshotComplete(const std::string& viewId, const std::string& path) override {
        note("onPdfSnapshotComplete", viewId + "," + path);
    }
    std::string getRenderId() override { return "recording"; }
    void openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& file) override {
        note("openPdf", fileId + (file ? ",file" : ",null"));
    }
    void closePdf(const std::string& fileId) override { note("closePdf", fileId); }
    void showPdf(const std::string& fileId) override { note("showPdf", fileId); }
    void hidePdf(const std::string& fileId) override { note("hidePdf", fileId); }
    void snapshotPdfRequest(const std::string& fileId, OrvaneSnapshotMode mode, const std::string& dir) override {
        note("snapshotPdfRequest", fileId + "," + std::to_string(mode) + "," + dir);
    }
    void savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir) override {
        note("savePdfRequest", fileId + "," + std::to_string(page) + "," + dir);
    }

    static std::string pointerText(const void* p) {
        std::ostringstream out;
        out << p;
        return out.str();
    }

    void setOnSetRenderSize(std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(hookMutex_);
        onSetRenderSize = std::move(hook);
    }
    // Runs hook (without the render's locks) inside every later call of that name, after it is logged.
    void setOnCall(const std::string& name, std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(hookMutex_);
        onCall_[name] = std::move(hook);
    }
    int callsInProgress() const { return inProgress_.load(); }
    // This render's own calls, in the order they came (the shared log holds every render's).
    std::vector<std::string> ownCalls() {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return ownCalls_;
    }
    // The last of this render's calls named name, or "" when none was made.
    std::string lastOwnCall(const std::string& name) {
        std::string found;
        for (const auto& call : ownCalls())
            if (call.rfind(name + "(", 0) == 0) found = call;
        return found;
    }
    // The switches the factory made it with.
    OrvaneWbRenderProp prop() const { return prop_; }
    void setProp(OrvaneWbRenderProp prop) { prop_ = prop; }
    void markDestroyed() { destroyed_ = true; }
    bool destroyed() const { return destroyed_.load(); }
    int callsAfterDestroy() const { return callsAfterDestroy_.load(); }

    // The surface it was last told of (null after a loss), and whether a touch on it would draw:
    // it holds the controller and the input controller, was not uninitialised and shows `surface`.
    void* surface() {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return state_.surface;
    }
    // Whether the engine has told it uninit() (its window was removed).
    bool uninitialised() {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return state_.uninitialised;
    }
    bool wouldDraw(void* surface) {
        std::lock_guard<std::mutex> lock(stateMutex_);
        return state_.controller && state_.input && !state_.uninitialised && surface != nullptr &&
               state_.surface == surface;
    }

    // A report of the render to the engine (a render error) on the calling thread.
    void reportHere() {
        if (callback_ != nullptr) callback_->onRenderError(1, "recording", 0);
    }

    // The render's own thread, when it has one.
    OwnRenderThread* ownThread() { return thread_.get(); }
    // A report of the render from its own thread (a render error, as a render reports one to the
    // engine), made while `inside` runs in the receiver; false when the render has no running thread.
    bool reportFromOwnThread() {
        if (!thread_ || !thread_->running() || callback_ == nullptr) return false;
        return thread_->run([this] { reportHere(); });
    }

private:
    struct State {
        bool controller = false, input = false, uninitialised = false;
        void* surface = nullptr;
    };
    template <class Fn>
    void setState(Fn&& fn) {
        std::lock_guard<std::mutex> lock(stateMutex_);
        fn(state_);
    }

    void keepOwnCall(std::string call) {
        std::lock_guard<std::mutex> lock(stateMutex_);
        ownCalls_.push_back(std::move(call));
    }

    // Counts a call for as long as it runs and logs it.
    struct Call {
        Call(RecordingRender& r, const std::string& name, const std::string& args) : render(r) {
            ++render.inProgress_;
            if (render.destroyed_) ++render.callsAfterDestroy_;
            render.keepOwnCall(name + "(" + args + ")");
            render.log_.add(name + "(" + args + ")");
            std::function<void()> hook;
            {
                std::lock_guard<std::mutex> lock(render.hookMutex_);
                const auto it = render.onCall_.find(name);
                if (it != render.onCall_.end()) hook = it->second;
            }
            if (hook) hook();
        }
        ~Call() { --render.inProgress_; }
        RecordingRender& render;
    };
    void note(const std::string& name, std::string args) { Call call(*this, name, args); }
    void noteOn(const std::string& name, bool on) { Call call(*this, name, on ? "1" : "0"); }

    RenderLog& log_;
    std::atomic<int> inProgress_{0};
    std::atomic<bool> destroyed_{false};
    std::atomic<int> callsAfterDestroy_{0};
    std::mutex hookMutex_;
    std::function<void()> onSetRenderSize;
    std::map<std::string, std::function<void()>> onCall_;
    IOrvaneWbRender::Callback* callback_;
    std::mutex stateMutex_;
    State state_;
    std::vector<std::string> ownCalls_;  // guarded by stateMutex_
    OrvaneWbRenderProp prop_;            // set by the recorder before the engine has the render
    std::unique_ptr<OwnRenderThread> thread_;  // last: stopped before the rest goes
};

// One creation as the factory saw it.
struct RenderCreation {
    std::string handle;  // the id's characters, or the handle as a pointer text
    OrvaneWbRenderProp prop;
    bool callbackSet = false;
};

// The recorder behind the engine's render seam. Thread-safe: the engine creates and destroys on its
// work thread.
class RenderRecorder : public std::enable_shared_from_this<RenderRecorder> {
public:
    RenderLog log;

    RenderFactory factory() {
        auto self = shared_from_this();
        return {[self](void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
                    return self->create(handle, prop, callback);
                },
                [self](IOrvaneWbRender*& render) { self->destroy(render); },
                {},
                {}};
    }

    std::vector<RenderCreation> creations() {
        std::lock_guard<std::mutex> lock(mutex_);
        return creations_;
    }
    int created() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(renders_.size());
    }
    int destroyed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return destroyed_;
    }
    // The latest render made; null before the first.
    RecordingRender* latest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return renders_.empty() ? nullptr : renders_.back().get();
    }
    // Calls in progress on a render at the moment the engine destroyed it, one entry per destruction.
    std::vector<int> callsInProgressAtDestroy() {
        std::lock_guard<std::mutex> lock(mutex_);
        return inProgressAtDestroy_;
    }
    // Calls that reached any render after its destruction was asked for.
    int callsAfterDestroy() {
        std::lock_guard<std::mutex> lock(mutex_);
        int total = 0;
        for (const auto& render : renders_) total += render->callsAfterDestroy();
        return total;
    }
    std::vector<std::thread::id> destroyThreads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return destroyThreads_;
    }
    // Destructions asked for on the render's own thread (each a fault: a real render aborts there).
    int destroyedOnOwnThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        return destroyedOnOwnThread_;
    }
    // Renders made and not destroyed.
    std::vector<RecordingRender*> live() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<RecordingRender*> out;
        for (const auto& render : renders_)
            if (!render->destroyed()) out.push_back(render.get());
        return out;
    }
    // Own threads still running (a render's thread ends with its destruction).
    int runningThreads() {
        std::lock_guard<std::mutex> lock(mutex_);
        int running = 0;
        for (const auto& render : renders_)
            if (render->ownThread() != nullptr && render->ownThread()->running()) ++running;
        return running;
    }

    bool failCreation = false;        // set before the engine creates
    bool ownThreads = false;          // set before the engine creates: each render gets a thread
    std::string reportInside;         // set before the engine creates: each render reports inside this call
    std::function<void()> onDestroy;  // set before the engine destroys; called without the mutex
    // Set before the engine creates: runs inside the first call of each new render's configuration
    // (setWhiteboardId), once the factory has returned it and before the engine keeps it.
    std::function<void()> duringConfiguration;

private:
    IOrvaneWbRender* create(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
        RenderCreation creation;
        creation.handle =
            prop.handleIsId ? std::string(static_cast<const char*>(handle)) : RecordingRender::pointerText(handle);
        creation.prop = prop;
        creation.callbackSet = callback != nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        creations_.push_back(creation);
        if (failCreation) return nullptr;
        renders_.push_back(std::make_unique<RecordingRender>(log, ownThreads, callback));
        RecordingRender* made = renders_.back().get();
        made->setProp(prop);
        if (!reportInside.empty()) made->setOnCall(reportInside, [made] { made->reportHere(); });
        if (duringConfiguration) made->setOnCall("setWhiteboardId", duringConfiguration);
        return made;
    }
    void destroy(IOrvaneWbRender*& render) {
        auto* recording = static_cast<RecordingRender*>(render);
        const bool ownThread = recording->onOwnThread();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inProgressAtDestroy_.push_back(recording->callsInProgress());
            destroyThreads_.push_back(std::this_thread::get_id());
            ++destroyed_;
            if (ownThread) ++destroyedOnOwnThread_;
        }
        log.add("destroy()");
        recording->markDestroyed();
        // As a render's destruction ends its thread; on that thread itself it cannot.
        if (recording->ownThread() != nullptr && !ownThread) recording->ownThread()->stop();
        render = nullptr;
        if (onDestroy) onDestroy();
    }

    std::mutex mutex_;
    std::vector<RenderCreation> creations_;
    std::vector<std::unique_ptr<RecordingRender>> renders_;  // kept until the recorder goes
    std::vector<int> inProgressAtDestroy_;
    std::vector<std::thread::id> destroyThreads_;
    int destroyed_ = 0;
    int destroyedOnOwnThread_ = 0;
};

}  // namespace enginetest
