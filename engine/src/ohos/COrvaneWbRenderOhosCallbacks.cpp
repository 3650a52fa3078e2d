// The input controller's callbacks and the PDF operations of the render. This build does not yet
// mirror the input controller's tool, text format, selection and cursors in the render and its
// overlay, nor keep PDF documents: every one of these operations leaves the render unchanged.
#include "ohos/COrvaneWbRenderOhos.h"

void COrvaneWbRenderOhos::onShapeDrawTypeChanged(OvWbDrawType) {}
void COrvaneWbRenderOhos::onTextFormatChanged(OvTextFormat) {}
void COrvaneWbRenderOhos::onFontStyleChanged(OvFontStyle) {}
void COrvaneWbRenderOhos::onFontSizeChanged(uint32_t) {}
void COrvaneWbRenderOhos::onFontColorChanged(OvColor) {}
void COrvaneWbRenderOhos::onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>>) {}
void COrvaneWbRenderOhos::onAllShapeUnselected() {}
void COrvaneWbRenderOhos::onShapeStateChanged(std::shared_ptr<IOvShapeObj>, bool) {}
void COrvaneWbRenderOhos::onForceMultistageShapeEnd() {}
void COrvaneWbRenderOhos::onSnapshotRequested(OrvaneSnapshotMode, const std::string&) {}
void COrvaneWbRenderOhos::onRoleTypeChanged(OrvaneRoleType) {}
void COrvaneWbRenderOhos::onCursorAdded(OrvaneCursor) {}
void COrvaneWbRenderOhos::onCursorUpdated(OrvaneCursor) {}
void COrvaneWbRenderOhos::onCursorRemoved(orvane::UserID) {}
void COrvaneWbRenderOhos::onRemoveAllCursor() {}
void COrvaneWbRenderOhos::onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>>, bool) {}

void COrvaneWbRenderOhos::setViewProxy(IOrvaneViewProxy*) {}
void COrvaneWbRenderOhos::onPdfLoadComplete(std::string, std::vector<OvSize>) {}
void COrvaneWbRenderOhos::onPdfSnapshotComplete(const std::string&, const std::string&) {}
void COrvaneWbRenderOhos::openPdf(const std::string&, const std::shared_ptr<OrvanePdfFile>&) {}
void COrvaneWbRenderOhos::closePdf(const std::string&) {}
void COrvaneWbRenderOhos::showPdf(const std::string&) {}
void COrvaneWbRenderOhos::hidePdf(const std::string&) {}
void COrvaneWbRenderOhos::snapshotPdfRequest(const std::string&, OrvaneSnapshotMode, const std::string&) {}
void COrvaneWbRenderOhos::savePdfRequest(const std::string&, uint32_t, const std::string&) {}
