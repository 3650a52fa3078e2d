#include "documents/OrvaneWbPdfInfo.h"

void OrvaneWbPdfInfo::onLoaded() {
    if (callback) callback->onPdfLoaded(fileId);
}

void OrvaneWbPdfInfo::onScrolled(uint32_t page, float offset) {
    if (callback) callback->onPdfScrolled(fileId, page, offset);
}

void OrvaneWbPdfInfo::onSnapshoted(const std::string& path) {
    if (callback) callback->onPdfSnapshoted(fileId, path);
}

OrvaneWbPdfInfo::~OrvaneWbPdfInfo() { pdfFile.reset(); }
