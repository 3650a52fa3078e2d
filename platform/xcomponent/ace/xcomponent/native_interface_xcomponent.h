// XComponent native interface as the render host uses it: the component's id and surface size,
// the callback table for surface and touch events, and the touch event record.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OH_XCOMPONENT_ID_LEN_MAX 128
#define OH_MAX_TOUCH_POINTS_NUMBER 10

enum {
    OH_NATIVEXCOMPONENT_RESULT_SUCCESS = 0,
    OH_NATIVEXCOMPONENT_RESULT_FAILED = -1,
    OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER = -2,
};

typedef enum {
    OH_NATIVEXCOMPONENT_DOWN = 0,
    OH_NATIVEXCOMPONENT_UP,
    OH_NATIVEXCOMPONENT_MOVE,
    OH_NATIVEXCOMPONENT_CANCEL,
    OH_NATIVEXCOMPONENT_UNKNOWN,
} OH_NativeXComponent_TouchEventType;

typedef struct {
    int32_t id;
    float screenX;
    float screenY;
    float x;  // position inside the component, pixels
    float y;
    OH_NativeXComponent_TouchEventType type;
    double size;
    float force;
    int64_t timeStamp;
    bool isPressed;
} OH_NativeXComponent_TouchPoint;

// The point that changed is described at the top level; touchPoints lists every finger down.
typedef struct {
    int32_t id;
    float screenX;
    float screenY;
    float x;
    float y;
    OH_NativeXComponent_TouchEventType type;
    double size;
    float force;
    int64_t deviceId;
    int64_t timeStamp;
    OH_NativeXComponent_TouchPoint touchPoints[OH_MAX_TOUCH_POINTS_NUMBER];
    uint32_t numPoints;
} OH_NativeXComponent_TouchEvent;

typedef struct OH_NativeXComponent OH_NativeXComponent;

// The component keeps the pointer to the table; the table must outlive the registration.
typedef struct OH_NativeXComponent_Callback {
    void (*OnSurfaceCreated)(OH_NativeXComponent* component, void* window);
    void (*OnSurfaceChanged)(OH_NativeXComponent* component, void* window);
    void (*OnSurfaceDestroyed)(OH_NativeXComponent* component, void* window);
    void (*DispatchTouchEvent)(OH_NativeXComponent* component, void* window);
} OH_NativeXComponent_Callback;

struct ArkUI_Node;
typedef struct ArkUI_Node* ArkUI_NodeHandle;

// Copies the id and its terminating NUL into `id`; *size holds the buffer size on entry (at least
// OH_XCOMPONENT_ID_LEN_MAX + 1) and the id's length on return.
int32_t OH_NativeXComponent_GetXComponentId(OH_NativeXComponent* component, char* id, uint64_t* size);

// Size of the component's surface `window` in pixels.
int32_t OH_NativeXComponent_GetXComponentSize(OH_NativeXComponent* component, const void* window, uint64_t* width,
                                              uint64_t* height);

// The touch event being dispatched (the last one delivered) on `window`.
int32_t OH_NativeXComponent_GetTouchEvent(OH_NativeXComponent* component, const void* window,
                                          OH_NativeXComponent_TouchEvent* touchEvent);

int32_t OH_NativeXComponent_RegisterCallback(OH_NativeXComponent* component, OH_NativeXComponent_Callback* callback);

// The component behind an ArkUI XComponent node; null when the node is none.
OH_NativeXComponent* OH_NativeXComponent_GetNativeXComponent(ArkUI_NodeHandle node);

#ifdef __cplusplus
}
#endif
