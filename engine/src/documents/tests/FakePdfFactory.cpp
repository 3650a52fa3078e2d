/*
 * Defines OrvaneCreatePdfFile for test binaries. Unless FakePdfFactory::fail is set, it builds a
 * FakePdfFile that records every argument, counts it and points last at it.
 */
#include "documents/tests/FakePdfFile.h"

bool FakePdfFactory::fail = false;
int FakePdfFactory::createdCount = 0;
FakePdfFile* FakePdfFactory::last = nullptr;

OrvanePdfFile* OrvaneCreatePdfFile(const char* fileId, const char* path, uint32_t limitWidth, uint32_t limitHeight,
                                   OrvanePdfFile::Callback* callback) {
    // A refused creation returns null before counting, so createdCount counts only objects
    // actually handed out.
    if (FakePdfFactory::fail) return nullptr;
    auto* file = new FakePdfFile;
    file->id = fileId;
    file->path = path;
    file->limitW = limitWidth;
    file->limitH = limitHeight;
    file->callback = callback;
    ++FakePdfFactory::createdCount;
    FakePdfFactory::last = file;
    return file;
}
