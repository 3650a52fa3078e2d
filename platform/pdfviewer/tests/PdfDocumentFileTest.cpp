// Opening PDF files with Poppler as the host viewer does: real page sizes of a document made with
// Cairo, pages rendered over white, and every damaged or hostile file ending in a refusal with a
// reason, never a crash.
#include "pdfviewer/pdf_document_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "pdfviewer/handmade_pdf.h"
#include "pdfviewer/test_pdf_writer.h"
#include "tests/PdfTestFiles.h"

namespace {

using namespace zv::platform;
using pdfviewertest::Folder;

// Two pages of different sizes and box colours, so a mix-up between pages shows in sizes and
// pixels alike.
std::vector<TestPdfPage> twoPages() {
  return {testPage(400, 300, {50, 100, 200, 100}, {220, 30, 30}), testPage(300, 500, {20, 300, 100, 100}, {30, 180, 40})};
}

// Rows are tightly packed at 3 bytes a pixel: (x, y) sits at byte (y * width + x) * 3.
const uint8_t* pixel(const RgbPicture& p, int x, int y) { return &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3]; }

// Each channel may be off by up to `tolerance`, which absorbs small colour changes from rendering.
bool near(const uint8_t* got, TestColour want, int tolerance = 8) {
  return std::abs(got[0] - want.r) <= tolerance && std::abs(got[1] - want.g) <= tolerance &&
         std::abs(got[2] - want.b) <= tolerance;
}

TEST(PdfDocumentFile, ReportsTheRealPageSizesOfEachPage) {
  Folder folder;
  ASSERT_TRUE(writeTestPdf(folder.file("two.pdf"), twoPages()));
  std::string error;
  auto file = PdfDocumentFile::open(folder.file("two.pdf"), error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_EQ(file->pageSizes().size(), 2u);
  EXPECT_DOUBLE_EQ(file->pageSizes()[0].width, 400);
  EXPECT_DOUBLE_EQ(file->pageSizes()[0].height, 300);
  EXPECT_DOUBLE_EQ(file->pageSizes()[1].width, 300);
  EXPECT_DOUBLE_EQ(file->pageSizes()[1].height, 500);
}

TEST(PdfDocumentFile, RendersAPageOrARegionOfItOverWhite) {
  Folder folder;
  const auto pages = twoPages();
  ASSERT_TRUE(writeTestPdf(folder.file("two.pdf"), pages));
  std::string error;
  auto file = PdfDocumentFile::open(folder.file("two.pdf"), error);
  ASSERT_NE(file, nullptr) << error;

  // The whole first page at half size: the box spans (25..125, 50..100).
  RgbPicture whole;
  // Half scale: the box at (50..250, 100..200) points spans pixels (25..125, 50..100), so (75, 75)
  // falls inside it.
  ASSERT_TRUE(file->render(0, {0, 0, 400, 300}, 200, 150, whole));
  ASSERT_EQ(whole.width, 200);
  EXPECT_TRUE(near(pixel(whole, 75, 75), pages[0].boxColour));
  // Pixel (150, 130) lies below the box, on the white the render paints first.
  EXPECT_TRUE(near(pixel(whole, 150, 130), {255, 255, 255}));

  // The second page's box alone, cropped and scaled to 64 x 64: box colour everywhere.
  RgbPicture crop;
  // The crop is the box itself, 100 x 100 points scaled by 0.64 to 64 x 64, so pixels near both
  // corners are box colour.
  ASSERT_TRUE(file->render(1, pages[1].box, 64, 64, crop));
  EXPECT_TRUE(near(pixel(crop, 2, 2), pages[1].boxColour));
  EXPECT_TRUE(near(pixel(crop, 61, 61), pages[1].boxColour));

  RgbPicture none;
  EXPECT_FALSE(file->render(2, {0, 0, 10, 10}, 10, 10, none)) << "no third page";
  EXPECT_FALSE(file->render(0, {0, 0, 0, 10}, 10, 10, none)) << "empty region";
  EXPECT_FALSE(file->render(0, {0, 0, 10, 10}, 0, 10, none)) << "no pixels";
  // One pixel past kMaxPictureSide is refused.
  EXPECT_FALSE(file->render(0, {0, 0, 10, 10}, PdfDocumentFile::kMaxPictureSide + 1, 10, none)) << "too wide";
}

TEST(PdfDocumentFile, RefusesFilesThatAreNotUsablePdfs) {
  Folder folder;
  ASSERT_TRUE(writeTestPdf(folder.file("good.pdf"), twoPages()));
  const std::string good = pdfviewertest::readAll(folder.file("good.pdf"));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // a part of the error text
  } cases[] = {
      {"empty", "", ""},
      {"not a PDF", "GIF89a this is no document at all\n", ""},
      {"cut in half", good.substr(0, good.size() / 2), ""},
      {"header only", "%PDF-1.4\n", ""},
      {"encrypted", handmadeEncryptedPdf(), "encrypted"},
      {"no pages", handmadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}),
       "page count"},
      {"page count of two thousand million", handmadePdfClaimingPages("2000000000"), "page count"},
      {"negative page count", handmadePdfClaimingPages("-5"), "page count"},
      {"more pages counted than the tree holds", handmadePdfClaimingPages("3"), "does not read"},
  };
  // An empty reason matches any error text, since find("") returns 0; those cases only need the
  // open to fail with some message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(PdfDocumentFile::open(folder.write("bad.pdf", c.bytes), error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // A missing file is only checked for the null result.
  EXPECT_EQ(PdfDocumentFile::open(folder.file("missing.pdf"), error), nullptr);
}

// Damage Poppler repairs: the page tree is read again from the objects, and only what the file
// really holds is reported.
TEST(PdfDocumentFile, ReadsRepairableFilesForWhatTheyHold) {
  Folder folder;
  std::string wrongXref = handmadePdfClaimingPages("1");
  // Object 1 follows the 9-byte "%PDF-1.4\n" header, so its table entry reads "0000000009".
  // Changing it to 777 points the table elsewhere and makes Poppler rebuild it from the objects.
  const size_t table = wrongXref.find("0000000009");
  ASSERT_NE(table, std::string::npos);
  wrongXref.replace(table, 10, "0000000777");
  const std::string noMediaBox =
      handmadePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] >>"});
  struct Case {
    const char* name;
    std::string bytes;
    PdfPageSize size;
  } cases[] = {
      {"cross-reference table pointing elsewhere", wrongXref, {200, 100}},
      {"empty media box, read as a US Letter page", noMediaBox, {612, 792}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto file = PdfDocumentFile::open(folder.write("odd.pdf", c.bytes), error);
    ASSERT_NE(file, nullptr) << error;
    // The repaired file must still report exactly the one page it holds, at the expected size.
    ASSERT_EQ(file->pageSizes().size(), 1u);
    EXPECT_DOUBLE_EQ(file->pageSizes()[0].width, c.size.width);
    EXPECT_DOUBLE_EQ(file->pageSizes()[0].height, c.size.height);
  }
}

}  // namespace
