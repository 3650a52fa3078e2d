// The whiteboard's container node: a stack holding the XComponent node (the board) and the label
// node (the overlay) above it, measuring to its largest child and centring its children.
//
// Threads: the UI thread only.
#pragma once

#include "ohos/OrvaneArkUINode.h"

class OrvaneArkUIWbNode : public OrvaneArkUINode {
public:
    explicit OrvaneArkUIWbNode(ArkUI_NativeNodeAPI_1* api);
    ~OrvaneArkUIWbNode() override;

    static void OnStaticCustomEvent(ArkUI_NodeCustomEvent* event);
    void OnMeasure(ArkUI_NodeCustomEvent* event);
    void OnLayout(ArkUI_NodeCustomEvent* event);
};
