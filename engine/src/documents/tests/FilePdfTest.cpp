// The PDF object of a document and the adapter that routes its reports to the controller.
#include <gtest/gtest.h>

#include <memory>

#include "documents/OrvaneWbFile.h"
#include "documents/tests/FakePdfFile.h"

namespace {

// Records each controller report as one string, with the offset truncated to int, so order and the
// fileId prefix are compared together.
struct RecordingPdfCallback : OrvaneWbPdfInfoCallback {
    std::vector<std::string> calls;
    void onPdfLoaded(const std::string& id) override { calls.push_back("loaded " + id); }
    void onPdfScrolled(const std::string& id, uint32_t page, float offset) override {
        calls.push_back("scrolled " + id + " " + std::to_string(page) + " " + std::to_string(static_cast<int>(offset)));
    }
    void onPdfSnapshoted(const std::string& id, const std::string& path) override {
        calls.push_back("snap " + id + " " + path);
    }
};

class FilePdf : public ::testing::Test {
protected:
    // The factory switches are static, so every test starts and ends with them cleared; a failure
    // setting or a stale last pointer cannot leak into another test.
    void SetUp() override { FakePdfFactory::reset(); }
    void TearDown() override { FakePdfFactory::reset(); }
};

TEST_F(FilePdf, CreatesThePdfObjectOnceAndThenOnlyRepointsIt) {
    OrvaneWbFile f("docA", "a", "", {});
    f.setUrl(kOrvaneFilePdf, "http://h/a.pdf", "http://h/dl");
    // The fractional view size reaches the factory as the truncated limits 1280 and 720.
    f.initViewInfo({1280.7f, 720.2f}, true, true);
    auto pdf = f.createPdfFile("wb1");
    ASSERT_TRUE(pdf);
    FakePdfFile* fake = FakePdfFactory::last;
    // The PDF object's id is the argument, a dash and the document's id.
    EXPECT_EQ(fake->id, "wb1-docA");
    EXPECT_EQ(fake->path, "http://h/a.pdf");  // no local file yet: the URL
    EXPECT_EQ(fake->limitW, 1280u);
    EXPECT_EQ(fake->limitH, 720u);
    // The factory gets the forwarder from viewCallback, not pdfInfo itself, so the view can report
    // after the document is gone.
    EXPECT_EQ(fake->callback, f.pdfInfo.viewCallback());

    f.localPath = "/cache/a.pdf";
    // A second call, even with a local path now set, returns the existing object and creates none;
    // the count stays 1.
    EXPECT_EQ(f.createPdfFile("wb1"), pdf);
    EXPECT_EQ(FakePdfFactory::createdCount, 1);
    f.initViewInfo({640, 360}, true, true);
    // The existing object was only sent setUrl with the local file and setLimitSize with the new
    // size, in that order.
    EXPECT_EQ(fake->calls(), (std::vector<std::string>{"setUrl /cache/a.pdf", "setLimitSize 640x360"}));
}

TEST_F(FilePdf, AFailedCreationIsRetriedByTheNextCall) {
    OrvaneWbFile f("docA", "a", "", {});
    FakePdfFactory::fail = true;
    // A null from the factory is not stored, so the next call tries again and the count shows a
    // single creation.
    EXPECT_EQ(f.createPdfFile("wb"), nullptr);
    FakePdfFactory::fail = false;
    EXPECT_NE(f.createPdfFile("wb"), nullptr);
    EXPECT_EQ(FakePdfFactory::createdCount, 1);
}

TEST_F(FilePdf, ReportsReachTheCallbackWithTheFileIdInFront) {
    OrvaneWbFile f("docA", "a", "", {});
    f.setUrl(kOrvaneFilePdf, "u", "d");
    f.pdfInfo.onLoaded();  // no callback yet: dropped
    RecordingPdfCallback cb;
    f.pdfInfo.callback = &cb;
    // The reports go through the base-class interface, as the PDF object calls them; each reaches
    // the controller with docA in front.
    OrvanePdfFile::Callback& asPdfCallback = f.pdfInfo;
    asPdfCallback.onLoaded();
    asPdfCallback.onScrolled(3, 42.5f);
    asPdfCallback.onSnapshoted("/tmp/p.png");
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"loaded docA", "scrolled docA 3 42", "snap docA /tmp/p.png"}));
}

TEST_F(FilePdf, AViewKeptAfterItsDocumentWentReportsNothing) {
    RecordingPdfCallback cb;
    std::shared_ptr<OrvanePdfFile> kept;  // the host's reference to the view
    FakePdfFile* fake = nullptr;
    {
        auto f = std::make_unique<OrvaneWbFile>("docA", "a", "", orvane::UserID{});
        f->setUrl(kOrvaneFilePdf, "u", "d");
        f->pdfInfo.callback = &cb;
        kept = f->createPdfFile("wb");
        fake = FakePdfFactory::last;
        ASSERT_NE(fake, nullptr);
        fake->callback->onScrolled(2, 10.0f);  // while the document lives, the report arrives
    }
    // The document and its PDF record are freed; the view still calls its callback.
    fake->callback->onLoaded();
    fake->callback->onScrolled(3, 1.0f);
    fake->callback->onSnapshoted("/tmp/p.png");
    // Only the report made while the document lived reached cb. The three after its destruction
    // were dropped by the forwarder, which lives on with the view.
    EXPECT_EQ(cb.calls, (std::vector<std::string>{"scrolled docA 2 10"}));
    // Releasing the host's reference last frees the view only after its late reports were checked.
    kept.reset();
}

}  // namespace
