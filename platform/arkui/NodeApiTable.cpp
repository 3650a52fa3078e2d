// The node function table and its lookup by name.
#include "arkui/native_interface.h"

#include "NodeStore.h"
#include "NodeTable.h"

#include <atomic>
#include <cstring>

namespace zv::platform::arkui {
namespace {

// Gates the lookup below; setNodeApiAvailable flips it so tests can simulate a missing node API,
// and atomic access lets any thread change it.
std::atomic<bool> g_available{true};

// Built once by an immediately invoked lambda: api{} zeroes every field that is not set, then each
// entry is pointed at this module's implementation.
const ArkUI_NativeNodeAPI_1 kNodeApi = [] {
    ArkUI_NativeNodeAPI_1 api{};
    api.version = 1;
    api.createNode = &createNode;
    api.disposeNode = &disposeNode;
    api.addChild = &addChild;
    api.removeChild = &removeChild;
    api.insertChildAt = &insertChildAt;
    api.setAttribute = &setAttribute;
    api.getAttribute = &getAttribute;
    api.registerNodeEvent = &registerNodeEvent;
    api.unregisterNodeEvent = &unregisterNodeEvent;
    api.markDirty = &markDirty;
    api.getTotalChildCount = &getTotalChildCount;
    api.getChildAt = &getChildAt;
    api.registerNodeCustomEvent = &registerNodeCustomEvent;
    api.unregisterNodeCustomEvent = &unregisterNodeCustomEvent;
    api.setMeasuredSize = &setMeasuredSize;
    api.setLayoutPosition = &setLayoutPosition;
    api.getMeasuredSize = &getMeasuredSize;
    api.measureNode = &measureNode;
    api.layoutNode = &layoutNode;
    api.addNodeEventReceiver = &addNodeEventReceiver;
    api.removeNodeEventReceiver = &removeNodeEventReceiver;
    api.addNodeCustomEventReceiver = &addNodeCustomEventReceiver;
    api.removeNodeCustomEventReceiver = &removeNodeCustomEventReceiver;
    api.setUserData = &setUserData;
    api.getUserData = &getUserData;
    api.getParent = &getParent;
    return api;
}();

}  // namespace

// While this is false, the name lookup returns nullptr as if the interface did not exist.
void setNodeApiAvailable(bool available) { g_available.store(available); }

}  // namespace zv::platform::arkui

void* OH_ArkUI_QueryModuleInterfaceByName(ArkUI_NativeAPIVariantKind type, const char* structName) {
    zv::platform::arkui::noteCall(__func__);
    // noteCall has already recorded the call, even when it is rejected. The table is returned only
    // for ARKUI_NATIVE_NODE with the exact name "ArkUI_NativeNodeAPI_1", and the null check comes
    // before strcmp.
    if (!zv::platform::arkui::g_available.load() || type != ARKUI_NATIVE_NODE || structName == nullptr ||
        std::strcmp(structName, "ArkUI_NativeNodeAPI_1") != 0) {
        return nullptr;
    }
    // The C signature returns void*, so constness is cast away; the table itself is a const object
    // and must not be written through this pointer.
    return const_cast<ArkUI_NativeNodeAPI_1*>(&zv::platform::arkui::kNodeApi);
}
