// Test control of the XComponent stand-in. Tests (and the ArkUI node stand-in) create components,
// give their surfaces sizes, queue touch events and fire the registered callbacks as the UI thread
// would. The fire functions call the callback on the calling thread with no lock held.
#pragma once

#include <cstddef>
#include <string>

#include "ace/xcomponent/native_interface_xcomponent.h"

namespace zv::platform {

// A new component; null when the id is longer than OH_XCOMPONENT_ID_LEN_MAX bytes.
OH_NativeXComponent* createXComponent(const std::string& id);
// Destroys the component and detaches it from any node.
void destroyXComponent(OH_NativeXComponent* component);
// Changes the id (the XComponent node sets it through an attribute); false when too long.
bool setXComponentId(OH_NativeXComponent* component, const std::string& id);

// Makes OH_NativeXComponent_GetNativeXComponent(node) return the component; null detaches.
void attachXComponentToNode(ArkUI_NodeHandle node, OH_NativeXComponent* component);

// Size reported for `window`; a window without a size makes the size query fail.
void setXComponentSurfaceSize(OH_NativeXComponent* component, const void* window, uint64_t width, uint64_t height);

// Which query an injected result applies to.
enum class XComponentCall { GetId, GetSize, GetTouchEvent, RegisterCallback };
// From now on `call` returns `code` without doing anything; OH_NATIVEXCOMPONENT_RESULT_SUCCESS
// restores the normal behaviour.
void setXComponentResult(OH_NativeXComponent* component, XComponentCall call, int32_t code);

// The table last registered, null when none.
const OH_NativeXComponent_Callback* registeredXComponentCallback(OH_NativeXComponent* component);

void queueTouchEvent(OH_NativeXComponent* component, const OH_NativeXComponent_TouchEvent& event);
size_t queuedTouchEventCount(OH_NativeXComponent* component);

// Call the registered callback with `window`. False (nothing called) when no table or no function
// for the event is registered.
bool fireSurfaceCreated(OH_NativeXComponent* component, void* window);
bool fireSurfaceChanged(OH_NativeXComponent* component, void* window);
bool fireSurfaceDestroyed(OH_NativeXComponent* component, void* window);
// Takes the oldest queued touch event, makes it the event OH_NativeXComponent_GetTouchEvent reports
// for `window`, and calls DispatchTouchEvent. False when nothing is queued or no callback exists.
bool fireTouchEvent(OH_NativeXComponent* component, void* window);

}  // namespace zv::platform
