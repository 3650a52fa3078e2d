// The text area laid over the whiteboard in node mode while the user types a text shape: its text,
// its format (colour, size, italic, bold) as text area attributes, the rectangle of its content,
// and growth with its content: the width follows the content up to the parent's right edge, the
// height only grows.
//
// Threads: the UI thread only.
#pragma once

#include <string>

#include "drawing/OvGeometry.h"
#include "drawing/OvShapeParts.h"
#include "ohos/OrvaneArkUINode.h"

class OrvaneArkUITextAreaNode : public OrvaneArkUINode {
public:
    explicit OrvaneArkUITextAreaNode(ArkUI_NativeNodeAPI_1* api);
    ~OrvaneArkUITextAreaNode() override;

    void SetTextContent(const std::string& text);
    std::string GetTextContent();
    void SetTextFormat(const OvTextFormat& format);
    OvTextFormat GetTextFormat();
    // x, y, width, height of the content; all 0 when the platform has not reported one.
    OvRect GetContentRect();

    void ProcessNodeEvent(ArkUI_NodeEvent* event) override;
    // Fits the node to content of the size; negative or non-finite sizes change nothing.
    void UpdateTextAreaSize(OvSize size);

    static void OnStaticCustomEvent(ArkUI_NodeCustomEvent* event);
    void OnMeasure(ArkUI_NodeCustomEvent* event);
    void OnLayout(ArkUI_NodeCustomEvent* event);

private:
    float parentWidth();
};
