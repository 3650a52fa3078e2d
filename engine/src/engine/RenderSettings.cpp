/*
 * Turns the kept render settings into the factory's switches and into the calls that configure a
 * fresh render, and decides opacity from the document type. makeRenderProp is used before the
 * render exists; configureRender then replays the binding (id, controllers) first, the switches
 * next, and last the window position, view proxy and limit size when they are given.
 */
#include "engine/RenderSettings.h"

#include "foundation/IOrvaneRenderProxy.h"

namespace {
constexpr uint32_t kRatioModeAwaitingPeers = 3;
constexpr uint32_t kTransparentFileTypes = 0x1D;

uint8_t flag(bool on) { return on ? 1 : 0; }
}  // namespace

OrvaneWbRenderProp makeRenderProp(const RenderSettings& settings, bool configuredOpaque, bool aspectRatioSynced,
                                  bool forId) {
    OrvaneWbRenderProp prop;
    prop.opaque = flag(configuredOpaque);
    prop.extView = flag(settings.extView);
    // Invisible only while ratio mode 3 waits for the aspect sync: mode 3 unsynced gives visible
    // 0; mode 3 synced, or any other mode, gives 1.
    prop.visible = flag(!(settings.ratioMode == kRatioModeAwaitingPeers && !aspectRatioSynced));
    prop.autoTrackingWindow = flag(settings.autoTrackingWindow);
    prop.renderThread = flag(settings.renderThread);
    prop.handleIsId = flag(forId);
    return prop;
}

void configureRender(IOrvaneWbRender& render, const RenderSettings& settings, const RenderBinding& binding) {
    render.setWhiteboardId(binding.whiteboardId);
    render.setController(binding.controller);
    render.setExternalController(binding.inputController);
    render.enableUIResponse(settings.uiResponse);
    render.enableScaleMoveGesture(settings.scaleMoveGesture);
    render.enableCursorPosSync(settings.cursorPosSync);
    render.enableForwardEvent(settings.uiEventForward);
    render.enableMultiSelect(settings.multiSelect);
    render.setLabelAttr(settings.labelAttr[0], settings.labelAttr[1]);
    render.enableLaserTrail(settings.laserTrail);
    render.enableEraseTrail(settings.eraseTrail);
    // Text editing is opaque unless the controller draws locally.
    render.setTextEditOpaque(!settings.renderLocal);
    render.enablePalmEraser2(settings.palmEraser2);
    render.setPalmEraserConfig(settings.palmEraserConfig);
    if (settings.windowPos.width > 0.0f && settings.windowPos.height > 0.0f) render.setRenderWinPos(settings.windowPos);
    if (binding.renderProxy != nullptr) render.setViewProxy(binding.renderProxy->getProxyObj());
    if (binding.limitWidth != 0 && binding.limitHeight != 0)
        render.setLimitSize(binding.limitWidth, binding.limitHeight);
}

bool isOpaqueForFileType(bool configuredOpaque, OrvaneWhiteboardFileType type) {
    if (!configuredOpaque) return false;
    if (type < 1 || type > 5) return true;
    // Type 2: 0x1D >> 1 is 0xE, its low bit is 0, so the render stays opaque; type 3: 0x1D >> 2 is
    // 7, its low bit is 1, so it is transparent.
    return ((kTransparentFileTypes >> (type - 1)) & 1u) == 0;
}
