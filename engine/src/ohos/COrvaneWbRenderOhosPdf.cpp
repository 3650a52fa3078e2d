// The render's PDF documents: each operation goes to the render's document registry, which keeps
// the map, names the host views and routes the host's completions. Documents are opened at the
// render's size; the snapshot mode plays no part in a document page's picture.
#include "ohos/COrvaneWbRenderOhos.h"

#include <utility>

void COrvaneWbRenderOhos::setViewProxy(IOrvaneViewProxy* proxy) { pdfs_.setViewProxy(proxy); }

void COrvaneWbRenderOhos::onPdfLoadComplete(std::string viewId, std::vector<OvSize> pageSizes) {
    pdfs_.onPdfLoadComplete(viewId, std::move(pageSizes));
}

void COrvaneWbRenderOhos::onPdfSnapshotComplete(const std::string& viewId, const std::string& path) {
    pdfs_.onPdfSnapshotComplete(viewId, path);
}

void COrvaneWbRenderOhos::openPdf(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& pdf) {
    pdfs_.openPdf(fileId, pdf, static_cast<float>(width_.load()), static_cast<float>(height_.load()));
}

void COrvaneWbRenderOhos::closePdf(const std::string& fileId) { pdfs_.closePdf(fileId); }

void COrvaneWbRenderOhos::showPdf(const std::string& fileId) { pdfs_.showPdf(fileId); }

void COrvaneWbRenderOhos::hidePdf(const std::string& fileId) { pdfs_.hidePdf(fileId); }

void COrvaneWbRenderOhos::snapshotPdfRequest(const std::string& fileId, OrvaneSnapshotMode, const std::string& dir) {
    pdfs_.snapshotPdfRequest(fileId, dir);
}

void COrvaneWbRenderOhos::savePdfRequest(const std::string& fileId, uint32_t page, const std::string& dir) {
    pdfs_.savePdfRequest(fileId, page, dir);
}
