#include "documents/OrvaneWbPdfInfo.h"

#include <mutex>

// Passes a PDF view's reports to the document's record while it lives. The record detaches it when
// it goes; reports that still arrive then (the host kept the view) touch nothing freed.
class OrvaneWbPdfInfo::Forwarder : public OrvanePdfFile::Callback {
public:
    explicit Forwarder(OrvaneWbPdfInfo* owner) : owner_(owner) {}

    void detach() {
        std::lock_guard<std::mutex> lock(mutex_);
        owner_ = nullptr;
    }
    void onLoaded() override {
        std::string id;
        if (OrvaneWbPdfInfoCallback* cb = target(id)) cb->onPdfLoaded(id);
    }
    void onScrolled(uint32_t page, float offset) override {
        std::string id;
        if (OrvaneWbPdfInfoCallback* cb = target(id)) cb->onPdfScrolled(id, page, offset);
    }
    void onSnapshoted(const std::string& path) override {
        std::string id;
        if (OrvaneWbPdfInfoCallback* cb = target(id)) cb->onPdfSnapshoted(id, path);
    }

private:
    // The callback and file id, copied under the lock so the call runs without it.
    OrvaneWbPdfInfoCallback* target(std::string& id) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (owner_ == nullptr) return nullptr;
        id = owner_->fileId;
        return owner_->callback;
    }

    std::mutex mutex_;
    OrvaneWbPdfInfo* owner_;
};

OrvaneWbPdfInfo::OrvaneWbPdfInfo() : forwarder_(std::make_shared<Forwarder>(this)) {}

void OrvaneWbPdfInfo::onLoaded() {
    if (callback) callback->onPdfLoaded(fileId);
}

void OrvaneWbPdfInfo::onScrolled(uint32_t page, float offset) {
    if (callback) callback->onPdfScrolled(fileId, page, offset);
}

void OrvaneWbPdfInfo::onSnapshoted(const std::string& path) {
    if (callback) callback->onPdfSnapshoted(fileId, path);
}

OrvanePdfFile::Callback* OrvaneWbPdfInfo::viewCallback() { return forwarder_.get(); }

void OrvaneWbPdfInfo::adoptPdfFile(OrvanePdfFile* created) {
    if (created == nullptr) return;
    std::shared_ptr<Forwarder> keep = forwarder_;
    pdfFile.reset(created, [keep](OrvanePdfFile* view) { delete view; });
}

OrvaneWbPdfInfo::~OrvaneWbPdfInfo() {
    forwarder_->detach();
    pdfFile.reset();
}
