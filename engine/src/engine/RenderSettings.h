// The render settings the engine keeps and replays into every render it creates, the switches it
// hands to the render factory, and the rule that decides whether a render is opaque.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controller/IOrvaneWbController.h"
#include "ohos/IOrvaneWbRender.h"

class IOrvaneRenderProxy;

struct RenderSettings {
    bool uiResponse = true;
    bool scaleMoveGesture = true;
    bool cursorPosSync = false;
    bool uiEventForward = false;
    bool multiSelect = true;
    bool laserTrail = true;
    bool eraseTrail = false;
    bool palmEraser2 = false;
    uint32_t labelAttr[2] = {16, 2};
    OrvanePalmEraserConfig palmEraserConfig;
    OvRect windowPos;  // sent only when its width and height are both above 0
    bool autoTrackingWindow = true;
    bool renderThread = false;
    bool renderLocal = false;  // from the configuration
    bool extView = false;      // from the configuration
    uint32_t ratioMode = 0;    // from the configuration
};

// What a new render is given besides the kept settings.
struct RenderBinding {
    std::string whiteboardId;
    std::shared_ptr<IOrvaneWbController> controller;
    std::shared_ptr<IOrvaneWbExternalController> inputController;
    IOrvaneRenderProxy* renderProxy = nullptr;  // its view proxy goes to the render only when given
    uint32_t limitWidth = 0;                    // the limit goes to the render only when both are non-zero
    uint32_t limitHeight = 0;
};

// The factory's switches: the render starts invisible in ratio mode 3 until the peers' aspect
// ratio has been synced; forId says the handle is a window id's characters.
OrvaneWbRenderProp makeRenderProp(const RenderSettings& settings, bool configuredOpaque, bool aspectRatioSynced,
                                  bool forId);

// Replays the binding and the settings into a new render, in the order the render expects them.
void configureRender(IOrvaneWbRender& render, const RenderSettings& settings, const RenderBinding& binding);

// A render is opaque when the configuration asks for it and the current document is not of type
// 1, 3, 4 or 5 (the bits of 0x1D counted from type 1): those documents show through the board.
bool isOpaqueForFileType(bool configuredOpaque, OrvaneWhiteboardFileType type);
