#include "documents/OrvaneWbPdfInfo.h"

#include "foundation/CallbackSlot.h"

// Passes a PDF view's reports to the document's record while it lives, with no lock held. The
// record detaches it when it goes, which waits for a report in flight on another thread; reports
// that still arrive then (the host kept the view) touch nothing freed.
class OrvaneWbPdfInfo::Forwarder : public OrvanePdfFile::Callback {
public:
    explicit Forwarder(OrvaneWbPdfInfo* owner) : owner_(owner) {}

    void detach() { owner_.set(nullptr); }
    void onLoaded() override {
        forward([](OrvaneWbPdfInfoCallback& cb, const std::string& id) { cb.onPdfLoaded(id); });
    }
    void onScrolled(uint32_t page, float offset) override {
        forward([&](OrvaneWbPdfInfoCallback& cb, const std::string& id) { cb.onPdfScrolled(id, page, offset); });
    }
    void onSnapshoted(const std::string& path) override {
        forward([&](OrvaneWbPdfInfoCallback& cb, const std::string& id) { cb.onPdfSnapshoted(id, path); });
    }

private:
    template <typename Fn>
    void forward(Fn&& fn) {
        owner_.call([&](OrvaneWbPdfInfo* owner) {
            if (owner->callback != nullptr) fn(*owner->callback, owner->fileId);
        });
    }

    orvane::CallbackSlot<OrvaneWbPdfInfo*> owner_;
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

void OrvaneWbPdfInfo::detachView() { forwarder_->detach(); }

void OrvaneWbPdfInfo::adoptPdfFile(OrvanePdfFile* created) {
    if (created == nullptr) return;
    std::shared_ptr<Forwarder> keep = forwarder_;
    pdfFile.reset(created, [keep](OrvanePdfFile* view) { delete view; });
}

OrvaneWbPdfInfo::~OrvaneWbPdfInfo() {
    forwarder_->detach();
    pdfFile.reset();
}
