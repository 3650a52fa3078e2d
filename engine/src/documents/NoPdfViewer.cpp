// Builds without the render host have no PDF viewer: no PDF object can be made.
#include "documents/OrvanePdfFile.h"

OrvanePdfFile* OrvaneCreatePdfFile(const char*, const char*, uint32_t, uint32_t, OrvanePdfFile::Callback*) {
    return nullptr;
}
