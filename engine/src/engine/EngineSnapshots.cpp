// Snapshots and PDF page saves as the controller reports them. A snapshot of a page without a PDF
// document comes whole (onSnapshotComplete) and goes straight to the sink. A PDF page's snapshot
// comes in two parts that the snapshot composer joins on the work thread; each saved page of a PDF
// document is joined with its document page where it is reported.
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/DocumentLayerBlend.h"
#include "engine/FileSaveReport.h"
#include "foundation/LogMessage.h"

void COrvaneWbEngineImpl::onSnapshotComplete(OrvaneResult result, const std::string& path) {
    const EngineCalls::Scope inCall(calls_);
    // Every completion ends the pending two-part snapshot and its time-out, whose state lives on
    // the work thread: a one-part snapshot completed on a render thread ends it there, in order
    // with the parts reported before.
    workThread_.async([this] { snapshotComposer_.end(); });
    sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onSnapshotComplete(result, path); });
}

void COrvaneWbEngineImpl::onSnapshotPartDone(OrvaneResult, bool docPart, bool stretch, const std::string& path) {
    const EngineCalls::Scope inCall(calls_);
    // The part counts by its path whatever its result: a picture that cannot be read fails the
    // composition. Always moved to the work thread, where the time-out fires, also when calls
    // otherwise stay on their thread.
    workThread_.async([this, docPart, stretch, path] { onSnapshot_i(docPart, path, stretch); });
}

void COrvaneWbEngineImpl::onSnapshot_i(bool isDocumentLayer, const std::string& path, bool stretch) {
    snapshotComposer_.onPart(isDocumentLayer, path, stretch);
}

void COrvaneWbEngineImpl::onSnapPdfPageDone(const std::string& fileId, const std::string& pageImagePath,
                                            const std::string& documentPagePath, uint32_t page, uint32_t total) {
    const EngineCalls::Scope inCall(calls_);
    const std::string dir = saveFolderOf(pageImagePath);
    // The saved board page is laid over its document page without cropping, in place.
    const int pageResult = blendBoardOverDocument(documentPagePath, pageImagePath, pageImagePath, true);
    if (pageResult != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onSnapPdfPageDone page " << page << " of " << total
                                  << " failed " << pageResult;
    }
    const int saveResult = pdfPageSaves_.record(fileId, page, total, pageResult);
    sink_.call([&](IOrvaneWbEngineSink& sink) {
        reportWhiteboardFileSave(sink, fileId, dir, page, total, false, saveResult);
    });
}
