/*
 * Defines the engine configuration calls, the render host's entry points, the node-view functions
 * and the cache manager for tests. Each call is logged in one process-wide RecordingEngine as a
 * name, its arguments as text and the calling thread. Tests script an int result per name with
 * scriptResult, which resultOf returns, and may attach a hook that record runs after logging the
 * call. The node-view functions really allocate and free a view, and clear drops calls, results
 * and hooks at once.
 */
#include "RecordingEngine.h"

#include "engine/IOrvaneWbEngine.h"

#include <sstream>

namespace kelvo::testing {

RecordingEngine& RecordingEngine::instance() {
  static RecordingEngine engine;
  return engine;
}

void RecordingEngine::record(std::string name, std::vector<std::string> args) {
  // The hook is copied under the lock and run after the lock is released, so a hook can call back
  // into the engine without deadlocking on the mutex.
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = hooks_.find(name);
    if (found != hooks_.end()) {
      hook = found->second;
    }
    // The call is logged before its hook runs, so the hook already sees it in calls().
    calls_.push_back({std::move(name), std::move(args), std::this_thread::get_id()});
  }
  if (hook) {
    hook();
  }
}

void RecordingEngine::setHook(const std::string& name, std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  hooks_[name] = std::move(hook);
}

// Returns a copy, so callers read it without holding the lock.
std::vector<EngineCall> RecordingEngine::calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<EngineCall> RecordingEngine::callsOf(const std::string& name) {
  std::vector<EngineCall> matching;
  // Loops over the returned copy, which lives to the end of the loop, so matching entries can be
  // moved out.
  for (EngineCall& call : calls()) {
    if (call.name == name) {
      matching.push_back(std::move(call));
    }
  }
  return matching;
}

void RecordingEngine::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  results_.clear();
  hooks_.clear();
}

void RecordingEngine::scriptResult(const std::string& name, int result) {
  std::lock_guard<std::mutex> lock(mutex_);
  results_[name] = result;
}

int RecordingEngine::resultOf(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = results_.find(name);
  // Unscripted names answer 0; isScripted tells that apart from a scripted 0.
  return found != results_.end() ? found->second : 0;
}

bool RecordingEngine::isScripted(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return results_.count(name) != 0;
}

std::string numberText(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Two lowercase hex digits per byte, high half first: bytes 0x01 0xff give "01ff", and a size of 0
// gives an empty text.
std::string bytesText(const void* value, uint32_t size) {
  if (value == nullptr) {
    return "(null)";
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  const auto* bytes = static_cast<const unsigned char*>(value);
  for (uint32_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xf];
  }
  return text;
}

std::string pointerText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

}  // namespace kelvo::testing

using kelvo::testing::RecordingEngine;

namespace {
// Null C strings are recorded as "(null)" rather than being handed to the string constructor.
std::string text(const char* value) { return value != nullptr ? value : "(null)"; }
}  // namespace

int IOrvaneWbEngine::updateConfigStringValue(const char* key, const char* value) {
  RecordingEngine::instance().record("updateConfigStringValue", {text(key), text(value)});
  return RecordingEngine::instance().resultOf("updateConfigStringValue");
}

int IOrvaneWbEngine::updateConfigBoolValue(const char* key, bool value) {
  RecordingEngine::instance().record("updateConfigBoolValue", {text(key), value ? "1" : "0"});
  return RecordingEngine::instance().resultOf("updateConfigBoolValue");
}

// The render host's entry points.
#include "ohos/OrvaneWbRenderHost.h"

namespace {
std::vector<std::string> pointers(const void* a, const void* b) {
  return {kelvo::testing::pointerText(a), kelvo::testing::pointerText(b)};
}
}  // namespace

void initOrvaneRender(void* xcomponent) {
  RecordingEngine::instance().record("initOrvaneRender", {kelvo::testing::pointerText(xcomponent)});
}
void onOrvaneSurfaceCreated(void* xcomponent, void* window) {
  RecordingEngine::instance().record("onOrvaneSurfaceCreated", pointers(xcomponent, window));
}
void onOrvaneSurfaceChanged(void* xcomponent, void* window) {
  RecordingEngine::instance().record("onOrvaneSurfaceChanged", pointers(xcomponent, window));
}
void onOrvaneSurfaceDestroyed(void* xcomponent, void* window) {
  RecordingEngine::instance().record("onOrvaneSurfaceDestroyed", pointers(xcomponent, window));
}
void onOrvaneTouchEvent(void* xcomponent, void* window) {
  RecordingEngine::instance().record("onOrvaneTouchEvent", pointers(xcomponent, window));
}

#include "ohos/OrvaneUiThread.h"

void setOrvaneUiTaskRunner(OrvaneUiTaskRunner run, void* user) {
  // The runner is only recorded by its address, together with the user pointer; it is never
  // called.
  RecordingEngine::instance().record("setOrvaneUiTaskRunner", pointers(reinterpret_cast<const void*>(run), user));
}

// Node views: a view is made for every non-null container unless the script answers -1.
#include "views/OrvaneNodeViewHost.h"

// The first two fields follow the record layout that the host header describes: the container,
// then a reserved null.
struct OrvaneWhiteboardView {
  void* container;
  void* reserved;
  bool flag;
};

OrvaneWhiteboardView* createOrvaneWhiteboardView(void* container, bool flag, bool opaque) {
  RecordingEngine::instance().record("createOrvaneWhiteboardView",
                                     {kelvo::testing::pointerText(container), flag ? "1" : "0", opaque ? "1" : "0"});
  // Only -1 makes creation fail; any other scripted value still builds a view.
  if (container == nullptr || RecordingEngine::instance().resultOf("createOrvaneWhiteboardView") == -1) {
    return nullptr;
  }
  return new OrvaneWhiteboardView{container, nullptr, flag};
}

void destroyOrvaneWhiteboardView(OrvaneWhiteboardView*& view) {
  RecordingEngine::instance().record("destroyOrvaneWhiteboardView",
                                     {kelvo::testing::pointerText(view != nullptr ? view->container : nullptr)});
  delete view;
  view = nullptr;
}

// The resource cache: only the cache directory is recorded.
#include "resources/OrvaneCacheMgr.h"

namespace orvane {

// Construction and destruction are logged so tests can check the cache's lifetime.
OrvaneCacheMgr::OrvaneCacheMgr() { RecordingEngine::instance().record("OrvaneCacheMgr", {}); }

OrvaneCacheMgr::~OrvaneCacheMgr() { RecordingEngine::instance().record("~OrvaneCacheMgr", {}); }

void OrvaneCacheMgr::setLocalTempPath(const char* path) {
  RecordingEngine::instance().record("setLocalTempPath", {text(path)});
}

}  // namespace orvane
