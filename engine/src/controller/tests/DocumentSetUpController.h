// A controller whose document set-up is reachable from tests and fuzz harnesses (no test
// framework needed): adds a document with one page "<id>-1" and its canvas.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/TextForms.h"

class DocumentSetUpController : public COrvaneWbControllerImpl {
public:
    // A PDF page canvas and the document's file addresses for type 3.
    std::shared_ptr<OrvaneWbFile> addDocument(const std::string& id, OrvaneWhiteboardFileType type) {
        std::lock_guard<std::recursive_mutex> lock(docMutex);
        auto file = fileManager.addDocFile(id, id, "", orvane::UserID{"u1", "app"});
        if (!file) return nullptr;
        if (type == kOrvaneFilePdf) {
            file->setUrl(kOrvaneFilePdf, "http://host/" + id + ".pdf", "http://host/dl/" + id);
        } else {
            file->type = type;
        }
        const std::string pageId = orvane::toPageID(id, file->takeNextSeq());
        createCanvas(pageId, id, type == kOrvaneFilePdf);
        file->setFirstPage(pageId);
        return file;
    }
};
