/*
 * Implements the XComponent C interface over in-memory state, for tests to drive. Each component
 * holds its id, the registered callback table, sizes per window, one injected result per query, a
 * queue of touch events and the event being dispatched, all under its own mutex. A separate global
 * registry maps ArkUI node handles to components under its own lock. Every C query checks its
 * arguments, locks, returns an injected code when one is set, and then answers from the state. The
 * fire functions copy the callback pointer under the lock and call it unlocked, so a callback may
 * re-enter the queries without deadlocking on the same mutex.
 */
#include "ace/xcomponent/xcomponent_control.h"

#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

struct OH_NativeXComponent {
    std::mutex mutex;
    std::string id;
    OH_NativeXComponent_Callback* callback = nullptr;
    std::map<const void*, std::pair<uint64_t, uint64_t>> sizes;
    // Indexed by XComponentCall (GetId 0 through RegisterCallback 3). Zero-initialised, so every
    // query starts at OH_NATIVEXCOMPONENT_RESULT_SUCCESS, which means no injection.
    std::array<int32_t, 4> results{};
    std::deque<OH_NativeXComponent_TouchEvent> queued;
    // Set by fireTouchEvent and kept after dispatch, so a later GetTouchEvent for the same window
    // still returns the last delivered event.
    std::optional<OH_NativeXComponent_TouchEvent> current;
    const void* currentWindow = nullptr;
};

namespace {

using zv::platform::XComponentCall;

struct NodeRegistry {
    std::mutex mutex;
    std::map<ArkUI_NodeHandle, OH_NativeXComponent*> components;
};

NodeRegistry& nodes() {
    static NodeRegistry registry;
    return registry;
}

// Reads shared state without locking; every caller already holds component->mutex.
int32_t injected(OH_NativeXComponent* component, XComponentCall call) {
    return component->results[static_cast<size_t>(call)];
}

using CallbackSlot = void (*OH_NativeXComponent_Callback::*)(OH_NativeXComponent*, void*);

// Holds the lock only while reading the function pointer, because the callback commonly calls
// GetTouchEvent or GetXComponentSize, which lock the same non-recursive mutex.
bool fire(OH_NativeXComponent* component, void* window, CallbackSlot slot) {
    void (*fn)(OH_NativeXComponent*, void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(component->mutex);
        if (component->callback != nullptr) {
            fn = component->callback->*slot;
        }
    }
    if (fn == nullptr) {
        return false;
    }
    fn(component, window);
    return true;
}

}  // namespace

extern "C" {

int32_t OH_NativeXComponent_GetXComponentId(OH_NativeXComponent* component, char* id, uint64_t* size) {
    if (component == nullptr || id == nullptr || size == nullptr) {
        return OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(component->mutex);
    // An injected code wins over every later check, including the buffer-size check below.
    if (const int32_t code = injected(component, XComponentCall::GetId); code != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) {
        return code;
    }
    // The buffer must take the longest id plus its NUL, 129 bytes. For the id "abc", 4 bytes are
    // copied and *size becomes 3.
    if (*size < OH_XCOMPONENT_ID_LEN_MAX + 1) {
        return OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER;
    }
    std::memcpy(id, component->id.c_str(), component->id.size() + 1);
    *size = component->id.size();
    return OH_NATIVEXCOMPONENT_RESULT_SUCCESS;
}

int32_t OH_NativeXComponent_GetXComponentSize(OH_NativeXComponent* component, const void* window, uint64_t* width,
                                              uint64_t* height) {
    if (component == nullptr || window == nullptr || width == nullptr || height == nullptr) {
        return OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(component->mutex);
    if (const int32_t code = injected(component, XComponentCall::GetSize); code != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) {
        return code;
    }
    auto it = component->sizes.find(window);
    // A window that was never given a size through setXComponentSurfaceSize fails here.
    if (it == component->sizes.end()) {
        return OH_NATIVEXCOMPONENT_RESULT_FAILED;
    }
    *width = it->second.first;
    *height = it->second.second;
    return OH_NATIVEXCOMPONENT_RESULT_SUCCESS;
}

int32_t OH_NativeXComponent_GetTouchEvent(OH_NativeXComponent* component, const void* window,
                                          OH_NativeXComponent_TouchEvent* touchEvent) {
    if (component == nullptr || window == nullptr || touchEvent == nullptr) {
        return OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(component->mutex);
    if (const int32_t code = injected(component, XComponentCall::GetTouchEvent);
        code != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) {
        return code;
    }
    // Before any fireTouchEvent, or when asked about a window other than the one last dispatched
    // on, there is no event to report.
    if (!component->current || component->currentWindow != window) {
        return OH_NATIVEXCOMPONENT_RESULT_FAILED;
    }
    *touchEvent = *component->current;
    return OH_NATIVEXCOMPONENT_RESULT_SUCCESS;
}

int32_t OH_NativeXComponent_RegisterCallback(OH_NativeXComponent* component, OH_NativeXComponent_Callback* callback) {
    if (component == nullptr || callback == nullptr) {
        return OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(component->mutex);
    if (const int32_t code = injected(component, XComponentCall::RegisterCallback);
        code != OH_NATIVEXCOMPONENT_RESULT_SUCCESS) {
        return code;
    }
    // Stores the caller's pointer and replaces any earlier table, so the table must stay alive
    // while registered.
    component->callback = callback;
    return OH_NATIVEXCOMPONENT_RESULT_SUCCESS;
}

OH_NativeXComponent* OH_NativeXComponent_GetNativeXComponent(ArkUI_NodeHandle node) {
    if (node == nullptr) {
        return nullptr;
    }
    auto& registry = nodes();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.components.find(node);
    return it == registry.components.end() ? nullptr : it->second;
}

}  // extern "C"

namespace zv::platform {

// The id limit matches the one GetXComponentId's buffer is sized for. The caller owns the result
// and releases it with destroyXComponent.
OH_NativeXComponent* createXComponent(const std::string& id) {
    if (id.size() > OH_XCOMPONENT_ID_LEN_MAX) {
        return nullptr;
    }
    auto* component = new OH_NativeXComponent();
    component->id = id;
    return component;
}

void destroyXComponent(OH_NativeXComponent* component) {
    if (component == nullptr) {
        return;
    }
    {
        auto& registry = nodes();
        std::lock_guard<std::mutex> lock(registry.mutex);
        // Removes every node entry pointing at the component before deleting it, so
        // GetNativeXComponent cannot hand out a pointer to freed memory. The registry lock is
        // released before the delete.
        std::erase_if(registry.components, [&](const auto& entry) { return entry.second == component; });
    }
    delete component;
}

bool setXComponentId(OH_NativeXComponent* component, const std::string& id) {
    if (id.size() > OH_XCOMPONENT_ID_LEN_MAX) {
        return false;
    }
    std::lock_guard<std::mutex> lock(component->mutex);
    component->id = id;
    return true;
}

void attachXComponentToNode(ArkUI_NodeHandle node, OH_NativeXComponent* component) {
    auto& registry = nodes();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (component == nullptr) {
        registry.components.erase(node);
    } else {
        // A node maps to one component; attaching again replaces the earlier one.
        registry.components[node] = component;
    }
}

void setXComponentSurfaceSize(OH_NativeXComponent* component, const void* window, uint64_t width, uint64_t height) {
    std::lock_guard<std::mutex> lock(component->mutex);
    // A later call for the same window overwrites the earlier size.
    component->sizes[window] = {width, height};
}

void setXComponentResult(OH_NativeXComponent* component, XComponentCall call, int32_t code) {
    std::lock_guard<std::mutex> lock(component->mutex);
    component->results[static_cast<size_t>(call)] = code;
}

const OH_NativeXComponent_Callback* registeredXComponentCallback(OH_NativeXComponent* component) {
    std::lock_guard<std::mutex> lock(component->mutex);
    return component->callback;
}

void queueTouchEvent(OH_NativeXComponent* component, const OH_NativeXComponent_TouchEvent& event) {
    std::lock_guard<std::mutex> lock(component->mutex);
    component->queued.push_back(event);
}

size_t queuedTouchEventCount(OH_NativeXComponent* component) {
    std::lock_guard<std::mutex> lock(component->mutex);
    return component->queued.size();
}

bool fireSurfaceCreated(OH_NativeXComponent* component, void* window) {
    return fire(component, window, &OH_NativeXComponent_Callback::OnSurfaceCreated);
}

bool fireSurfaceChanged(OH_NativeXComponent* component, void* window) {
    return fire(component, window, &OH_NativeXComponent_Callback::OnSurfaceChanged);
}

bool fireSurfaceDestroyed(OH_NativeXComponent* component, void* window) {
    return fire(component, window, &OH_NativeXComponent_Callback::OnSurfaceDestroyed);
}

bool fireTouchEvent(OH_NativeXComponent* component, void* window) {
    {
        std::lock_guard<std::mutex> lock(component->mutex);
        // Checks for a dispatch function before popping, so an event stays queued when nobody
        // could receive it.
        if (component->callback == nullptr || component->callback->DispatchTouchEvent == nullptr ||
            component->queued.empty()) {
            return false;
        }
        // The event becomes current before the unlocked dispatch, so GetTouchEvent called from
        // inside DispatchTouchEvent sees it.
        component->current = component->queued.front();
        component->currentWindow = window;
        component->queued.pop_front();
    }
    return fire(component, window, &OH_NativeXComponent_Callback::DispatchTouchEvent);
}

}  // namespace zv::platform
