// The text tool in node mode: a press opens a text box (a text area node in the whiteboard's
// container node) where it lands, and the next press commits the box's text as a text shape
// through the input controller and closes it. In XComponent mode there is no container node and
// the text tool does nothing.
//
// Presses come on the UI thread, where node calls belong. The open box is held under the node
// mutex only while it is taken or stored; nodes and the input controller are called with no lock.
#include <algorithm>
#include <string>
#include <utility>

#include "foundation/SystemUtils.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneArkUITextAreaNode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/OrvaneUiThread.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"

namespace {

constexpr float kBoxWidthVp = 200.0f;
constexpr float kMinBoxHeightVp = 50.0f;

}  // namespace

void COrvaneWbRenderOhos::textBoxDown(IOrvaneWbExternalController& input, OvPoint point) {
    auto container = OrvaneWbRenderMgrOhos::instance()->getWbNode(getRenderId());
    if (!container) return;
    std::shared_ptr<OrvaneArkUITextAreaNode> open;
    {
        std::lock_guard<std::mutex> lock(nodeMutex_);
        open = std::move(textBox_);
    }
    if (open) {
        commitTextBox(input, *container, std::move(open));
    } else {
        openTextBox(input, *container, point);
    }
}

// A box 200 vp wide, as high as the font but at least 50 vp, at the press; moved left so that it
// ends at the render's right edge, but never left of the render's left edge.
void COrvaneWbRenderOhos::openTextBox(IOrvaneWbExternalController& input, OrvaneArkUIWbNode& container,
                                      OvPoint point) {
    ArkUI_NativeNodeAPI_1* api = OrvaneWbRenderMgrOhos::instance()->nodeApi();
    if (api == nullptr) return;
    const OvTextFormat format = input.getTextFormat();
    {
        std::lock_guard<std::mutex> lock(formatMutex_);
        textFormat_ = format;
    }
    const int32_t density = dpi();
    const float boxWidthPx = orvane::vp2px(kBoxWidthVp, density);
    const auto width = static_cast<float>(renderWidth());
    float x = point.x;
    if (x + boxWidthPx >= width) x = std::max(width - boxWidthPx, 0.0f);

    auto box = orvane::ui::makeUiOwned<OrvaneArkUITextAreaNode>(api);
    box->SetWidth(kBoxWidthVp);
    box->SetHeight(std::max(orvane::px2vp(static_cast<float>(format.size), density), kMinBoxHeightVp));
    box->SetPosition(orvane::px2vp(x, density), orvane::px2vp(point.y, density));
    box->SetTextFormat(format);
    container.AttachChild(box);
    std::lock_guard<std::mutex> lock(nodeMutex_);
    textBox_ = std::move(box);
}

// The box's text, format and content size with its position in pixels become a text shape; the
// box leaves the container and the shape the box made is no longer selected.
void COrvaneWbRenderOhos::commitTextBox(IOrvaneWbExternalController& input, OrvaneArkUIWbNode& container,
                                        std::shared_ptr<OrvaneArkUITextAreaNode> box) {
    const std::string text = box->GetTextContent();
    const OvTextFormat format = box->GetTextFormat();
    OvRect rect = box->GetContentRect();
    float x = 0, y = 0;
    box->GetPosition(x, y);
    const int32_t density = dpi();
    rect.x = orvane::vp2px(x, density);
    rect.y = orvane::vp2px(y, density);
    input.onTextDraw(format, text.c_str(), text.size(), rect);
    container.DetachChild(box);
    box.reset();
    input.onShapeUnselect();
}

void COrvaneWbRenderOhos::dropTextBox() {
    std::shared_ptr<OrvaneArkUITextAreaNode> open;
    {
        std::lock_guard<std::mutex> lock(nodeMutex_);
        open = std::move(textBox_);
    }
    if (!open) return;
    orvane::ui::runOnUiThread([open = std::move(open), id = getRenderId()] {
        if (auto container = OrvaneWbRenderMgrOhos::instance()->getWbNode(id)) container->DetachChild(open);
    });
}
