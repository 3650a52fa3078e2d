// The PDF part of a document: the page size, scroll position and total height reported by the host's
// PDF view, the PDF object itself, and the adapter that routes the PDF object's callbacks to the
// controller with the document's file id in front.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "documents/OrvanePdfFile.h"
#include "drawing/OvGeometry.h"

// Implemented by the controller; it moves the work onto the engine's work thread.
class OrvaneWbPdfInfoCallback {
public:
    virtual ~OrvaneWbPdfInfoCallback() = default;
    virtual void onPdfLoaded(const std::string& fileId) = 0;
    virtual void onPdfScrolled(const std::string& fileId, uint32_t page, float offset) = 0;
    virtual void onPdfSnapshoted(const std::string& fileId, const std::string& path) = 0;
};

class OrvaneWbPdfInfo : public OrvanePdfFile::Callback {
public:
    OrvaneWbPdfInfoCallback* callback = nullptr;  // may be null: reports are then dropped
    std::string fileId;
    OvSize pageSize{0, 0};
    float scrollOffset = 0;
    float totalHeight = 0;
    std::shared_ptr<OrvanePdfFile> pdfFile;

    OrvaneWbPdfInfo();
    OrvaneWbPdfInfo(const OrvaneWbPdfInfo&) = delete;
    OrvaneWbPdfInfo& operator=(const OrvaneWbPdfInfo&) = delete;

    void onLoaded() override;
    void onScrolled(uint32_t page, float offset) override;
    void onSnapshoted(const std::string& path) override;
    ~OrvaneWbPdfInfo() override;

    // The callback to hand a new PDF view. The host may keep the view after its document is gone;
    // the view's reports then reach this forwarder, which outlives the document and drops them.
    OrvanePdfFile::Callback* viewCallback();
    // Stops passing the view's reports on; returns once no report runs on another thread. The
    // destructor does it too; the owner of callback calls it before it goes.
    void detachView();
    // Takes a PDF view made with viewCallback(); the forwarder stays alive as long as the view.
    void adoptPdfFile(OrvanePdfFile* created);

private:
    class Forwarder;
    std::shared_ptr<Forwarder> forwarder_;
};
