/*
 * Keeps one process-wide record, under a mutex, of the UI thread's id and the host's runner, and
 * routes work through it. Until markUiThread runs, the stored id is a default id that matches no
 * thread, so every call goes to the runner. runOnUiThread moves each task to the heap and hands it
 * over with runWork, which frees it.
 */
#include "ohos/OrvaneUiThread.h"

#include <mutex>
#include <thread>
#include <utility>

#include "foundation/LogMessage.h"

namespace {

struct UiThreadState {
    std::mutex mutex;
    std::thread::id uiThread;
    OrvaneUiTaskRunner run = nullptr;
    void* user = nullptr;
};

UiThreadState& state() {
    static UiThreadState s;
    return s;
}

// Takes ownership of the heap function made by runOnUiThread and deletes it after the call, also
// when the work throws.
void runWork(void* data) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
    (*work)();
}

}  // namespace

void setOrvaneUiTaskRunner(OrvaneUiTaskRunner run, void* user) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().run = run;
    state().user = user;
}

namespace orvane::ui {

void markUiThread() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().uiThread = std::this_thread::get_id();
}

bool onUiThread() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().uiThread == std::this_thread::get_id();
}

bool runOnUiThread(std::function<void()> work) {
    if (onUiThread()) {
        work();
        return true;
    }
    OrvaneUiTaskRunner run = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        run = state().run;
        user = state().user;
    }
    if (run == nullptr) {
        ORVANE_LOG(LS_WARNING) << "runOnUiThread no ui task runner, node work dropped";
        return false;
    }
    // The host is called with no lock held: its runner may run the task before returning.
    run(&runWork, new std::function<void()>(std::move(work)), user);
    return true;
}

}  // namespace orvane::ui
