// A host of the engine that destroys two engines from inside their reports and returns from main
// at once: one inside a report on its render's thread (a whole-page snapshot of a window shown by
// the real render in a stand-in XComponent completes in a drawing pass), one inside its data
// observer's report on the work thread (a received message). Both teardowns are handed to threads
// of the engine and still run when main returns; they must end before the process's statics (the
// library's and the stand-ins') are destroyed, so the process exits 0, under the sanitizers too.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "Latch.h"
#include "ace/xcomponent/xcomponent_control.h"
#include "engine/EmptyEngineSink.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "native_window/native_window_control.h"
#include "ohos/OrvaneWbRenderHost.h"
#include "resources/OrvaneCacheMgr.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr const char* kWindowId = "exit-host-window";
constexpr const char* kMessage = "{\"k\":\"obj\"}";

using zvtest::Latch;

// Destroys its engine inside the first whole-page snapshot's report (made on the render's thread).
class SnapshotSink : public EmptyEngineSink {
public:
    void onSnapshotComplete(OrvaneResult, const std::string&) override {
        if (engine == nullptr) return;
        destroyOrvaneWbEngine(engine);
        destroyed.open();
    }

    IOrvaneWbEngine* engine = nullptr;
    Latch destroyed;
};

// Destroys its engine inside the report of the received message (made on the work thread); the
// board's replay when the observer is set is only looked at.
class DestroyingObserver : public IOrvaneWbDataObserver {
public:
    void onDataMsg(const char* data, uint32_t length) override {
        if (engine == nullptr || std::string(data, length) != kMessage) return;
        destroyOrvaneWbEngine(engine);
        destroyed.open();
    }
    void onVisionMsg(const char*, uint32_t) override {}

    IOrvaneWbEngine* engine = nullptr;
    Latch destroyed;
};

// The host's XComponent with the native window of its surface, and the callbacks an app forwards
// to the render host on its UI thread (here, the main thread).
class HostWindow {
public:
    HostWindow() {
        component_ = zv::platform::createXComponent(kWindowId);
        window_ = zv::platform::createNativeWindow(kWidth, kHeight);
        zv::platform::setXComponentSurfaceSize(component_, window_, kWidth, kHeight);
        static OH_NativeXComponent_Callback callbacks{
            [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceCreated(c, w); },
            [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceChanged(c, w); },
            [](OH_NativeXComponent* c, void* w) { onOrvaneSurfaceDestroyed(c, w); },
            [](OH_NativeXComponent* c, void* w) { onOrvaneTouchEvent(c, w); },
        };
        OH_NativeXComponent_RegisterCallback(component_, &callbacks);
        initOrvaneRender(component_);
    }
    // At exit, after the engines' teardowns: the surface goes, then the window and its component.
    ~HostWindow() {
        if (shown_) zv::platform::fireSurfaceDestroyed(component_, window_);
        zv::platform::destroyNativeWindow(window_);
        zv::platform::destroyXComponent(component_);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void show() {
        shown_ = true;
        zv::platform::fireSurfaceCreated(component_, window_);
    }

private:
    OH_NativeXComponent* component_ = nullptr;
    OHNativeWindow* window_ = nullptr;
    bool shown_ = false;
};

// A folder for the snapshot's picture and the cache, removed at exit.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/zv-exit-host-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Statics made before main, so they outlive everything the engines' teardowns still use at exit;
// nothing the library may still reach lives on main's stack.
TempFolder folder;
orvane::OrvaneCacheMgr cache;
HostWindow hostWindow;
SnapshotSink renderSink;
EmptyEngineSink workSink;
DestroyingObserver observer;

int fail(const char* what) {
    std::fprintf(stderr, "exit host: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    if (folder.path.empty()) return fail("no temporary folder");
    cache.setLocalTempPath(folder.path.c_str());
    OrvaneWbEngineConfig config;
    config.id = "exit-board";
    config.opaque = true;
    config.renderLocal = true;

    // The work thread's report: the message goes to the observer there, which destroys its engine.
    IOrvaneWbEngine* workEngine = createOrvaneWbEngine(config, &cache, nullptr, &workSink);
    if (workEngine == nullptr) return fail("no engine for the work thread's report");
    observer.engine = workEngine;
    if (workEngine->setDataObserver(&observer) != 0) return fail("observer refused");
    std::string message = kMessage;
    if (workEngine->onDataReceived(reinterpret_cast<unsigned char*>(message.data()), static_cast<int>(message.size())) !=
        0)
        return fail("message refused");

    // The render thread's report: the window is shown and a whole-page snapshot asked for.
    IOrvaneWbEngine* engine = createOrvaneWbEngine(config, &cache, nullptr, &renderSink);
    if (engine == nullptr) return fail("no engine for the render thread's report");
    renderSink.engine = engine;
    if (engine->addWhiteBoardView(std::string(kWindowId)) != 0) return fail("window refused");
    hostWindow.show();
    if (engine->setWhiteboardViewSize({kWidth, kHeight}) != 0) return fail("size refused");
    IOrvaneWbExternalController* input = nullptr;
    if (engine->getWbExternalController(&input) != 0 || input == nullptr) return fail("no input controller");
    if (input->snapshot(kOrvaneSnapshotView, folder.path + "/page.png") != 0) return fail("snapshot refused");

    observer.destroyed.wait();
    renderSink.destroyed.wait();
    // Back to the process's exit at once: both teardowns run on threads of the engine.
    return 0;
}
