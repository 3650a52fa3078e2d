// Looking up the ArkUI native function tables by name.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    ARKUI_NATIVE_NODE = 0,
} ArkUI_NativeAPIVariantKind;

// The table named structName of the given kind: for ARKUI_NATIVE_NODE and "ArkUI_NativeNodeAPI_1" the
// node table (ArkUI_NativeNodeAPI_1 of arkui/native_node.h); null for anything else, or while a test
// has made the lookup fail.
void* OH_ArkUI_QueryModuleInterfaceByName(ArkUI_NativeAPIVariantKind type, const char* structName);

#ifdef __cplusplus
}
#endif
