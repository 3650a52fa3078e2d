/*
 * Reports one saved page to the sink: progress every page, then completion with the result once
 * page equals total.
 */
#include "engine/FileSaveReport.h"

void reportWhiteboardFileSave(IOrvaneWbEngineSink& sink, const std::string& fileId, const std::string& path,
                              uint32_t page, uint32_t total, bool thumbnail, int result) {
    sink.onSaveWhiteboardFileProgress(fileId, page, total, thumbnail);
    if (page == total) sink.onSaveWhiteboardFileComplete(result, fileId, path, thumbnail);
}
