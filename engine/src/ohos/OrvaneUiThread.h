// Running node work on the host's UI thread. ArkUI nodes may be called on the UI thread only, but
// overlay refreshes and node settings also arrive from the laser trail's timer worker and the
// engine's work thread. The host gives the library a function that runs a task on its UI thread;
// work that arrives elsewhere is handed to it.
//
// The UI thread is the thread that builds a whiteboard view (createOrvaneWhiteboardView, which the
// host calls there). Work made on it runs at once.
#pragma once

#include <functional>
#include <memory>
#include <utility>

// A task the library asks the host to run once on its UI thread, with the data given with it.
using OrvaneUiTask = void (*)(void* data);
// The host's runner: runs task(data) later on its UI thread. `user` is what the host registered.
using OrvaneUiTaskRunner = void (*)(OrvaneUiTask task, void* data, void* user);

// Installs the host's runner (null removes it). Each task handed to a runner is run exactly once
// by the host; a task the host never runs leaks its data.
void setOrvaneUiTaskRunner(OrvaneUiTaskRunner run, void* user);

namespace orvane::ui {

// The calling thread becomes the UI thread.
void markUiThread();
bool onUiThread();

// Runs work now when called on the UI thread, else hands it to the host's runner. With no runner
// installed, work from another thread is dropped (and logged): nodes cannot be touched there.
// False when the work was dropped.
bool runOnUiThread(std::function<void()> work);

// A shared object that is destroyed on the UI thread, whichever thread lets go of it last: node
// wrappers dispose their platform nodes when they go, and the engine's threads may hold them for
// a moment.
template <class T, class... Args>
std::shared_ptr<T> makeUiOwned(Args&&... args) {
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* object) {
        runOnUiThread([object] { delete object; });
    });
}

}  // namespace orvane::ui
