// Handles and small value types of the ArkUI native node interface.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ArkUI_Node* ArkUI_NodeHandle;
typedef struct ArkUI_NodeContent* ArkUI_NodeContentHandle;
typedef struct ArkUI_LayoutConstraint ArkUI_LayoutConstraint;
typedef struct ArkUI_DrawContext ArkUI_DrawContext;

typedef struct {
    int32_t width;
    int32_t height;
} ArkUI_IntSize;

typedef struct {
    int32_t x;
    int32_t y;
} ArkUI_IntOffset;

// How a node takes part in touch hit testing (attribute NODE_HIT_TEST_BEHAVIOR).
typedef enum {
    ARKUI_HIT_TEST_MODE_DEFAULT = 0,
    ARKUI_HIT_TEST_MODE_NONE = 3,
} ArkUI_HitTestMode;

typedef enum {
    ARKUI_ERROR_CODE_NO_ERROR = 0,
    ARKUI_ERROR_CODE_PARAM_INVALID = 401,
} ArkUI_ErrorCode;

#ifdef __cplusplus
}
#endif
